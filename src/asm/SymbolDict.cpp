#include "asm/SymbolDict.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/TextHash.h"

namespace vantor {

namespace {

constexpr size_t kNameBlockSize = 16384;

// a == b for texts of n <= 16 bytes, in a few word compares instead of a
// memcmp call: overlapping loads, as in HashText, read nothing past either.
bool SameShortBytes(const char* a, const char* b, size_t n) {
    const auto same = [a, b, n](auto word) {
        decltype(word) wa, wb, ta, tb;
        std::memcpy(&wa, a, sizeof word);
        std::memcpy(&wb, b, sizeof word);
        std::memcpy(&ta, a + n - sizeof word, sizeof word);
        std::memcpy(&tb, b + n - sizeof word, sizeof word);
        return ((wa ^ wb) | (ta ^ tb)) == 0;
    };
    if (n >= 8) return same(uint64_t{0});
    if (n >= 4) return same(uint32_t{0});
    if (n == 0) return true;
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

const char* LongNameOf(const TSymbolDict::Entry& e) {
    const char* p;
    std::memcpy(&p, e.name, sizeof p);
    return p;
}

bool HoldsName(const TSymbolDict::Entry& e, std::string_view name) {
    if (e.size != name.size()) return false;
    if (name.size() <= TSymbolDict::Entry::kInlineName) return SameShortBytes(e.name, name.data(), name.size());
    return std::memcmp(LongNameOf(e), name.data(), name.size()) == 0;
}

}  // namespace

std::string_view TSymbolDict::Entry::Name() const {
    return {size <= kInlineName ? name : LongNameOf(*this), size};
}

uint32_t TSymbolDict::Hash(std::string_view name) { return static_cast<uint32_t>(HashText(name, 0) >> 32); }

// Inline: every lookup goes through it.
inline size_t TSymbolDict::Probe(std::string_view name, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].size != Entry::kFree) {
        const Entry& slot = slots_[i];
        if (slot.hash == hash && HoldsName(slot, name)) return i;
        i = (i + 1) & mask;
    }
    return i;
}

const TSymbolDict::Entry* TSymbolDict::find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Entry& slot = slots_[Probe(name, Hash(name))];
    return slot.size != Entry::kFree ? &slot : nullptr;
}

TStatement* TSymbolDict::at(std::string_view name) const {
    const Entry* e = find(name);
    if (e == nullptr) throw std::out_of_range("symbol not defined: " + std::string(name));
    return e->second;
}

std::pair<const TSymbolDict::Entry*, bool> TSymbolDict::emplace(std::string_view name, TStatement* record) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 64 : slots_.size() * 2);
    const uint32_t hash = Hash(name);
    Entry& slot = slots_[Probe(name, hash)];
    if (slot.size != Entry::kFree) return {&slot, false};
    ++count_;
    slot.hash = hash;
    slot.size = static_cast<uint32_t>(name.size());
    slot.second = record;
    if (name.size() <= Entry::kInlineName) {
        std::memcpy(slot.name, name.data(), name.size());
    } else {
        const char* const stored = StoreName(name);
        std::memcpy(slot.name, &stored, sizeof stored);
    }
    return {&slot, true};
}

void TSymbolDict::reserve(size_t n) {
    size_t slotCount = 64;
    while (slotCount * 3 < n * 4) slotCount *= 2;
    if (slotCount > slots_.size()) Rehash(slotCount);
}

const char* TSymbolDict::StoreName(std::string_view name) {
    if (name.size() > nameLeft_) {
        const size_t size = std::max(kNameBlockSize, name.size());
        // Not zero-filled: a block's pages are touched only as names fill them.
        nameBlocks_.push_back(std::unique_ptr<char[]>(new char[size]));
        nameFree_ = nameBlocks_.back().get();
        nameLeft_ = size;
    }
    std::memcpy(nameFree_, name.data(), name.size());
    const char* const stored = nameFree_;
    nameFree_ += name.size();
    nameLeft_ -= name.size();
    return stored;
}

void TSymbolDict::Rehash(size_t slotCount) {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(slotCount, Entry{});
    const size_t mask = slotCount - 1;
    for (const Entry& slot : old) {
        if (slot.size == Entry::kFree) continue;
        // The names are all different: the first free slot is the place.
        size_t i = slot.hash & mask;
        while (slots_[i].size != Entry::kFree) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace vantor
