#include "asm/Statement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    TagTexts.Reset(sourceBytes / kSourceBytesPerTag * kTagBytes);
}

void TTagTexts::Reset(size_t bytes) {
    // Not zero-filled: a large block's pages are touched only as tags fill them.
    capacity_ = std::max<size_t>(bytes, 64);
    bytes_.reset(new char[capacity_]);
    std::memset(bytes_.get(), 0, sizeof(uint32_t));
    size_ = sizeof(uint32_t);
}

void TTagTexts::Grow(size_t need) {
    if (need > UINT32_MAX - size_) throw std::length_error("the names of the labels and equates exceed 4 GiB");
    const size_t capacity = std::max(capacity_ * 2, size_ + need);
    std::unique_ptr<char[]> bytes(new char[capacity]);
    std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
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
