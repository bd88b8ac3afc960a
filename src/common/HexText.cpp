#include "common/HexText.h"

namespace vantor {

std::string HexDigits(uint64_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    int n = 1;
    for (uint64_t v = value >> 4; v != 0; v >>= 4) ++n;
    // Filled from the end in place: one string, no appends.
    std::string s(static_cast<size_t>(digits > n ? digits : n), '0');
    for (size_t i = s.size(); value != 0; value >>= 4) s[--i] = kDigits[value & 0xF];
    return s;
}

std::string Hex6(int32_t value) { return HexDigits(static_cast<uint32_t>(value), 6); }

std::string Hex6L(int64_t value) { return HexDigits(static_cast<uint64_t>(value), 6); }

}  // namespace vantor
