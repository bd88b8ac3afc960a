#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asm/RecordText.h"
#include "common/RegionArray.h"

namespace vantor {

// One statement of the program: the record that carries it between the passes.
// The small fields come first, packed without gaps: 300,000 of these records
// make up most of a large run's memory, and four fit in three cache lines. The
// second text that a few directive records carry is kept beside the table
// (StatementState::Text2), and so is the tag (StatementState::Tag): a label's
// or an equate's name, or the marker a layout record becomes.
struct TStatement {
    int32_t SrcLine = 0;
    // An instruction record holds EncodingTextHash of its text and row here
    // from its filling until the address walk places it: the walk looks
    // ahead with it, and no memory is taken for it.
    int32_t Address = 0;
    int64_t Value = 0;
    int32_t Extra = 0;
    int32_t Size = 0;
    int16_t InstrIndex = 0;  // a row of the instruction table, which has far fewer
    char Kind = 0;
    uint32_t Tag = 0;  // where the tag starts in StatementState's tag texts; 0: none
    TRecordText Operands;
};
static_assert(sizeof(TStatement) == 48, "four records fill three cache lines");

// The statement table: records indexed from 1, never moved once created
// (the symbol dictionary holds their addresses). The table is reserved at its
// full size as address space and records are made as the run reaches them,
// so a ten-line source does not pay for the full table.
class TStatementTable {
public:
    static constexpr int32_t Capacity = 300000;

    // Record i (1-based). Indices 1..Capacity+1 are valid: the record after the
    // last one in use always reads as an empty record (pass two visits it).
    TStatement& operator[](int32_t i) {
        // Fast path for a record already made: every pass indexes the table.
        const auto k = static_cast<uint32_t>(i - 1);
        if (k < records_.size()) return records_[k];
        return SlowAt(i);
    }

    // Make sure record i exists (making the records before it), for 1 <= i <= Capacity.
    void Reserve(int32_t i);
    // Empties the table, and backs the records that a source of `sourceBytes`
    // bytes surely makes with memory at once.
    void Clear(size_t sourceBytes);

private:
    TStatement& SlowAt(int32_t i);
    TRegionArray<TStatement> records_{Capacity};
    TStatement spare_;  // stands for record Capacity+1, which is never in use
};

// The tags of the records (a label's or an equate's name, a layout record's
// marker), each as its length (4 bytes) and its characters, in one block
// that grows by doubling. A record holds only the offset of its tag, 0 for
// none: few records have one. Offset 0 holds the empty tag.
class TTagTexts {
public:
    TTagTexts() { Reset(0); }

    std::string_view At(uint32_t offset) const {
        uint32_t length;
        std::memcpy(&length, bytes_.get() + offset, sizeof length);
        return {bytes_.get() + offset + sizeof length, length};
    }
    // The offset of a new copy of `text`. Inline: every label adds one.
    uint32_t Add(std::string_view text) {
        const size_t need = sizeof(uint32_t) + text.size();
        if (need > capacity_ - size_) Grow(need);
        const auto length = static_cast<uint32_t>(text.size());
        char* const at = bytes_.get() + size_;
        std::memcpy(at, &length, sizeof length);
        if (text.size() <= 16) {
            MoveShortText(at + sizeof length, text.data(), text.size());
        } else {
            std::memcpy(at + sizeof length, text.data(), text.size());
        }
        const auto offset = static_cast<uint32_t>(size_);
        size_ += need;
        return offset;
    }
    // Only the empty tag, with room for about `bytes` more.
    void Reset(size_t bytes);

private:
    // Room for `need` more bytes; throws std::length_error beyond the reach of
    // 32-bit offsets (gigabytes of names).
    void Grow(size_t need);

    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0, capacity_ = 0;
};

struct StatementState {
    // The long texts of new records. Only the filling of a record just taken
    // by NewStatement uses it, so a replaced text abandons at most one text
    // per record. Declared first: it outlives the records.
    TTextArena RecordTexts;
    TStatementTable StatementTable;
    int32_t StatementCount = 1;  // index of the next free record
    // The second text of a record (a section's name, a phase's qualifier, a
    // branch target, an address equate's operand); empty for nearly all.
    std::unordered_map<const TStatement*, std::string> SecondTexts;

    TTagTexts TagTexts;

    std::string_view Tag(const TStatement& r) const { return TagTexts.At(r.Tag); }
    void SetTag(TStatement& r, std::string_view text) { r.Tag = text.empty() ? 0 : TagTexts.Add(text); }

    // Empties the table and the texts beside it for a source of `sourceBytes` bytes.
    void Clear(size_t sourceBytes);

    std::string_view Text2(const TStatement& r) const {
        if (SecondTexts.empty()) return {};
        const auto it = SecondTexts.find(&r);
        return it == SecondTexts.end() ? std::string_view() : std::string_view(it->second);
    }
    void SetText2(const TStatement& r, std::string_view text) {
        if (text.empty()) {
            SecondTexts.erase(&r);
        } else {
            SecondTexts[&r].assign(text);
        }
    }
};

struct Context;

// The two small appenders of the directive code: kind 'D' and kind 'R',
// Address = LocCounter, Value = 0, Operands = LineText.
void AppendDirectiveRecord(Context& ctx);
void AppendRomStructRecord(Context& ctx);

}  // namespace vantor
