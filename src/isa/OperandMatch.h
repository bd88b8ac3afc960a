#pragma once

#include <cstdint>

namespace vantor {

struct Context;
struct TInstrEntry;
struct TOperandPattern;

// The operands matched so far by one pattern attempt.
struct TOperandMatch {
    int32_t Count = 0;
    int32_t Fields[4] = {};
    int32_t Bits[4] = {};
};

// Field number of operand k (1..4) of the pattern; 0 when it has none.
int32_t SlotField(const TOperandPattern& pattern, int k);

// Matches a literal text at LinePos: blanks in the source are skipped and its
// letters folded to upper case. On success the blanks after it are skipped;
// on failure LinePos is restored.
bool MatchLiteral(Context& ctx, const char* text);
// The row's OperandPrefix; an empty prefix matches without moving.
bool MatchOperandPrefix(Context& ctx, const TInstrEntry& row);
// Evaluates the operand at LinePos, turns it into the field's code bits and
// checks it against the field's range.
bool MatchFieldOperand(Context& ctx, int32_t field, int32_t& bits);
// Slot k (1..4) of the pattern: the lead text for k = 1, operand k, the text after it.
bool MatchOperandSlot(Context& ctx, const TOperandPattern& pattern, int k, TOperandMatch& match);

}  // namespace vantor
