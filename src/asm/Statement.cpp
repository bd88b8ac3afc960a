#include "asm/Statement.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "asm/StatementFill.h"
#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

// Out of line, like the full-table report below: NewStatement, which inlines
// the table's indexing, then needs no stack frame on its usual path.
[[gnu::noinline]] TStatement& TStatementTable::SlowAt(int32_t i) {
    if (i < 1 || i > Capacity) {
        spare_ = TStatement{};
        return spare_;
    }
    Reserve(i);
    return records_[static_cast<size_t>(i - 1)];
}

void TStatementTable::Reserve(int32_t i) {
    if (i < 1 || i > Capacity) return;
    // Records are made a page's worth at a time rather than one per call.
    constexpr size_t kBatch = 64;
    const size_t wanted = static_cast<size_t>(i);
    records_.grow_to(std::min<size_t>(Capacity, std::max(wanted, records_.size() + kBatch)));
}

void TStatementTable::Clear(size_t sourceBytes) {
    // Few sources spend fewer bytes than this on a statement; compiler output
    // spends about 14, so most of its records are faulted in by one call.
    constexpr size_t kSourceBytesPerStatement = 16;
    records_.clear();
    records_.prefault(sourceBytes / kSourceBytesPerStatement);
    spare_ = TStatement{};
}

void StatementState::Clear(size_t sourceBytes) {
    StatementTable.Clear(sourceBytes);
    StatementCount = 1;
    SecondTexts.clear();
    // Room for the tags such a source likely has (compiler output spends
    // about 140 bytes on a name, a tag about 12), so they are not copied as
    // they grow; the room is touched only as it fills.
    constexpr size_t kSourceBytesPerTag = 128, kTagBytes = 16;
    TagTexts.assign(4, '\0');
    TagTexts.reserve(sourceBytes / kSourceBytesPerTag * kTagBytes);
}

void StatementState::SetTag(TStatement& r, std::string_view text) {
    if (text.empty()) {
        r.Tag = 0;
        return;
    }
    const auto length = static_cast<uint32_t>(text.size());
    // Offsets are 32 bits: a source would need gigabytes of names to reach it.
    if (text.size() > UINT32_MAX - sizeof length || TagTexts.size() > UINT32_MAX - sizeof length - text.size()) {
        throw std::length_error("the names of the labels and equates exceed 4 GiB");
    }
    const size_t at = TagTexts.size();
    r.Tag = static_cast<uint32_t>(at);
    // One call to grow (reserved room, usually) and two copies into it.
    TagTexts.resize(at + sizeof length + text.size());
    std::memcpy(&TagTexts[at], &length, sizeof length);
    std::memcpy(&TagTexts[at + sizeof length], text.data(), text.size());
}

void ReportTableFull(Context& ctx) {
    ReportFatal(ctx, "too many statements: the statement table holds 300000");
}

static void AppendLineRecord(Context& ctx, char kind) {
    TStatement& r = NewStatement(ctx);
    r.Kind = kind;
    r.Address = ctx.layout.LocCounter;
    r.Value = 0;
    r.Operands.assign(ctx.scan.LineText, ctx.stmt.RecordTexts);
    CommitStatement(ctx);
}

void AppendDirectiveRecord(Context& ctx) { AppendLineRecord(ctx, 'D'); }
void AppendRomStructRecord(Context& ctx) { AppendLineRecord(ctx, 'R'); }

}  // namespace vantor
