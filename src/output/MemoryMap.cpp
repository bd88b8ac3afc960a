#include "output/MemoryMap.h"

#include <vector>

#include "app/RunDriver.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"
#include "debug/Coff.h"

namespace vantor {

namespace {

bool IsVectorTable(const std::string& name) { return name == "VECTTAB" || name == "VECTTABB"; }

// Whether the pair (t, i) takes part in the overlap check.
bool PairTested(const TSectHead& t, const TSectHead& i) {
    if (IsVectorTable(t.sName) || IsVectorTable(i.sName) || i.sName == t.sName) return false;
    // A boot section inside the code is expected there.
    return !(i.sName == "BOOT" && (t.sName == "CODE_START" || t.sName.rfind("ORG", 0) == 0));
}

// The source line of the record that opened each section (index = section),
// so that an overlap message points at its ".ORG" line. Pass two opens one
// section per layout record, in table order, from section 2 on.
std::vector<int32_t> SectionOpeningLines(Context& ctx) {
    std::vector<int32_t> lines(2, 0);
    for (int32_t k = 1; k < ctx.stmt.StatementCount; ++k) {
        const TStatement& r = ctx.stmt.StatementTable[k];
        if (r.Kind == '$' || r.Kind == '*' || r.Kind == '!') lines.push_back(r.SrcLine);
    }
    return lines;
}

void CheckOverlaps(Context& ctx) {
    const int n = ctx.pass2.SectionCount;
    const auto& sect = ctx.pass2.SectionTable;
    std::vector<int32_t> openingLines;  // found at the first conflict: it walks every record
    const auto lastAddress = [](const TSectHead& s) {
        return static_cast<int32_t>(static_cast<uint32_t>(s.PSectAdr) + static_cast<uint32_t>(s.SectSize) - 1u);
    };
    for (int t = 2; t <= n; ++t) {
        for (int i = 2; i <= n; ++i) {
            if (!PairTested(sect[t], sect[i])) continue;
            const int32_t sT = sect[t].PSectAdr, eT = lastAddress(sect[t]);
            const int32_t sI = sect[i].PSectAdr, eI = lastAddress(sect[i]);
            const bool startsInside = sT > sI && sT <= eI;
            const bool endsInside = eT >= sI && eT < eI;
            if (!startsInside && !endsInside) continue;
            // A constant section carries its ".ORG" line itself; for the others
            // the record that opened the section tells it.
            const bool constant = sect[t].sName.rfind("CONST", 0) == 0;
            if (openingLines.empty()) openingLines = SectionOpeningLines(ctx);
            const bool known = static_cast<size_t>(t) < openingLines.size();
            ctx.scan.LineNo = constant || !known ? sect[t].FPLineEntry : openingLines[static_cast<size_t>(t)];
            ctx.scan.LinePos = 1;
            ReportError(ctx, "Rom Const address conflict [$" + Hex6(sT) + "..$" + Hex6(eT) + "] with [$" +
                                 Hex6(sI) + "..$" + Hex6(eI) + "]");
        }
    }
}

// Adds a memory-map line to the ".u" file, and to the trap listing when that is complete.
void AddMapLine(Context& ctx, const std::string& line) {
    AddDebugLine(ctx, line);
    if (ctx.out.TrapLines == -1) ctx.app.TrapFile.WriteLine(line);
}

}  // namespace

void WriteMemoryMap(Context& ctx) {
    FinishSections(ctx);
    const LayoutState& lay = ctx.layout;
    AddDebugLine(ctx, ".ROMSTART $" + Hex6L(lay.RomStart));
    AddDebugLine(ctx, ".ROMEND   $" + Hex6L(lay.RomEnd));
    AddDebugLine(ctx, ".ROMCONST $" + Hex6(lay.RomConstStart));
    if (ctx.out.TrapLines == -1) ctx.app.TrapFile.WriteLine("BOOTSTART $" + Hex6L(lay.RomStart));

    const int n = ctx.pass2.SectionCount;
    int64_t position = lay.RomStart;  // where the section stands in the program image
    for (int k = 2; k <= n; ++k) {
        const TSectHead& s = ctx.pass2.SectionTable[k];
        AddMapLine(ctx, ".SECTION " + s.sName + ", $" + Hex6(s.PSectAdr) + ", $" + Hex6(s.SectSize) + ", $" +
                            Hex6L(position));
        position += s.SectSize;
    }
    if (ctx.out.TrapLines == -1) {
        ctx.app.TrapFile.Close();
        ctx.out.TrapLines = 0;
    }

    CheckOverlaps(ctx);
    WriteObjectFile(ctx);
}

}  // namespace vantor
