#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct Context;
struct TStatement;

// Small shared steps of the directive handlers.

// The character at 1-based position pos of the line, or 0 outside it.
unsigned char CharAt(const Context& ctx, int32_t pos);
// The character at LinePos, or 0 past the end of the line.
unsigned char CurrentChar(const Context& ctx);
// Removes blanks (space, TAB) at both ends.
void TrimBlanks(std::string& text);
// Reads one more token and reports "too much parameters" when there is one.
void CheckSurplusText(Context& ctx);
// Evaluates the expression at LinePos; a failure is reported as
// "Address or expression Expected" and `value` keeps what the evaluator left.
bool EvaluateOperand(Context& ctx, int64_t& value, std::string& token);
bool EvaluateOperand(Context& ctx, int64_t& value);
// Takes the next record as `kind` with Address = LocCounter and Value = value;
// the caller fills the rest of it and commits it.
TStatement& NewCounterRecord(Context& ctx, char kind, int64_t value);
// Appends a record of `kind` that carries the whole line in Operands.
TStatement& AppendLineKind(Context& ctx, char kind);
// The low 32 bits of v, as the signed number they form.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// `counter` + n, wrapping like the 32-bit counter it is.
inline int32_t AdvancedCounter(int32_t counter, int64_t n) {
    return Low32(static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(counter)) + static_cast<uint64_t>(n)));
}
// LocCounter += n, wrapping like the 32-bit counter it is.
void AdvanceLocCounter(Context& ctx, int64_t n);
// The address before `address`, wrapping like the 32-bit counter.
inline int32_t PreviousAddress(int32_t address) { return Low32(static_cast<int64_t>(address) - 1); }

}  // namespace vantor
