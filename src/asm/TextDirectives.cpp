// Directives whose text is only recorded for pass two: ".DEB", ".BRANCH",
// ".EXECOFF", ".EXECON" and ".UNIT".
#include <string>

#include "asm/DirectiveHandlers.h"
#include "asm/DirectiveUtil.h"
#include "asm/Scanner.h"
#include "asm/StatementFill.h"
#include "common/Context.h"

namespace vantor {

void ProcessDeb(Context& ctx) {
    std::string name;
    NextToken(ctx, name);
    NewCounterRecord(ctx, 'd', 0).Operands = "-" + name;
    CommitStatement(ctx);
}

// Operands: the line from its second character up to the first operand's end
// ("BRANCH A" for an unlabelled line); Text2: the second operand.
void ProcessBranch(Context& ctx) {
    auto& s = ctx.scan;
    std::string operand;
    NextToken(ctx, operand);
    TStatement& r = NewCounterRecord(ctx, 'b', 0);
    if (s.LinePos > 2) r.Operands = s.LineText.substr(1, static_cast<size_t>(s.LinePos - 2));
    if (s.LinePos <= s.LineLen) ++s.LinePos;  // the separator
    NextToken(ctx, operand);
    ctx.stmt.SetText2(r, operand);
    CommitStatement(ctx);
}

void ProcessExecOff(Context& ctx) {
    NewCounterRecord(ctx, 'x', ctx.layout.LocCounter);
    CommitStatement(ctx);
}

void ProcessExecOn(Context& ctx) {
    NewCounterRecord(ctx, 'y', ctx.layout.LocCounter);
    CommitStatement(ctx);
}

// The unit's name stands in for "%" in the qualified names of later instructions.
void ProcessUnit(Context& ctx) {
    AppendDirectiveRecord(ctx);
    NextToken(ctx, ctx.layout.UnitName);
}

}  // namespace vantor
