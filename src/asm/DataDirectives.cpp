// ".BYTE", ".WORD", ".WORDD", ".ADDR", ".ADDR32", ".ASCII" and ".INCLUDEBIN".
#include <algorithm>
#include <string>
#include <vector>

#include "asm/DirectiveHandlers.h"
#include "asm/DirectiveUtil.h"
#include "asm/Expression.h"
#include "asm/Scanner.h"
#include "asm/StatementFill.h"
#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

namespace {

// One data item. A failed operand whose text holds a "." is a qualified name
// not defined yet: with deferQualified it is left to pass two without a report
// (only then is the operand's text copied out).
bool EvaluateItem(Context& ctx, int64_t& value, bool deferQualified) {
    std::string token;
    if (deferQualified ? EvaluateExpression(ctx, value, token) : EvaluateExpression(ctx, value)) {
        CheckSurplusText(ctx);
        return true;
    }
    if (deferQualified && token.find('.') != std::string::npos) {
        ctx.expr.AddrUsed = true;
    } else {
        ReportExpected(ctx, "Address or expression");
    }
    return false;
}

// The values of a comma-separated item list; a failed item counts with the
// value the evaluator left. When the evaluator's recovery of a failed
// operand's text has swallowed the "," behind it, LinePos is put back on that
// comma, so that the items after it are still counted: pass two packs every
// operand of the line, and the record's size must cover them all.
std::vector<int64_t> ReadItemList(Context& ctx, bool deferQualified) {
    auto& s = ctx.scan;
    std::vector<int64_t> items;
    items.reserve(4);  // room for the usual line at once
    do {
        if (CurrentChar(ctx) == ',') ++s.LinePos;
        const int32_t start = s.LinePos;
        int64_t value = 0;
        if (!EvaluateItem(ctx, value, deferQualified) && s.LinePos - 1 > start &&
            CharAt(ctx, s.LinePos - 1) == ',') {
            --s.LinePos;
        }
        items.push_back(value);
    } while (CurrentChar(ctx) == ',');
    return items;
}

void ReportTooMany(Context& ctx, size_t count, size_t limit) {
    if (count > limit) ReportError(ctx, "too much parameters");
}

// A record that used an address keeps its line, so that pass two packs it
// again with the final addresses.
TStatement& AppendData(Context& ctx, char kind, int64_t value, int32_t size, bool addrUsed) {
    TStatement& r = NewCounterRecord(ctx, kind, value);
    r.Size = size;
    if (addrUsed) r.Operands.assign(ctx.scan.LineText, ctx.stmt.RecordTexts);
    CommitStatement(ctx);
    AdvanceLocCounter(ctx, size);
    return r;
}

// ".ADDR" and ".ADDR32": a byte address stored as a word address.
void ProcessAddress(Context& ctx, char kind, bool cutTo32, int32_t size) {
    ctx.expr.AddrUsed = false;
    int64_t value = 0;
    EvaluateItem(ctx, value, true);
    if (cutTo32) value = static_cast<uint32_t>(static_cast<uint64_t>(value));
    AppendData(ctx, kind, value / 2, size, ctx.expr.AddrUsed);
}

}  // namespace

// Up to four bytes, packed as two 16-bit words with the earlier byte low:
// 1,2,3,4 gives 0201h in bits 16..31 and 0403h in bits 0..15.
void ProcessByte(Context& ctx) {
    const std::vector<int64_t> items = ReadItemList(ctx, false);
    const size_t k = items.size();
    ReportTooMany(ctx, k, 4);
    uint32_t packed = 0;
    if (k <= 4) {
        uint32_t bytes[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < k; ++i) bytes[i] = static_cast<uint32_t>(items[i]) & 0xFFu;
        const uint32_t first = bytes[0] | bytes[1] << 8;
        const uint32_t second = bytes[2] | bytes[3] << 8;
        packed = k <= 2 ? first : first << 16 | second;
    }
    // Bytes are final here: a label in them gives its pass-one address.
    AppendData(ctx, 'B', static_cast<int32_t>(packed), static_cast<int32_t>(k), false);
}

void ProcessWord(Context& ctx) {
    ctx.expr.AddrUsed = false;
    const std::vector<int64_t> items = ReadItemList(ctx, true);
    ReportTooMany(ctx, items.size(), 2);
    uint64_t value = 0;
    for (int64_t item : items) value = value * 0x10000u + (static_cast<uint64_t>(item) & 0xFFFFu);
    AppendData(ctx, 'W', static_cast<int64_t>(value), static_cast<int32_t>(2 * items.size()),
               ctx.expr.AddrUsed);
}

// Double words: one in Value; with two, the first in Extra and the second in Value.
void ProcessDoubleWord(Context& ctx) {
    ctx.expr.AddrUsed = false;
    const std::vector<int64_t> items = ReadItemList(ctx, true);
    const size_t k = items.size();
    ReportTooMany(ctx, k, 2);
    const auto dword = [](int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu); };
    TStatement& r = AppendData(ctx, 'w', dword(items[k - 1]), static_cast<int32_t>(4 * k),
                               ctx.expr.AddrUsed);
    if (k >= 2) r.Extra = Low32(items[k - 2]);
}

void ProcessAddr(Context& ctx) { ProcessAddress(ctx, 'A', false, ctx.layout.LargeModel ? 3 : 2); }

void ProcessAddr32(Context& ctx) { ProcessAddress(ctx, 'a', true, 4); }

// The string runs from its opening quote to the end of the line; it is kept
// as written, quotes included, and its size leaves the two quotes out.
void ProcessAscii(Context& ctx) {
    std::string text;
    if (!ReadQuotedString(ctx, text)) ReportExpected(ctx, "string");
    CheckSurplusText(ctx);
    if (text.size() < 2 || text[0] != '"') ReportExpected(ctx, "string");
    // A missing string must not move the counter backwards.
    const int32_t size = static_cast<int32_t>(std::max<size_t>(text.size(), 2) - 2);
    TStatement& r = NewCounterRecord(ctx, 'S', 0);
    r.Operands = text;
    r.Size = size;
    CommitStatement(ctx);
    AdvanceLocCounter(ctx, size);
}

// ".INCLUDEBIN" "name", size: the file itself is read by the output pass.
void ProcessIncludeBin(Context& ctx) {
    std::string rest;
    if (!ReadQuotedString(ctx, rest)) ReportExpected(ctx, "string");
    if (!rest.empty()) rest.erase(0, 1);
    const size_t close = rest.find('"');
    const std::string name = rest.substr(0, close);
    // The name, its closing quote and the separator after it.
    rest.erase(0, close == std::string::npos ? rest.size() : std::min(rest.size(), close + 2));
    TrimBlanks(rest);
    // The string took the rest of the line, so nothing can follow the size.
    int64_t size = 0;
    if (!ParseNumber(ctx, rest, size)) ReportExpected(ctx, "Address or expression");
    TStatement& r = NewCounterRecord(ctx, 'I', size);
    r.Size = Low32(size);
    r.Operands = name;
    CommitStatement(ctx);
}

}  // namespace vantor
