/*
 * Reads the source line within its bounds, evaluates operands with an error report, and appends
 * records for the directive handlers. A new record takes its address from LocCounter, so the
 * counter must be advanced only afterwards. Otherwise the record would point behind its own data.
 */
#include "asm/DirectiveUtil.h"

#include "asm/Expression.h"
#include "asm/Scanner.h"
#include "asm/StatementFill.h"
#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

unsigned char CharAt(const Context& ctx, int32_t pos) {
    const auto& s = ctx.scan;
    // LineLen can differ from the size of LineText, so both limit the read.
    if (pos < 1 || pos > s.LineLen || static_cast<size_t>(pos) > s.LineText.size()) return 0;
    return static_cast<unsigned char>(s.LineText[static_cast<size_t>(pos) - 1]);
}

unsigned char CurrentChar(const Context& ctx) { return CharAt(ctx, ctx.scan.LinePos); }

void TrimBlanks(std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    text.erase(0, first == std::string::npos ? text.size() : first);
    // For all-blank text the string is already empty here, and npos + 1 wraps to 0, a valid
    // position for erase.
    text.erase(text.find_last_not_of(" \t") + 1);
}

void CheckSurplusText(Context& ctx) {
    if (!NextTokenView(ctx).empty()) ReportError(ctx, "too much parameters");
}

bool EvaluateOperand(Context& ctx, int64_t& value, std::string& token) {
    if (EvaluateExpression(ctx, value, token)) return true;
    ReportExpected(ctx, "Address or expression");
    return false;
}

bool EvaluateOperand(Context& ctx, int64_t& value) {
    std::string token;
    return EvaluateOperand(ctx, value, token);
}

TStatement& NewCounterRecord(Context& ctx, char kind, int64_t value) {
    TStatement& r = NewStatement(ctx);
    r.Kind = kind;
    r.Address = ctx.layout.LocCounter;
    r.Value = value;
    return r;
}

// Sets neither Address nor Value and leaves LocCounter where it is.
TStatement& AppendLineKind(Context& ctx, char kind) {
    TStatement& r = NewStatement(ctx);
    r.Kind = kind;
    r.Operands.assign(ctx.scan.LineText, ctx.stmt.RecordTexts);
    CommitStatement(ctx);
    return r;
}

void AdvanceLocCounter(Context& ctx, int64_t n) {
    // At 7FFFFFFFh, n = 1 gives -2147483648.
    ctx.layout.LocCounter = AdvancedCounter(ctx.layout.LocCounter, n);
}

}  // namespace vantor
