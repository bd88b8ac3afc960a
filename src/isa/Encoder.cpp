// The table-driven encoder: the rows of a mnemonic, their operand patterns in
// table order, and the code assembled from the first pattern that matches.
#include "isa/Encoder.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "asm/RecordText.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "isa/InstrTable.h"
#include "isa/OperandMatch.h"

namespace vantor {

namespace {

// The operand text is used up. One leftover character is tolerated when it
// is a comma or a blank ("LDI R16,5," and "NOP," assemble); anything else
// would be source text silently dropped ("LD R16,Y+5", "INC R16 X").
bool AtOperandEnd(const Context& ctx) {
    const auto& scan = ctx.scan;
    if (scan.LinePos > scan.LineLen) return true;
    if (scan.LinePos < scan.LineLen) return false;
    const char last = scan.LineText[static_cast<size_t>(scan.LinePos - 1)];
    return last == ',' || last == ' ' || last == '\t';
}

// One attempt with pattern number `number` (0: the row takes no operands);
// `c` is the pattern's row in OperandPatternTable, 0 for none.
bool TryPattern(Context& ctx, int32_t number, int32_t operandStart, int32_t& Size, TOperandMatch& match, int& c,
                TOperandMemo* memo) {
    ctx.scan.LinePos = operandStart;
    match.Count = 0;  // Fields and Bits are read only below Count
    c = FindPattern(number, 1);
    if (c == 0) {
        Size = 0;
        return AtOperandEnd(ctx);
    }
    Size = OperandPatternTable[c].Size;
    return MatchPatternOperands(ctx, c, match, memo) && AtOperandEnd(ctx);
}

// Tries the row's pattern ranges in order; on a match `pattern` is its row in
// OperandPatternTable (0 for a row without operands). Evaluations are kept in
// `memo` only for a row of several patterns: one pattern cannot use them again.
bool MatchRow(Context& ctx, const TInstrEntry& row, int32_t& Size, TOperandMatch& match, int& pattern,
              TOperandMemo& kept) {
    ctx.scan.LinePos = 1;
    if (!MatchOperandPrefix(ctx, row)) return false;
    const int32_t operandStart = ctx.scan.LinePos;
    if (row.FirstPattern == 0) return TryPattern(ctx, 0, operandStart, Size, match, pattern, nullptr);
    TOperandMemo* const memo = row.LastPattern > row.FirstPattern || row.FirstPattern2 != 0 ? &kept : nullptr;
    for (int32_t p = row.FirstPattern; p <= row.LastPattern; ++p)
        if (TryPattern(ctx, p, operandStart, Size, match, pattern, memo)) return true;
    if (row.FirstPattern2 == 0) return false;
    for (int32_t p = row.FirstPattern2; p <= row.LastPattern2; ++p)
        if (TryPattern(ctx, p, operandStart, Size, match, pattern, memo)) return true;
    return false;
}

// Row and pattern codes ORed after the shorter one moves up to the longer
// one's first word, as AssembleCode puts them together.
uint64_t BaseCode(const TInstrEntry& row, const TOperandPattern& p) {
    if (row.Size > p.Size) return (static_cast<uint64_t>(p.Opcode) << (8 * (row.Size - p.Size))) | row.Opcode;
    return (static_cast<uint64_t>(row.Opcode) << (8 * (p.Size - row.Size))) | p.Opcode;
}

// Row and pattern codes as BaseCode puts them; each operand's bits go into
// its field's code word.
void AssembleCode(const TInstrEntry& row, int pattern, const TOperandMatch& match, int64_t& Value,
                  int32_t& Extra, int32_t& Size) {
    if (pattern == 0) {
        Size = row.Size;
        Value = static_cast<int64_t>(row.Opcode);
        Extra = row.ExtraValue;
        return;
    }
    const TOperandPattern& p = OperandPatternTable[pattern];
    Size = row.Size > p.Size ? row.Size : p.Size;
    Extra = p.ExtraValue;
    uint64_t code = BaseCode(row, p);
    for (int k = 0; k < match.Count; ++k) {
        const TOperandField& f = OperandFieldTable[match.FieldRows[k]];
        const int shift = 8 * Size - f.BitOffset - f.Width;
        const uint64_t mask = ((uint64_t{1} << f.Width) - 1) << shift;
        code |= (static_cast<uint64_t>(static_cast<uint32_t>(match.Bits[k])) << shift) & mask;
    }
    Value = static_cast<int64_t>(code & 0xFFFFFFFFu);
}

// A row of one pattern resolved once (no prefix, the pattern in the table):
// MatchRow comes down to that pattern from the start of the operands, and
// AssembleCode to its base code and each slot's bits shifted into place. One
// operand with no text around it, as in jumps, branches, calls and
// one-register instructions, is matched in place as well.
struct TRowPlan {
    enum Shape { General, SinglePattern, LoneOperand };
    Shape shape = General;
    int32_t pattern = 0;  // its row in OperandPatternTable
    int32_t field = 0;    // LoneOperand: the operand's row in OperandFieldTable
    int32_t tried = 0;    // Size after an attempt: the pattern's
    int32_t size = 0;     // Size of the encoding
    int32_t extra = 0;
    uint64_t code = 0;    // BaseCode
    int shifts[4] = {};   // by slot
    uint64_t masks[4] = {};
};

TRowPlan PlanRow(const TInstrEntry& row) {
    TRowPlan plan;
    if (row.OperandPrefix[0] != '\0' || row.FirstPattern == 0 || row.LastPattern != row.FirstPattern ||
        row.FirstPattern2 != 0) {
        return plan;
    }
    const int c = FindPattern(row.FirstPattern, 1);
    if (c == 0) return plan;
    const TOperandPattern& p = OperandPatternTable[c];
    plan.shape = TRowPlan::SinglePattern;
    plan.pattern = c;
    plan.tried = p.Size;
    plan.size = row.Size > p.Size ? row.Size : p.Size;
    plan.extra = p.ExtraValue;
    plan.code = BaseCode(row, p);
    // A slot without a field gets a zero mask; a match never reaches it.
    const int32_t fields[4] = {p.Field1, p.Field2, p.Field3, p.Field4};
    for (int k = 0; k < 4; ++k) {
        const TOperandField& f = OperandFieldTable[FindField(fields[k], 1)];
        plan.shifts[k] = 8 * plan.size - f.BitOffset - f.Width;
        plan.masks[k] = ((uint64_t{1} << f.Width) - 1) << plan.shifts[k];
    }
    if (FindField(p.Field1, 1) != 0 && p.LeadText[0] == '\0' && p.After1[0] == '\0' && p.Field2 == 0) {
        plan.shape = TRowPlan::LoneOperand;
        plan.field = FindField(p.Field1, 1);
    }
    return plan;
}

// Built before main, as the pattern slots are.
const std::vector<TRowPlan> kRowPlans = [] {
    std::vector<TRowPlan> built(InstrCount + 1);
    for (int r = 1; r <= InstrCount; ++r) built[static_cast<size_t>(r)] = PlanRow(InstrTable[r]);
    return built;
}();

// AssembleCode for the `count` slots matched of a planned row.
void AssemblePlanned(const TRowPlan& plan, const int32_t* bits, int count, int64_t& Value, int32_t& Extra,
                     int32_t& Size) {
    Size = plan.size;
    Extra = plan.extra;
    uint64_t code = plan.code;
    for (int k = 0; k < count; ++k)
        code |= (static_cast<uint64_t>(static_cast<uint32_t>(bits[k])) << plan.shifts[k]) & plan.masks[k];
    Value = static_cast<int64_t>(code & 0xFFFFFFFFu);
}

// MatchRow and AssembleCode for a planned row.
bool EncodePlanned(Context& ctx, const TRowPlan& plan, int64_t& Value, int32_t& Extra, int32_t& Size) {
    auto& scan = ctx.scan;
    scan.LinePos = 1;
    Size = plan.tried;
    if (plan.shape == TRowPlan::SinglePattern) {
        TOperandMatch match;
        if (!MatchPatternOperands(ctx, plan.pattern, match, nullptr) || !AtOperandEnd(ctx)) return false;
        AssemblePlanned(plan, match.Bits, match.Count, Value, Extra, Size);
        return true;
    }
    if (scan.LinePos > scan.LineLen) return false;
    int32_t bits = 0;
    if (!MatchFieldRowOperand(ctx, plan.field, bits)) {
        scan.LinePos = 1;
        return false;
    }
    if (!AtOperandEnd(ctx)) return false;
    AssemblePlanned(plan, &bits, 1, Value, Extra, Size);
    return true;
}

// The letters as a table over all 256 codes, 0 not among them: the scan of a
// mnemonic stops at the text's terminator without a bound check.
struct LetterTable {
    bool Is[256] = {};
    constexpr LetterTable() {
        for (int c = 0; c < 256; ++c) Is[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
};
constexpr LetterTable kLetters;

// AssignText for operands that never lie in LineText (a record's text): one
// longer than LineText is appended to it cut to nothing, with no test for an
// overlap on the way.
void AssignOperands(std::string& line, std::string_view operands) {
    if (operands.size() <= line.size()) {
        AssignText(line, operands);
        return;
    }
    line.clear();
    line.append(operands.data(), operands.size());
}

// EncodeInstruction once the mnemonic is in CurrentMnemonic and off the line.
bool EncodeOperands(Context& ctx, int64_t& Value, int32_t& Extra, int32_t& Size, int32_t InstrIndex) {
    ctx.isa.Replayed.Source = TReplayedText::TSource::Encoder;  // the mnemonic and the text are where they are read
    const TRecordText& token = ctx.isa.CurrentMnemonic;
    int row = InstrIndex >= 1 ? InstrIndex : FindMnemonic(ctx, token.c_str(), 1);
    if (row < 1 || row > InstrCount) return false;
    TOperandMemo memo;
    for (;;) {
        const TRowPlan& plan = kRowPlans[static_cast<size_t>(row)];
        if (plan.shape != TRowPlan::General) {
            if (EncodePlanned(ctx, plan, Value, Extra, Size)) return true;
        } else {
            TOperandMatch match;
            int pattern = 0;
            if (MatchRow(ctx, InstrTable[row], Size, match, pattern, memo)) {
                AssembleCode(InstrTable[row], pattern, match, Value, Extra, Size);
                return true;
            }
        }
        // A class 1 row that fails is followed by its class 2 twin.
        if (row < InstrCount && std::strcmp(InstrTable[row + 1].Mnemonic, InstrTable[row].Mnemonic) == 0) {
            ++row;
        } else {
            row = FindMnemonic(ctx, token.c_str(), row + 1);
            if (row == 0) return false;
        }
    }
}

}  // namespace

bool EncodeInstruction(Context& ctx, int64_t& Value, int32_t& Extra, int32_t& Size, int32_t InstrIndex) {
    auto& scan = ctx.scan;
    ctx.isa.CurrentMnemonic.assign(NextTokenView(ctx));
    // The operand text starts at position 1 from here on.
    scan.LineText.erase(0, static_cast<size_t>(scan.LinePos - 1));
    scan.LineLen = static_cast<int32_t>(scan.LineText.size());
    return EncodeOperands(ctx, Value, Extra, Size, InstrIndex);
}

bool EncodeInstructionText(Context& ctx, std::string_view text, int64_t& Value, int32_t& Extra, int32_t& Size,
                           int32_t InstrIndex) {
    // The terminator after the text ends both scans: it is neither a blank nor a letter.
    const char* const chars = text.data();
    size_t first = 0;
    while (IsBlank(static_cast<unsigned char>(chars[first]))) ++first;
    // A mnemonic of letters, as the table's are, that ends where NextToken would
    // end it; any other text takes the general route.
    size_t end = first;
    while (kLetters.Is[static_cast<unsigned char>(chars[end])]) ++end;
    if (end == first || (end != text.size() && !IsTokenEnd(static_cast<unsigned char>(chars[end])))) {
        SetLine(ctx, text);
        SkipBlanks(ctx);
        return EncodeInstruction(ctx, Value, Extra, Size, InstrIndex);
    }
    // Where the line, split by EncodeInstruction, would leave the scanner; the
    // operands are copied once instead of with the whole line and moved down.
    ctx.isa.CurrentMnemonic.assign(text.substr(first, end - first));
    AssignOperands(ctx.scan.LineText, text.substr(end));
    ctx.scan.LineLen = static_cast<int32_t>(ctx.scan.LineText.size());
    ctx.scan.LinePos = static_cast<int32_t>(end) + 1;
    return EncodeOperands(ctx, Value, Extra, Size, InstrIndex);
}

}  // namespace vantor
