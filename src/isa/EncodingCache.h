#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/RegionArray.h"

namespace vantor {

// What encoding a record left behind in the record and the context, for a
// replay that leaves the same. Small fields: the cache keeps one beside its
// key in a cache line, so an encoding whose numbers do not fit is not kept.
struct TCachedEncoding {
    int64_t Value = 0;
    int32_t Extra = 0;
    int32_t FinalRow = 0;        // the record's InstrIndex afterwards
    uint16_t OperandStart = 0;   // LineText afterwards is the text from here (0-based)
    uint16_t LinePos = 0;
    uint8_t Size = 0;
    uint8_t MnemonicLength = 0;  // CurrentMnemonic, the text just before OperandStart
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
    // Sizes the slot table for a program of `records` statement records, so
    // that it rarely has to grow; only while the cache is empty.
    void Reserve(size_t records);
    bool Empty() const { return entries_.size() == 0; }
    const TCachedEncoding* Find(const TEncodingKey& key) const;
    // For a key that Find does not know. A full cache stops learning.
    void Add(const TEncodingKey& key, const TCachedEncoding& encoding);

private:
    // Key and encoding in one cache line: a hit reads the slot and the entry,
    // nothing else. Texts longer than InlineText (rare) are kept in texts_.
    static constexpr size_t InlineText = 31;
    static constexpr size_t Capacity = size_t{1} << 19;
    static constexpr size_t MaxSlots = 2 * Capacity;  // room for every entry
    struct Entry {
        TCachedEncoding Encoding;
        int32_t Row;
        uint32_t TextLength;
        bool XmegaFamily;
        char Text[InlineText];  // the text, or its start in texts_ when longer
    };
    static_assert(sizeof(Entry) == 64, "one cache line per entry");
    std::string_view TextOf(const Entry& e) const;
    bool Matches(const Entry& e, const TEncodingKey& key) const;
    void Place(uint64_t hash, uint32_t number);
    void Grow(size_t slots);

    std::string texts_;  // the long keys' texts, one after another
    // In place rather than in a vector: doubling would copy, and fault in,
    // every entry again; at most one entry is learnt per record.
    TRegionArray<Entry> entries_{Capacity, 4096};
    // Open addressing: a tag of the key's hash above the entry index + 1, 0 when
    // free. A slot whose tag differs is passed over without reading its entry.
    std::vector<uint32_t> slots_;
};

}  // namespace vantor
