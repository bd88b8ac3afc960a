#pragma once

#include "asm/Statement.h"
#include "common/Context.h"

namespace vantor {

// Writes the full-table error line and ends the run.
[[noreturn]] void ReportTableFull(Context& ctx);

// Take the record at StatementCount for filling, with SrcLine = LineNo.
// The caller fills it and then calls CommitStatement. When the table is full
// an error line is written and the run ends (RunAborted unwinds to the driver).
// Inline: every statement of pass one takes a record.
inline TStatement& NewStatement(Context& ctx) {
    auto& st = ctx.stmt;
    if (st.StatementCount > TStatementTable::Capacity) ReportTableFull(ctx);
    TStatement& r = st.StatementTable[st.StatementCount];
    r.SrcLine = ctx.scan.LineNo;
    return r;
}

inline void CommitStatement(Context& ctx) { ++ctx.stmt.StatementCount; }

}  // namespace vantor
