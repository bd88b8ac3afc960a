#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace vantor {

// N bytes (up to 8) as a little-endian number, on any machine. Written as one
// expression, which compilers turn into a single load on a little-endian one.
template <size_t... I>
inline uint64_t LoadLittleBytes(const char* p, std::index_sequence<I...>) {
    return ((uint64_t{static_cast<unsigned char>(p[I])} << (8 * I)) | ...);
}
template <size_t N>
inline uint64_t LoadLittle(const char* p) {
    return LoadLittleBytes(p, std::make_index_sequence<N>());
}

// Hash of a short text for the run's open-addressing tables, a word at a time:
// the last (partial) word is read as an overlapping load, so no byte loop runs
// and nothing past the text is read. Tables take their slots from the high half.
inline uint64_t HashText(std::string_view text, uint64_t seed) {
    const auto mix = [](uint64_t h, uint64_t word) { return (h ^ word) * 0x9E3779B97F4A7C15ULL; };
    const auto load64 = [](const char* q) { uint64_t v; std::memcpy(&v, q, sizeof v); return v; };
    const auto load32 = [](const char* q) { uint32_t v; std::memcpy(&v, q, sizeof v); return v; };
    const char* const p = text.data();
    const size_t n = text.size();
    uint64_t h = seed ^ n;
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) h = mix(h, load64(p + i));
        if (i < n) h = mix(h, load64(p + n - 8));
    } else if (n >= 4) {
        h = mix(h, (static_cast<uint64_t>(load32(p)) << 32) | load32(p + n - 4));
    } else if (n > 0) {
        const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        h = mix(h, byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    }
    return mix(h, h >> 29);
}

// Whether n bytes at a and b agree, for the short texts of those tables: a
// word at a time, the last word an overlapping load as in HashText, without a
// library call (whose entry costs more than the compare of such a text).
inline bool SameText(const char* a, const char* b, size_t n) {
    const auto load64 = [](const char* q) { uint64_t v; std::memcpy(&v, q, sizeof v); return v; };
    const auto load32 = [](const char* q) { uint32_t v; std::memcpy(&v, q, sizeof v); return v; };
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
            if (load64(a + i) != load64(b + i)) return false;
        return i == n || load64(a + n - 8) == load64(b + n - 8);
    }
    if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// a == b through SameText.
inline bool SameView(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SameText(a.data(), b.data(), a.size());
}

}  // namespace vantor
