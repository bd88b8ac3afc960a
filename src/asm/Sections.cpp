// The section table that pass two builds: one section per section-opening
// record (".ORG", ".ROMCONST", ".PHASE", ".DEPHASE", ".FLASHCHECK", ".FLASHCHECKB").
#include <string>
#include <string_view>

#include "asm/DirectiveUtil.h"
#include "asm/PassTwoSteps.h"
#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

namespace {

// "ORG" and the number for an unnamed section (a name of one or two
// characters counts as none); "CONST" and the ".CONST" number for a constant
// section; otherwise the name that the record gives.
std::string SectionName(const TStatement& r, std::string_view t, int n) {
    if (t.size() < 3) return "ORG" + std::to_string(n - 1);
    if (t.compare(0, 5, "CONST") == 0) return std::string(t) + std::to_string(r.Extra > 0 ? r.Extra : n - 1);
    return std::string(t);
}

}  // namespace

void OpenSection(Context& ctx, const TStatement& r, int32_t previousEnd) {
    PassTwoState& p2 = ctx.pass2;
    if (p2.SectionCount >= PassTwoState::SectionCapacity) {
        if (!p2.SectionTableFull) {
            p2.SectionTableFull = true;
            ctx.scan.LineNo = r.SrcLine;
            ReportError(ctx, "too many sections (at most 99 .ORG, .ROMCONST, .PHASE and .FLASHCHECK sections)");
        }
        return;
    }
    const int n = ++p2.SectionCount;
    TSectHead& s = p2.SectionTable[n];
    const std::string_view text2 = ctx.stmt.Text2(r);
    s.sName = SectionName(r, text2, n);
    if (text2.size() >= 3 && text2.compare(0, 5, "CONST") == 0) s.FPLineEntry = r.SrcLine;
    s.PSectAdr = s.VSectAdr = r.Address;
    if (n > 2) {
        TSectHead& prev = p2.SectionTable[n - 1];
        prev.SectSize = Low32(static_cast<int64_t>(previousEnd) - prev.PSectAdr);  // addresses wrap at 32 bits
        if (r.Kind == '*') s.SectSize = 2;  // the check word
    }
    s.Flags = 0x20;
}

}  // namespace vantor
