#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asm/RecordText.h"
#include "common/RegionArray.h"

namespace vantor {

// One statement of the program: the record that carries it between the passes.
// The small fields come first, packed without gaps: 300,000 of these records
// make up most of a large run's memory, and each fits one cache line. The
// second text that a few directive records carry is kept beside the table
// (StatementState::Text2).
struct TStatement {
    int32_t SrcLine = 0;
    // An instruction record holds EncodingTextHash of its text and row here
    // from its filling until the address walk places it: the walk looks
    // ahead with it, and no memory is taken for it.
    int32_t Address = 0;
    int64_t Value = 0;
    int32_t Extra = 0;
    int32_t Size = 0;
    int32_t InstrIndex = 0;
    char Kind = 0;
    TRecordText Tag;
    TRecordText Operands;
};
static_assert(sizeof(TStatement) == 64, "a record fills one cache line");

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
