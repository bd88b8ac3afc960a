#include "asm/SymbolDict.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vantor {

namespace {
constexpr size_t kNameBlockSize = 16384;
}  // namespace

namespace {

uint64_t Load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t Load32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

uint64_t Mix(uint64_t h, uint64_t word) { return (h ^ word) * 0x9E3779B97F4A7C15ULL; }

}  // namespace

// Names are short: they are hashed a word at a time, the last (partial) word
// read as an overlapping load, so no byte loop runs and nothing past the name
// is read.
uint32_t TSymbolDict::Hash(std::string_view name) {
    const char* const p = name.data();
    const size_t n = name.size();
    uint64_t h = n;
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) h = Mix(h, Load64(p + i));
        if (i < n) h = Mix(h, Load64(p + n - 8));
    } else if (n >= 4) {
        h = Mix(h, (static_cast<uint64_t>(Load32(p)) << 32) | Load32(p + n - 4));
    } else if (n > 0) {
        const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
        h = Mix(h, byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    }
    h = Mix(h, h >> 29);
    return static_cast<uint32_t>(h >> 32);
}

size_t TSymbolDict::Probe(std::string_view name, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].entry.second != nullptr) {
        const Slot& slot = slots_[i];
        if (slot.hash == hash && SameName(slot.entry.first, name)) return i;
        i = (i + 1) & mask;
    }
    return i;
}

const TSymbolDict::Entry* TSymbolDict::find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Probe(name, Hash(name))];
    return slot.entry.second != nullptr ? &slot.entry : nullptr;
}

TStatement* TSymbolDict::at(std::string_view name) const {
    const Entry* e = find(name);
    if (e == nullptr) throw std::out_of_range("symbol not defined: " + std::string(name));
    return e->second;
}

std::pair<const TSymbolDict::Entry*, bool> TSymbolDict::emplace(std::string_view name, TStatement* record) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 64 : slots_.size() * 2);
    const uint32_t hash = Hash(name);
    Slot& slot = slots_[Probe(name, hash)];
    if (slot.entry.second != nullptr) return {&slot.entry, false};
    slot.entry.first = StoreName(name);
    slot.entry.second = record;
    slot.hash = hash;
    ++count_;
    return {&slot.entry, true};
}

void TSymbolDict::reserve(size_t n) {
    size_t slotCount = 64;
    while (slotCount * 3 < n * 4) slotCount *= 2;
    if (slotCount > slots_.size()) Rehash(slotCount);
}

std::string_view TSymbolDict::StoreName(std::string_view name) {
    if (name.size() > nameLeft_) {
        const size_t size = std::max(kNameBlockSize, name.size());
        nameBlocks_.push_back(std::make_unique<char[]>(size));
        nameFree_ = nameBlocks_.back().get();
        nameLeft_ = size;
    }
    if (!name.empty()) std::memcpy(nameFree_, name.data(), name.size());
    const std::string_view stored(nameFree_, name.size());
    nameFree_ += name.size();
    nameLeft_ -= name.size();
    return stored;
}

void TSymbolDict::Rehash(size_t slotCount) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slotCount, Slot{});
    for (const Slot& slot : old) {
        if (slot.entry.second != nullptr) slots_[Probe(slot.entry.first, slot.hash)] = slot;
    }
}

}  // namespace vantor
