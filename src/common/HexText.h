#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Upper-case hexadecimal with at least `digits` digits (leading zeros).
std::string HexDigits(uint64_t value, int digits);
// hex6 of a 32-bit value: at least six digits, a negative value as eight.
std::string Hex6(int32_t value);
// hex6 of a 64-bit value: at least six digits, a negative value as sixteen.
std::string Hex6L(int64_t value);

}  // namespace vantor
