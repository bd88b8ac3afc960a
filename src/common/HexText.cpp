#include "common/HexText.h"

namespace vantor {

std::string HexDigits(uint64_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    char buf[17];
    int n = 0;
    do {
        buf[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::string s;
    s.reserve(digits > n ? digits : n);
    for (int i = n; i < digits; ++i) s.push_back('0');
    while (n > 0) s.push_back(buf[--n]);
    return s;
}

std::string Hex6(int32_t value) { return HexDigits(static_cast<uint32_t>(value), 6); }

std::string Hex6L(int64_t value) { return HexDigits(static_cast<uint64_t>(value), 6); }

}  // namespace vantor
