#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "asm/RecordText.h"
#include "common/RegionArray.h"
#include "common/TextHash.h"

namespace vantor {

// Copies n bytes, at most 32, between ranges that do not overlap, without a library call.
inline void CopyUpTo32(char* to, const char* from, size_t n) {
    if (n <= 16) {
        MoveShortText(to, from, n);
        return;
    }
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
}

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

// The part of a key's hash that the record decides, its text and starting
// row: made while the record is filled and its text is still in the cache.
// Inline: it is made once for every instruction.
inline uint32_t EncodingTextHash(std::string_view text, int32_t row) {
    return static_cast<uint32_t>(HashText(text, static_cast<uint32_t>(row)) >> 32);
}

// The bits that the device family flips in a key's hash: they move a key to
// other slots with other tags. On their own, so that a walk can take them once.
inline uint32_t FamilyHashBits(bool xmegaFamily) { return xmegaFamily ? 0x9E3779B9u : 0u; }

// The hash of a key from its EncodingTextHash.
inline uint32_t EncodingKeyHash(uint32_t textHash, bool xmegaFamily) {
    return textHash ^ FamilyHashBits(xmegaFamily);
}

// A record text, starting row and device family, hashed once for a Find and
// the Add that follows a miss.
struct TEncodingKey {
    TEncodingKey(std::string_view text, int32_t row, bool xmegaFamily);
    // textHash: EncodingTextHash(text, row), made before.
    TEncodingKey(std::string_view text, int32_t row, bool xmegaFamily, uint32_t textHash)
        : Text(text), Row(row), XmegaFamily(xmegaFamily), Hash(EncodingKeyHash(textHash, xmegaFamily)) {}
    std::string_view Text;
    int32_t Row;
    bool XmegaFamily;
    uint32_t Hash;
    // Row, text length and family in one word, as an entry keeps them.
    uint64_t Shape() const {
        return uint64_t{static_cast<uint32_t>(Row)} | uint64_t{Text.size()} << 32 | uint64_t{XmegaFamily} << 63;
    }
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
    // Whether an entry would hold the key's text in itself, as FindShort needs.
    static bool IsShort(const TEncodingKey& key) { return key.Text.size() <= InlineText; }
    // Find for a short key. Inline: a hit is most of the address walk's
    // encodings, and the call's saving and restoring of registers cost as
    // much as the probe, which calls nothing.
    [[gnu::always_inline]] const TCachedEncoding* FindShort(const TEncodingKey& key) const {
        return Probe(key, [&key](const Entry& e) { return SameText(e.Text, key.Text.data(), key.Text.size()); });
    }
    // Hints for a Find to come, by the key's hash: the first fetches its home
    // slot, the second, once that slot has arrived, the entry it names.
    // Always inlined: the compiler takes a function that only prefetches for
    // one without effects, and drops its calls.
    [[gnu::always_inline]] void PrefetchSlot(uint32_t keyHash) const {
        PrefetchLine(&slots_[HomeOf(keyHash, mask_)]);
    }
    [[gnu::always_inline]] void PrefetchEntry(uint32_t keyHash) const {
        const uint32_t slot = slots_[HomeOf(keyHash, mask_)];
        if (slot != 0 && (slot & ~IndexMask) == TagOf(keyHash)) PrefetchLine(&entries_[(slot & IndexMask) - 1]);
    }
    // The text of the key under which `hit`, found by Find or FindShort, is kept.
    std::string_view KeyTextOf(const TCachedEncoding& hit) const {
        static_assert(std::is_standard_layout<Entry>::value && offsetof(Entry, Encoding) == 0,
                      "an entry starts with its encoding");
        return TextOf(*reinterpret_cast<const Entry*>(&hit));
    }
    // For a key that Find does not know. A full cache stops learning.
    void Add(const TEncodingKey& key, const TCachedEncoding& encoding);

private:
    // A slot: 12 tag bits above 20 bits of entry index + 1. The home slot
    // comes from the hash's low 20 bits at most (MaxSlots), the tag from the
    // 12 above.
    static constexpr uint32_t IndexBits = 20;
    static constexpr uint32_t IndexMask = (uint32_t{1} << IndexBits) - 1;
    static uint32_t TagOf(uint32_t hash) { return hash & ~IndexMask; }
    static size_t HomeOf(uint32_t hash, size_t mask) { return hash & mask; }
    // The probe behind Find and FindShort: the entry of the key's hash and
    // shape whose text `holdsText` takes for the key's.
    template <typename HoldsText>
    [[gnu::always_inline]] const TCachedEncoding* Probe(const TEncodingKey& key, HoldsText holdsText) const {
        const uint32_t* const slots = slots_.data();
        const uint32_t tag = TagOf(key.Hash);
        const uint64_t shape = key.Shape();
        for (size_t i = HomeOf(key.Hash, mask_); slots[i] != 0; i = (i + 1) & mask_) {
            if ((slots[i] & ~IndexMask) != tag) continue;
            const Entry& e = entries_[(slots[i] & IndexMask) - 1];
            if (e.Shape == shape && holdsText(e)) return &e.Encoding;
        }
        return nullptr;
    }
    [[gnu::always_inline]] static void PrefetchLine(const void* p) {
#if defined(__GNUC__)
        __builtin_prefetch(p);
#else
        (void)p;
#endif
    }

    // Key and encoding in one cache line: a hit reads the slot and the entry,
    // nothing else. Texts longer than InlineText (rare) are kept in texts_.
    static constexpr size_t InlineText = 32;
    static constexpr size_t Capacity = size_t{1} << 19;
    static constexpr size_t MaxSlots = 2 * Capacity;  // room for every entry
    struct Entry {
        TCachedEncoding Encoding;
        uint64_t Shape;  // TEncodingKey::Shape
        char Text[InlineText];  // the text, or its start in texts_ when longer
        size_t TextLength() const { return static_cast<size_t>(Shape >> 32 & 0x7FFFFFFF); }
        int32_t Row() const { return static_cast<int32_t>(static_cast<uint32_t>(Shape)); }
        bool XmegaFamily() const { return Shape >> 63 != 0; }
    };
    static_assert(sizeof(Entry) == 64, "one cache line per entry");
    // The longest text a shape holds.
    static constexpr size_t MaxText = 0x7FFFFFFF;
    // Inline, and without a call: the readers of a hit's texts make none.
    std::string_view TextOf(const Entry& e) const {
        if (e.TextLength() <= InlineText) return std::string_view(e.Text, e.TextLength());
        uint32_t start;
        std::memcpy(&start, e.Text, sizeof start);
        return std::string_view(texts_.data() + start, e.TextLength());
    }
    void Place(uint32_t hash, uint32_t number);
    void Grow(size_t slots);
    void SizeSlots(size_t slots);

    std::string texts_;  // the long keys' texts, one after another
    // In place rather than in a vector: doubling would copy, and fault in,
    // every entry again; at most one entry is learnt per record.
    TRegionArray<Entry> entries_{Capacity};
    // Open addressing: a tag of the key's hash above the entry index + 1, 0 when
    // free. A slot whose tag differs is passed over without reading its entry.
    // Never empty: a single free slot before the first entry.
    std::vector<uint32_t> slots_ = std::vector<uint32_t>(1, 0);
    size_t mask_ = 0;  // slots_.size() - 1
};

}  // namespace vantor
