#include "asm/SymbolDict.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/TextHash.h"

namespace vantor {

namespace {

constexpr size_t kNameBlockSize = 16384;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

uint32_t TSymbolDict::Hash(std::string_view name) { return static_cast<uint32_t>(HashText(name, 0) >> 32); }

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
