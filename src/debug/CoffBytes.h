#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "debug/DebugState.h"

namespace vantor {

// Pieces of the object file, built in memory, little-endian, each written in one block.
class CoffBytes {
public:
    void U8(uint32_t v) { data_.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) { U8(v); U8(v >> 8); }
    void U32(uint32_t v) { U16(v); U16(v >> 16); }
    // A name field: at most 8 characters (their low 8 bits), padded with zero bytes.
    void Name8(const std::string& name) {
        for (size_t i = 0; i < 8; ++i) U8(i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
    }
    // Bytes [from, to) of a table; positions beyond its end give zero bytes.
    template <typename ByteTable>
    void Range(const ByteTable& table, size_t from, size_t to) {
        // In two blocks, not byte by byte: the program image is one of the tables.
        const size_t stop = std::min(to, table.size());
        const auto at = [&](size_t i) { return table.begin() + static_cast<std::ptrdiff_t>(i); };
        if (from < stop) data_.insert(data_.end(), at(from), at(stop));
        const size_t zerosFrom = std::max(from, stop);
        if (to > zerosFrom) data_.insert(data_.end(), to - zerosFrom, uint8_t{0});
    }
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    std::vector<uint8_t> data_;
};

// A little-endian number inside an auxiliary entry.
inline uint32_t AuxGet(const TAuxData& aux, size_t pos, size_t width) {
    uint32_t v = 0;
    for (size_t i = width; i-- > 0;) v = (v << 8) | aux[pos + i];
    return v;
}

}  // namespace vantor
