#pragma once
// The register names R0 to R31 as the evaluator reads them.

#include <cstdint>
#include <string_view>

#include "asm/Scanner.h"
#include "common/Context.h"

namespace vantor {

// The marks that end an expression: the next operand's ",", a "/" and a ";".
inline bool EndsExpression(unsigned char c) { return c == ',' || c == '/' || c == ';'; }

// 0..31 for the names R0 to R31, -1 for any other.
inline int RegisterNumber(std::string_view name) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.size() < 2 || name.size() > 3 || name[0] != 'R' || !digit(name[1])) return -1;
    if (name.size() == 2) return name[1] - '0';
    if (name[1] == '0' || !digit(name[2])) return -1;
    const int n = (name[1] - '0') * 10 + (name[2] - '0');
    return n <= 31 ? n : -1;
}

// A name's value from its record: an equate's value, or an address, which
// marks AddrUsed.
inline bool TakeRecord(Context& ctx, const TStatement& s, int64_t& value) {
    if (s.Kind == 'E') {
        value = s.Value;
    } else {
        value = s.Address;
        ctx.expr.AddrUsed = true;
    }
    ctx.expr.LastSymKind = s.Kind;
    return true;
}

// EvaluateExpression on the operand that most instructions have: a register
// name already looked up, alone up to the end of the line or a ",", "/" or
// ";" (blanks allowed around it). Inline, with the line read in place: it
// leaves the result, LinePos, LastSymKind and AddrUsed as the evaluator does.
// False, with nothing changed, for any other operand.
inline bool EvaluateKnownRegister(Context& ctx, int64_t& result) {
    auto& s = ctx.scan;
    const int32_t p = s.LinePos, len = s.LineLen;
    // As in the evaluator: the line must be the whole of LineText, whose
    // terminator then ends every scan here.
    if (p < 1 || p > len || static_cast<size_t>(len) != s.LineText.size()) return false;
    const char* const text = s.LineText.data();
    const char* const stop = text + len;
    const char* first = text + (p - 1);
    while (IsBlank(static_cast<unsigned char>(*first))) ++first;
    if (first[0] != 'R' || first[1] < '0' || first[1] > '9') return false;
    const size_t size = first[2] >= '0' && first[2] <= '9' ? 3 : 2;
    const int reg = RegisterNumber(std::string_view(first, size));
    if (reg < 0 || ctx.isa.RegisterRecords[reg] == nullptr) return false;
    // Blanks, then the line's end or an end mark: any other character right
    // after the name fails here too.
    const char* last = first + size;
    while (IsBlank(static_cast<unsigned char>(*last))) ++last;
    if (last != stop && !EndsExpression(static_cast<unsigned char>(*last))) return false;
    s.LinePos = static_cast<int32_t>(last - text) + 1;
    return TakeRecord(ctx, *ctx.isa.RegisterRecords[reg], result);
}

}  // namespace vantor
