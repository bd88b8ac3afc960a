/*
 * An open-addressed hash table whose slots hold a hash and an entry number, while the entries and
 * long names live in blocks beside it. Lookup and insertion share one probe, which ends at the
 * matching slot or at the free slot where the name belongs. Growth moves only the slots, so entry
 * pointers handed out earlier stay valid.
 */
#include "asm/SymbolDict.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/TextHash.h"

namespace vantor {

namespace {

constexpr size_t kNameBlockSize = 16384;

const char* LongNameOf(const TSymbolDict::Entry& e) {
    const char* p;
    // Copied out bytewise because the name field need not be aligned for a pointer.
    std::memcpy(&p, e.name, sizeof p);
    return p;
}

bool HoldsName(const TSymbolDict::Entry& e, std::string_view name) {
    return e.size == name.size() && SameText(e.Name().data(), name.data(), name.size());
}

}  // namespace

std::string_view TSymbolDict::Entry::Name() const {
    return {size <= kInlineName ? name : LongNameOf(*this), size};
}

uint32_t TSymbolDict::Hash(std::string_view name) { return static_cast<uint32_t>(HashText(name, 0) >> 32); }

// Inline: every lookup goes through it.
inline size_t TSymbolDict::Probe(std::string_view name, uint32_t hash) const {
    // The mask needs a power-of-two size, and an empty table must be turned away before this: with
    // 64 slots, hash 130 starts at slot 2.
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].entry != 0) {
        const Slot& slot = slots_[i];
        // Comparing the stored hash first spares a visit to the entry for most other names.
        if (slot.hash == hash && HoldsName(EntryAt(slot.entry), name)) return i;
        i = (i + 1) & mask;
    }
    return i;
}

const TSymbolDict::Entry* TSymbolDict::find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Probe(name, Hash(name))];
    return slot.entry != 0 ? &EntryAt(slot.entry) : nullptr;
}

TStatement* TSymbolDict::at(std::string_view name) const {
    const Entry* e = find(name);
    if (e == nullptr) throw std::out_of_range("symbol not defined: " + std::string(name));
    return e->second;
}

std::pair<const TSymbolDict::Entry*, bool> TSymbolDict::emplace(std::string_view name, TStatement* record) {
    // Grows before probing, since a rehash would invalidate the slot reference. Of 64 slots, 48
    // may fill (48 * 4 = 64 * 3); the 49th name doubles the table.
    if ((count_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 64 : slots_.size() * 2);
    const uint32_t hash = Hash(name);
    Slot& slot = slots_[Probe(name, hash)];
    if (slot.entry != 0) return {&EntryAt(slot.entry), false};
    // True when every block is full: at count 256 with one block, a second is added.
    if ((count_ >> kEntryBlockBits) == entryBlocks_.size()) {
        entryBlocks_.push_back(std::make_unique<Entry[]>(size_t{1} << kEntryBlockBits));
    }
    slot.hash = hash;
    slot.entry = static_cast<uint32_t>(++count_);
    Entry& e = EntryAt(slot.entry);
    e.second = record;
    e.size = static_cast<uint32_t>(name.size());
    if (name.size() <= Entry::kInlineName) {
        std::memcpy(e.name, name.data(), name.size());
    } else {
        const char* const stored = StoreName(name);
        std::memcpy(e.name, &stored, sizeof stored);
    }
    return {&e, true};
}

void TSymbolDict::reserve(size_t n) {
    // For n = 1024 this stops at 2048 slots, as 1024 * 3 is below 4096.
    size_t slotCount = 64;
    while (slotCount * 3 < n * 4) slotCount *= 2;
    if (slotCount > slots_.size()) Rehash(slotCount);
}

const char* TSymbolDict::StoreName(std::string_view name) {
    if (name.size() > nameLeft_) {
        // The rest of the old block is given up; a name longer than a block gets one of its own
        // size.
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
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slotCount, Slot{});
    const size_t mask = slotCount - 1;
    for (const Slot& slot : old) {
        // The stored hash places each slot again, so no name is read.
        if (slot.entry == 0) continue;
        // The names are all different: the first free slot is the place.
        size_t i = slot.hash & mask;
        while (slots_[i].entry != 0) i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

}  // namespace vantor
