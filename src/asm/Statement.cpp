#include "asm/Statement.h"

#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

TStatement& TStatementTable::SlowAt(int32_t i) {
    if (i < 1 || i > Capacity) {
        spare_ = TStatement{};
        return spare_;
    }
    Reserve(i);
    const auto k = static_cast<uint32_t>(i - 1);
    return blocks_[k / BlockSize][k % BlockSize];
}

void TStatementTable::Reserve(int32_t i) {
    if (i < 1 || i > Capacity) return;
    const size_t block = static_cast<size_t>(i - 1) / BlockSize;
    if (blocks_.size() <= block) blocks_.resize(block + 1);
    if (!blocks_[block]) blocks_[block] = std::make_unique<TStatement[]>(BlockSize);
}

void TStatementTable::Clear() {
    blocks_.clear();
    spare_ = TStatement{};
}

TStatement& NewStatement(Context& ctx) {
    auto& st = ctx.stmt;
    if (st.StatementCount > TStatementTable::Capacity) {
        ReportFatal(ctx, "too many statements: the statement table holds 300000");
    }
    TStatement& r = st.StatementTable[st.StatementCount];
    r.SrcLine = ctx.scan.LineNo;
    return r;
}

void CommitStatement(Context& ctx) { ++ctx.stmt.StatementCount; }

static void AppendLineRecord(Context& ctx, char kind) {
    TStatement& r = NewStatement(ctx);
    r.Kind = kind;
    r.Address = ctx.layout.LocCounter;
    r.Value = 0;
    r.Operands = ctx.scan.LineText;
    CommitStatement(ctx);
}

void AppendDirectiveRecord(Context& ctx) { AppendLineRecord(ctx, 'D'); }
void AppendRomStructRecord(Context& ctx) { AppendLineRecord(ctx, 'R'); }

}  // namespace vantor
