#include "asm/Directives.h"

#include <cstring>
#include <string>
#include <string_view>

#include "asm/DirectiveHandlers.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "isa/InstrTable.h"

namespace vantor {

namespace {

struct TDirective {
    std::string_view Word;
    void (*Handler)(Context&);
};

// Compared in this order; the first equal word decides.
constexpr TDirective kDirectives[] = {
    {".ROMEND", ProcessRomEnd},
    {".APPEND", ProcessAppend},
    {".RESET", ProcessReset},
    {".PHASE", ProcessPhase},
    {".DEPHASE", ProcessDephase},
    {".BOOTAPP", ProcessBootApp},
    {".EXECOFF", ProcessExecOff},
    {".EXECON", ProcessExecOn},
    {".SMALL", ProcessSmall},
    {".MEDIUM", ProcessMedium},
    {".XMEGA", ProcessXmega},
    {".UPDI", ProcessUpdi},
    {".LARGE", ProcessLarge},
    {".ROMSTRUCT", ProcessRomStruct},
    {".VECTTAB", ProcessVectTab},
    {".VECTTABE", ProcessVectTabEnd},
    {".VECTTAB_B", ProcessBootVectTab},
    {".VECTTABE_B", ProcessBootVectTabEnd},
    {".TRAPTAB", ProcessTrapTab},
    {".DEB", ProcessDeb},
    {".ENDCODE", ProcessEndCode},
    {".ENDBOOT", ProcessEndBoot},
    {".EXITBOOT", ProcessExitBoot},
    {".END", ProcessEnd},
    {".BYTE", ProcessByte},
    {".WORD", ProcessWord},
    {".WORDD", ProcessDoubleWord},
    {".ADDR", ProcessAddr},
    {".ADDR32", ProcessAddr32},
    {".ASCII", ProcessAscii},
    {".ORG", ProcessOrg},
    {".CONST", ProcessConst},
    {".STARTCODE", ProcessStartCode},
    {".ROMCONST", ProcessRomConst},
    {".FLASHCHECKEND", ProcessFlashCheckEnd},
    {".FLASHCHECK", ProcessFlashCheck},
    {".FLASHCHECKB", ProcessFlashCheckBoot},
    {".INCLUDEBIN", ProcessIncludeBin},
    {".BRANCH", ProcessBranch},
    {".UNIT", ProcessUnit},
};

// "%." stands for the current unit: "%.X" becomes "MAIN.X" after ".UNIT MAIN".
void SubstituteUnitName(Context& ctx) {
    auto& s = ctx.scan;
    // Most lines hold no "%" at all: the line reader has seen that, or one
    // memchr settles it.
    if (s.MayHoldPercent && std::memchr(s.LineText.data(), '%', s.LineText.size()) != nullptr) {
        const std::string& unit = ctx.layout.UnitName;
        for (size_t p = s.LineText.find("%."); p != std::string::npos; p = s.LineText.find("%.", p + unit.size())) {
            s.LineText.replace(p, 1, unit);
        }
    }
    s.LineLen = static_cast<int32_t>(s.LineText.size());
}

// Instructions are only recorded here; the address walk encodes them. The
// mnemonic is looked up before the unit name is put in: `mnemonic` points
// into LineText.
void ProcessInstruction(Context& ctx, std::string_view mnemonic) {
    const int row = FindMnemonic(ctx, mnemonic);
    SubstituteUnitName(ctx);
    if (row == 0) {
        ReportExpected(ctx, "Mnemonic");
        return;
    }
    AppendInstructionRecord(ctx, ctx.scan.LineText, row);
}

}  // namespace

void ProcessStatement(Context& ctx) {
    const std::string_view word = NextTokenView(ctx);
    if (word.empty()) return;
    if (word[0] != '.') {
        ProcessInstruction(ctx, word);
        return;
    }
    for (const TDirective& d : kDirectives) {
        if (word == d.Word) {
            d.Handler(ctx);
            return;
        }
    }
    // Every other dot word is debug information that pass two interprets.
    AppendDirectiveRecord(ctx);
}

}  // namespace vantor
