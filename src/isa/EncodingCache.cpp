// A hash table of encodings with linear probing; entries are only ever added.
#include "isa/EncodingCache.h"

#include <cstdint>

#include "common/TextHash.h"

namespace vantor {

TEncodingKey::TEncodingKey(std::string_view text, int32_t row, bool xmegaFamily)
    : Text(text),
      Row(row),
      XmegaFamily(xmegaFamily),
      Hash(HashText(text, static_cast<uint64_t>(static_cast<uint32_t>(row)) << 1 | (xmegaFamily ? 1u : 0u))) {}

bool TEncodingCache::Matches(const Entry& e, const TEncodingKey& key) const {
    return e.Hash == key.Hash && e.Row == key.Row && e.XmegaFamily == key.XmegaFamily &&
           std::string_view(texts_).substr(e.TextStart, e.TextLength) == key.Text;
}

const TCachedEncoding* TEncodingCache::Find(const TEncodingKey& key) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(key.Hash >> 32) & mask; slots_[i] != 0; i = (i + 1) & mask) {
        const Entry& e = entries_[slots_[i] - 1];
        if (Matches(e, key)) return &e.Encoding;
    }
    return nullptr;
}

void TEncodingCache::Add(const TEncodingKey& key, const TCachedEncoding& encoding) {
    if (entries_.size() == entries_.capacity() || texts_.size() + key.Text.size() > UINT32_MAX) return;
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>(key.Hash >> 32) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    entries_.push_back({key.Hash, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(key.Text.size()),
                        key.Row, key.XmegaFamily, encoding});
    texts_.append(key.Text);
    slots_[i] = static_cast<uint32_t>(entries_.size());
}

void TEncodingCache::Grow() {
    // Four times as many slots: fewer rehashes, and fewer pages touched by
    // tables thrown away as the cache grows.
    slots_.assign(slots_.empty() ? 1024 : 4 * slots_.size(), 0);
    const size_t mask = slots_.size() - 1;
    for (size_t k = 0; k < entries_.size(); ++k) {
        size_t i = static_cast<size_t>(entries_[k].Hash >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<uint32_t>(k + 1);
    }
}

}  // namespace vantor
