// A hash table of encodings with linear probing; entries are only ever added.
#include "isa/EncodingCache.h"

#include <cstdint>

#include "common/TextHash.h"

namespace vantor {

uint64_t TEncodingCache::HashOf(std::string_view text, int32_t row, bool xmegaFamily) {
    return HashText(text, static_cast<uint64_t>(static_cast<uint32_t>(row)) << 1 | (xmegaFamily ? 1u : 0u));
}

bool TEncodingCache::Matches(const Entry& e, uint64_t hash, std::string_view text, int32_t row,
                             bool xmegaFamily) const {
    return e.Hash == hash && e.Row == row && e.XmegaFamily == xmegaFamily &&
           std::string_view(texts_).substr(e.TextStart, e.TextLength) == text;
}

const TCachedEncoding* TEncodingCache::Find(std::string_view text, int32_t row, bool xmegaFamily) const {
    if (slots_.empty()) return nullptr;
    const uint64_t hash = HashOf(text, row, xmegaFamily);
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(hash >> 32) & mask; slots_[i] != 0; i = (i + 1) & mask) {
        const Entry& e = entries_[slots_[i] - 1];
        if (Matches(e, hash, text, row, xmegaFamily)) return &e.Encoding;
    }
    return nullptr;
}

void TEncodingCache::Add(std::string_view text, int32_t row, bool xmegaFamily, const TCachedEncoding& encoding) {
    if (entries_.size() == entries_.capacity() || texts_.size() + text.size() > UINT32_MAX) return;
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const uint64_t hash = HashOf(text, row, xmegaFamily);
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>(hash >> 32) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    entries_.push_back({hash, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size()), row,
                        xmegaFamily, encoding});
    texts_.append(text);
    slots_[i] = static_cast<uint32_t>(entries_.size());
}

void TEncodingCache::Grow() {
    slots_.assign(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
    const size_t mask = slots_.size() - 1;
    for (size_t k = 0; k < entries_.size(); ++k) {
        size_t i = static_cast<size_t>(entries_[k].Hash >> 32) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<uint32_t>(k + 1);
    }
}

}  // namespace vantor
