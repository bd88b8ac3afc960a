#include "asm/Directives.h"

#include <cstring>
#include <string>
#include <string_view>

#include "asm/DirectiveHandlers.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/TextHash.h"
#include "isa/InstrTable.h"

namespace vantor {

namespace {

struct TDirective {
    std::string_view Word;
    void (*Handler)(Context&);
};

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

// kDirectives by word, in a hash table: a directive line looks its word up
// once instead of comparing it with the words before its own. The words are
// all different, so the order of the list decides nothing here.
class TDirectiveIndex {
public:
    TDirectiveIndex() {
        for (const TDirective& d : kDirectives) {
            size_t i = SlotOf(d.Word);
            while (slots_[i] != nullptr) i = (i + 1) % kSlots;
            slots_[i] = &d;
        }
    }

    // Null for a word that is no directive of the list.
    const TDirective* Find(std::string_view word) const {
        for (size_t i = SlotOf(word); slots_[i] != nullptr; i = (i + 1) % kSlots) {
            if (SameView(slots_[i]->Word, word)) return slots_[i];
        }
        return nullptr;
    }

private:
    static constexpr size_t kSlots = 128;  // for the list's 40 words
    static size_t SlotOf(std::string_view word) { return static_cast<size_t>(HashText(word, 0) >> 57); }

    const TDirective* slots_[kSlots] = {};
};

// Built before main, like the mnemonic index.
const TDirectiveIndex kDirectiveIndex;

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
    if (const TDirective* const d = kDirectiveIndex.Find(word)) {
        d->Handler(ctx);
        return;
    }
    // Every other dot word is debug information that pass two interprets.
    AppendDirectiveRecord(ctx);
}

}  // namespace vantor
