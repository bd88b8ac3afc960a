#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/RegionArray.h"

namespace vantor {

// What encoding a record left behind in the record and the context, for a
// replay that leaves the same.
struct TCachedEncoding {
    int64_t Value = 0;
    int32_t Extra = 0;
    int32_t Size = 0;
    int32_t FinalRow = 0;     // the record's InstrIndex afterwards
    int32_t OperandStart = 0;  // LineText afterwards is the text from here (0-based)
    int32_t MnemonicLength = 0;  // CurrentMnemonic, the text just before OperandStart
    int32_t LinePos = 0;
    bool SetsLastSymKind = false;  // false: no operand was evaluated
    char LastSymKind = ' ';
};

// A record text, starting row and device family, hashed once for a Find and
// the Add that follows a miss.
struct TEncodingKey {
    TEncodingKey(std::string_view text, int32_t row, bool xmegaFamily);
    std::string_view Text;
    int32_t Row;
    bool XmegaFamily;
    uint64_t Hash;
};

// Successful pass-one encodings by key: compiler output repeats its
// instruction lines a lot.
class TEncodingCache {
public:
    const TCachedEncoding* Find(const TEncodingKey& key) const;
    // For a key that Find does not know. A full cache stops learning.
    void Add(const TEncodingKey& key, const TCachedEncoding& encoding);

private:
    struct Entry {
        uint64_t Hash;
        uint32_t TextStart, TextLength;  // in texts_
        int32_t Row;
        bool XmegaFamily;
        TCachedEncoding Encoding;
    };
    bool Matches(const Entry& e, const TEncodingKey& key) const;
    void Grow();

    std::string texts_;           // the keys' texts, one after another
    // In place rather than in a vector: doubling would copy, and fault in,
    // every entry again; at most one entry is learnt per record.
    TRegionArray<Entry> entries_{size_t{1} << 19, 4096};
    std::vector<uint32_t> slots_;  // open addressing: entry index + 1, 0 when free
};

}  // namespace vantor
