// The table-driven encoder: the rows of a mnemonic, their operand patterns in
// table order, and the code assembled from the first pattern that matches.
#include "isa/Encoder.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// A row whose one pattern is one operand with no text around it (jumps,
// branches, calls, one-register instructions), resolved once: MatchRow and
// AssembleCode come down to the operand and its bits in place.
struct TLoneOperandRow {
    bool lone = false;
    int32_t field = 0;    // the operand's field number
    int32_t tried = 0;    // Size after an attempt: the pattern's
    int32_t size = 0;     // Size of the encoding
    int32_t extra = 0;
    uint64_t code = 0;    // BaseCode
    int shift = 0;
    uint64_t mask = 0;
};

// Built before main, as the pattern slots are.
const std::vector<TLoneOperandRow> kLoneOperandRows = [] {
    std::vector<TLoneOperandRow> built(InstrCount + 1);
    for (int r = 1; r <= InstrCount; ++r) {
        const TInstrEntry& row = InstrTable[r];
        if (row.OperandPrefix[0] != '\0' || row.FirstPattern == 0 || row.LastPattern != row.FirstPattern ||
            row.FirstPattern2 != 0) {
            continue;
        }
        const int c = FindPattern(row.FirstPattern, 1);
        if (c == 0) continue;
        const TOperandPattern& p = OperandPatternTable[c];
        const int f = FindField(p.Field1, 1);
        if (f == 0 || p.LeadText[0] != '\0' || p.After1[0] != '\0' || p.Field2 != 0) continue;
        TLoneOperandRow& lone = built[static_cast<size_t>(r)];
        lone.lone = true;
        lone.field = p.Field1;
        lone.tried = p.Size;
        lone.size = row.Size > p.Size ? row.Size : p.Size;
        lone.extra = p.ExtraValue;
        lone.code = BaseCode(row, p);
        const TOperandField& field = OperandFieldTable[f];
        lone.shift = 8 * lone.size - field.BitOffset - field.Width;
        lone.mask = ((uint64_t{1} << field.Width) - 1) << lone.shift;
    }
    return built;
}();

// MatchRow and AssembleCode for such a row.
bool EncodeLoneOperand(Context& ctx, const TLoneOperandRow& lone, int64_t& Value, int32_t& Extra, int32_t& Size) {
    auto& scan = ctx.scan;
    scan.LinePos = 1;
    Size = lone.tried;
    if (scan.LinePos > scan.LineLen) return false;
    int32_t bits = 0;
    if (!MatchFieldOperand(ctx, lone.field, bits)) {
        scan.LinePos = 1;
        return false;
    }
    if (!AtOperandEnd(ctx)) return false;
    Size = lone.size;
    Extra = lone.extra;
    const uint64_t code = lone.code | ((static_cast<uint64_t>(static_cast<uint32_t>(bits)) << lone.shift) & lone.mask);
    Value = static_cast<int64_t>(code & 0xFFFFFFFFu);
    return true;
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// EncodeInstruction once the mnemonic is in CurrentMnemonic and off the line.
bool EncodeOperands(Context& ctx, int64_t& Value, int32_t& Extra, int32_t& Size, int32_t InstrIndex) {
    ctx.isa.Replayed.Held = false;  // the mnemonic and the text are where they are read
    const std::string& token = ctx.isa.CurrentMnemonic;
    int row = InstrIndex >= 1 ? InstrIndex : FindMnemonic(ctx, token.c_str(), 1);
    if (row < 1 || row > InstrCount) return false;
    TOperandMemo memo;
    for (;;) {
        const TLoneOperandRow& lone = kLoneOperandRows[static_cast<size_t>(row)];
        if (lone.lone) {
            if (EncodeLoneOperand(ctx, lone, Value, Extra, Size)) return true;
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
    NextToken(ctx, ctx.isa.CurrentMnemonic);
    // The operand text starts at position 1 from here on.
    scan.LineText.erase(0, static_cast<size_t>(scan.LinePos - 1));
    scan.LineLen = static_cast<int32_t>(scan.LineText.size());
    return EncodeOperands(ctx, Value, Extra, Size, InstrIndex);
}

bool EncodeInstructionText(Context& ctx, std::string_view text, int64_t& Value, int32_t& Extra, int32_t& Size,
                           int32_t InstrIndex) {
    size_t first = 0;
    while (first < text.size() && IsBlank(static_cast<unsigned char>(text[first]))) ++first;
    // A mnemonic of letters, as the table's are, that ends where NextToken would
    // end it; any other text takes the general route.
    size_t end = first;
    while (end < text.size() && IsLetter(static_cast<unsigned char>(text[end]))) ++end;
    if (end == first || (end < text.size() && !IsTokenEnd(static_cast<unsigned char>(text[end])))) {
        SetLine(ctx, text);
        SkipBlanks(ctx);
        return EncodeInstruction(ctx, Value, Extra, Size, InstrIndex);
    }
    // Where the line, split by EncodeInstruction, would leave the scanner; the
    // operands are copied once instead of with the whole line and moved down.
    AssignText(ctx.isa.CurrentMnemonic, text.substr(first, end - first));
    AssignText(ctx.scan.LineText, text.substr(end));
    ctx.scan.LineLen = static_cast<int32_t>(ctx.scan.LineText.size());
    ctx.scan.LinePos = static_cast<int32_t>(end) + 1;
    return EncodeOperands(ctx, Value, Extra, Size, InstrIndex);
}

}  // namespace vantor
