#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor {

struct TStatement;

// Symbol name -> the record that defines it. Entries are only ever added,
// never changed or removed. Names are looked up as string_views (the
// evaluator's operands are views into the line) and kept with their entries
// when they are short, in blocks of their own otherwise, so neither a lookup
// nor a later insertion moves or copies them.
class TSymbolDict {
public:
    // 32 bytes, so that an entry never straddles a cache line: a lookup of a
    // name that fits in it reads the slot, the entry and then the record.
    struct alignas(32) Entry {
        static constexpr size_t kInlineName = 20;

        TStatement* second = nullptr;
        uint32_t size = 0;  // of the name
        // The name when it has at most kInlineName characters, otherwise the
        // address of its copy in the name blocks.
        char name[kInlineName] = {};

        std::string_view Name() const;
    };

    // Null when the name is absent; end() is that null.
    const Entry* find(std::string_view name) const;
    const Entry* end() const { return nullptr; }
    size_t count(std::string_view name) const { return find(name) ? 1 : 0; }
    // The record behind a name that must be present (std::out_of_range otherwise).
    TStatement* at(std::string_view name) const;
    // Enters the name unless it is present; second is false when it was.
    std::pair<const Entry*, bool> emplace(std::string_view name, TStatement* record);
    std::pair<const Entry*, bool> try_emplace(std::string_view name, TStatement* record) {
        return emplace(name, record);
    }
    // Room for n names without growing.
    void reserve(size_t n);
    size_t size() const { return count_; }

private:
    // 8 bytes, so that each doubling of the table touches a quarter of the
    // memory that slots holding the entries themselves would.
    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;  // the entry's number, counted from 1; 0 in a free slot
    };
    static constexpr size_t kEntryBlockBits = 8;  // 256 entries, 8 KiB, to a block
    static uint32_t Hash(std::string_view name);
    // Entry `n` (1-based, as the slots count them).
    Entry& EntryAt(uint32_t n) const {
        return entryBlocks_[(n - 1) >> kEntryBlockBits][(n - 1) & ((size_t{1} << kEntryBlockBits) - 1)];
    }
    // The slot holding `name`, or the free slot where it would go.
    size_t Probe(std::string_view name, uint32_t hash) const;
    const char* StoreName(std::string_view name);
    void Rehash(size_t slotCount);

    std::vector<Slot> slots_;  // a power of two in size, at most 3/4 used
    size_t count_ = 0;
    // The entries in the order entered, in blocks that never move.
    std::vector<std::unique_ptr<Entry[]>> entryBlocks_;
    // The names too long for an entry, in blocks that never move.
    std::vector<std::unique_ptr<char[]>> nameBlocks_;
    char* nameFree_ = nullptr;
    size_t nameLeft_ = 0;
};

}  // namespace vantor
