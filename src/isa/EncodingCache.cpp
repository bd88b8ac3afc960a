// A hash table of encodings with linear probing; entries are only ever added.
#include "isa/EncodingCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/TextHash.h"

namespace vantor {

namespace {

constexpr size_t MinSlots = 1024;

}  // namespace

TEncodingKey::TEncodingKey(std::string_view text, int32_t row, bool xmegaFamily)
    : TEncodingKey(text, row, xmegaFamily, EncodingTextHash(text, row)) {}

const TCachedEncoding* TEncodingCache::Find(const TEncodingKey& key) const {
    if (IsShort(key)) return FindShort(key);
    return Probe(key, [this, &key](const Entry& e) { return TextOf(e) == key.Text; });
}

void TEncodingCache::Reserve(size_t records) {
    if (!Empty()) return;
    // At most one entry per record, but programs repeat their lines: room for
    // at least 3 in 16 of them as entries before the first growth.
    size_t slots = MinSlots;
    while (4 * slots < records && slots < MaxSlots) slots *= 2;
    if (slots > slots_.size()) SizeSlots(slots);
}

void TEncodingCache::Add(const TEncodingKey& key, const TCachedEncoding& encoding) {
    static_assert(Capacity <= IndexMask, "an entry number fits below a slot's tag");
    if (entries_.size() == entries_.capacity() || key.Text.size() > MaxText) return;
    Entry e;
    e.Encoding = encoding;
    e.Shape = key.Shape();
    if (key.Text.size() <= InlineText) {
        static_assert(InlineText == 32, "CopyUpTo32 copies an entry's text");
        CopyUpTo32(e.Text, key.Text.data(), key.Text.size());
    } else {
        if (texts_.size() > UINT32_MAX) return;
        const auto start = static_cast<uint32_t>(texts_.size());
        std::memcpy(e.Text, &start, sizeof start);
        texts_.append(key.Text);
    }
    // The tags keep a crowded probe cheap: slots fill up to three quarters.
    if (4 * (entries_.size() + 1) > 3 * slots_.size()) Grow(std::max(MinSlots, std::min(4 * slots_.size(), MaxSlots)));
    entries_.push_back(e);
    Place(key.Hash, static_cast<uint32_t>(entries_.size()));
}

// Puts entry number `number` (index + 1) into the first free slot from its home.
void TEncodingCache::Place(uint32_t hash, uint32_t number) {
    size_t i = HomeOf(hash, mask_);
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = TagOf(hash) | number;
}

void TEncodingCache::Grow(size_t slots) {
    // Fourfold steps: fewer rehashes, and fewer pages touched by tables
    // thrown away as the cache grows.
    SizeSlots(slots);
    for (size_t k = 0; k < entries_.size(); ++k) {
        const Entry& e = entries_[k];
        Place(TEncodingKey(TextOf(e), e.Row(), e.XmegaFamily()).Hash, static_cast<uint32_t>(k + 1));
    }
}

void TEncodingCache::SizeSlots(size_t slots) {
    slots_.assign(slots, 0);
    mask_ = slots - 1;
}

}  // namespace vantor
