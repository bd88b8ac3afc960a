#pragma once

#include <cstdint>

#include "isa/InstrTable.h"

namespace vantor {

struct Context;

// The operands matched so far by one pattern attempt.
struct TOperandMatch {
    int32_t Count = 0;
    int32_t Fields[4] = {};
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

// Field number of operand k (1..4) of the pattern; 0 when it has none.
inline int32_t SlotField(const TOperandPattern& pattern, int k) {
    switch (k) {
        case 1: return pattern.Field1;
        case 2: return pattern.Field2;
        case 3: return pattern.Field3;
        default: return pattern.Field4;
    }
}

// Matches a literal text at LinePos: blanks in the source are skipped and its
// letters folded to upper case. On success the blanks after it are skipped;
// on failure LinePos is restored.
bool MatchLiteral(Context& ctx, const char* text);
// The row's OperandPrefix; an empty prefix matches without moving.
bool MatchOperandPrefix(Context& ctx, const TInstrEntry& row);
// Evaluates the operand at LinePos, turns it into the field's code bits and
// checks it against the field's range. `memo` may be null.
bool MatchFieldOperand(Context& ctx, int32_t field, int32_t& bits, TOperandMemo* memo = nullptr);
// Slot k (1..4) of the pattern: the lead text for k = 1, operand k, the text after it.
// `memo` may be null.
bool MatchOperandSlot(Context& ctx, const TOperandPattern& pattern, int k, TOperandMatch& match,
                      TOperandMemo* memo);

}  // namespace vantor
