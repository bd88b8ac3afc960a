#include "asm/Labels.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "asm/Directives.h"
#include "asm/Expression.h"
#include "asm/Scanner.h"
#include "asm/StatementFill.h"
#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

namespace {

// The text of the expression just evaluated, from its first character to
// LinePos, without surrounding blanks.
std::string ExpressionText(const ScannerState& s, int32_t start) {
    int32_t first = start;
    while (first < s.LinePos && IsBlank(s.At(first))) ++first;
    int32_t last = std::min(s.LinePos - 1, s.LineLen);
    while (last >= first && IsBlank(s.At(last))) --last;
    if (last < first) return std::string();
    return s.LineText.substr(static_cast<size_t>(first) - 1, static_cast<size_t>(last - first + 1));
}

// NAME .ADDRI expression: a word address worked out once addresses are known.
// The record keeps the expression text for the address walk and pass two; it
// keeps the whole expression (not only its last operand), so that "LAB+2"
// is evaluated again as LAB+2.
void DefineAddressEquate(Context& ctx, TStatement& r) {
    auto& s = ctx.scan;
    const int32_t start = s.LinePos;
    int64_t value = 0;
    std::string text;
    if (EvaluateExpression(ctx, value, text)) {
        text = ExpressionText(s, start);
        std::string surplus;
        if (NextToken(ctx, surplus)) ReportError(ctx, "too much parameters");
    } else if (text.find('.') == std::string::npos) {
        // A qualified name that is not defined yet is left to the later passes.
        ReportExpected(ctx, "Address or expression");
    }
    r.SrcLine = s.LineNo;
    r.Address = ctx.layout.LocCounter;
    r.Value = value / 2;
    r.Operands = std::move(text);
    r.Size = 0;
    r.Kind = 'C';
    CommitStatement(ctx);
}

// The rest of a label's record, once its name is entered: at the current
// address, rounded up to a word.
void RecordLabel(Context& ctx, TStatement& r, std::string_view name) {
    r.SrcLine = ctx.scan.LineNo;
    ctx.stmt.SetTag(r, name);
    ctx.layout.LocCounter = AlignWord(ctx, ctx.layout.LocCounter);
    r.Address = ctx.layout.LocCounter;
    r.Kind = 'L';
    CommitStatement(ctx);
}

}  // namespace

bool DefineColonLabel(Context& ctx, std::string_view name) {
    TStatement& r = NewStatement(ctx);
    if (!ctx.sym.SymbolDict.try_emplace(name, &r).second) return false;
    RecordLabel(ctx, r, name);
    return true;
}

void DefineLabel(Context& ctx) {
    auto& s = ctx.scan;
    // Views into LineText, which stays as it is until the label is blanked out.
    const std::string_view name = NextTokenView(ctx);
    bool isLabel = false;
    if (s.At(s.LinePos) == ':') {
        isLabel = true;
        ++s.LinePos;
        if (s.At(s.LinePos) == ':') ++s.LinePos;
    }

    TStatement& r = NewStatement(ctx);
    // The first definition stays in force; a second one still gets its record.
    if (!ctx.sym.SymbolDict.try_emplace(name, &r).second) ReportError(ctx, "Duplicate label");

    if (!isLabel) {
        const std::string_view word = NextTokenView(ctx);
        if (word == ".EQU") {
            if (!EvaluateExpression(ctx, r.Value)) ReportExpected(ctx, "Parameter or expression");
        } else if (word == ".ADDRI") {
            DefineAddressEquate(ctx, r);
            return;
        } else {
            ReportExpected(ctx, "\":\" or \".EQU\"");
        }
    }

    if (isLabel) {
        RecordLabel(ctx, r, name);
        // The statement after the label is stored without it (LineLen is the
        // length of LineText here). The name, a view into LineText, is done with.
        const int32_t consumed = std::min(s.LinePos - 1, s.LineLen);
        std::fill_n(s.LineText.begin(), consumed, ' ');
    } else {
        r.SrcLine = s.LineNo;
        ctx.stmt.SetTag(r, name);
        r.Address = ctx.layout.LocCounter;
        r.Kind = 'E';
        CommitStatement(ctx);
    }

    // A label on a line of its own leaves nothing to read.
    if (s.LinePos <= s.LineLen) ProcessStatement(ctx);
}

}  // namespace vantor
