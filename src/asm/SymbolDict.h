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
// evaluator's operands are views into the line). Each entry sits in its own
// slot with the name's bytes when they fit, so a lookup of such a name reads
// one cache line of the table and then the record.
class TSymbolDict {
public:
    // One slot of the table: 32 bytes, so a slot never straddles a cache line.
    struct alignas(32) Entry {
        static constexpr size_t kInlineName = 16;
        static constexpr uint32_t kFree = UINT32_MAX;  // size of a free slot

        uint32_t hash = 0;
        uint32_t size = kFree;  // of the name
        TStatement* second = nullptr;
        // The name when it has at most kInlineName characters, otherwise the
        // address of its copy in the name blocks.
        char name[kInlineName] = {};

        std::string_view Name() const;
    };

    // Null when the name is absent; end() is that null. The entry stays valid
    // until the next insertion, which may move it.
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
    static uint32_t Hash(std::string_view name);
    // The slot holding `name`, or the free slot where it would go.
    size_t Probe(std::string_view name, uint32_t hash) const;
    const char* StoreName(std::string_view name);
    void Rehash(size_t slotCount);

    std::vector<Entry> slots_;  // a power of two in size, at most 3/4 used
    size_t count_ = 0;
    // The names too long for a slot, in blocks that never move.
    std::vector<std::unique_ptr<char[]>> nameBlocks_;
    char* nameFree_ = nullptr;
    size_t nameLeft_ = 0;
};

}  // namespace vantor
