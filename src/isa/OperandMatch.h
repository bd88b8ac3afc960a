#pragma once

#include <cstdint>

#include "isa/InstrTable.h"

namespace vantor {

struct Context;

// The operands matched so far by one pattern attempt: each one's row in
// OperandFieldTable and its code bits.
struct TOperandMatch {
    int32_t Count = 0;
    int32_t FieldRows[4] = {};
    int32_t Bits[4] = {};
};

// Operand evaluations of one EncodeInstruction call, by start position. The
// line, the symbols and $ do not change during a call, so an operand that
// several patterns try is evaluated once, and its field's formulas once per
// field; evaluations that reported an error are not kept, so their error
// lines repeat with every attempt.
// A field's formula results for one operand value.
struct TFieldValues {
    int32_t Bits, Minimum, Maximum;
};

struct TOperandMemo {
    struct Entry {
        int32_t Start, End;
        bool Ok;
        int64_t Value;
        char LastSymKind;
        bool SetsAddrUsed;
        int32_t FieldRow;  // the field whose results Values holds; 0: none yet
        TFieldValues Values;
    };
    int32_t Count = 0;
    Entry Entries[4];
};

// Matches a literal text at LinePos: blanks in the source are skipped and its
// letters folded to upper case. On success the blanks after it are skipped;
// on failure LinePos is restored.
bool MatchLiteral(Context& ctx, const char* text);
// The row's OperandPrefix; an empty prefix matches without moving.
inline bool MatchOperandPrefix(Context& ctx, const TInstrEntry& row) {
    return row.OperandPrefix[0] == '\0' || MatchLiteral(ctx, row.OperandPrefix);
}
// Evaluates the operand at LinePos, turns it into the code bits of the field
// in OperandFieldTable row `row` (not 0; FindField finds a field's first row)
// and checks it against the field's range.
bool MatchFieldRowOperand(Context& ctx, int row, int32_t& bits);
// The operands of OperandPatternTable row `c` from LinePos into `match`, slot
// by slot: the lead text before the first, each operand and the text after
// it, up to the first slot without a field. False at the first of these that
// fails, or when LinePos has run past the line before an operand; a failed
// operand puts LinePos back to its start. `memo` may be null.
bool MatchPatternOperands(Context& ctx, int c, TOperandMatch& match, TOperandMemo* memo);

}  // namespace vantor
