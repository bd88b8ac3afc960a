// Step B of pass two: records whose operands waited for the final addresses.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "asm/Expression.h"
#include "asm/PassTwoSteps.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/TextHash.h"
#include "isa/Encoder.h"

namespace vantor {

namespace {

unsigned char CharAt(const Context& ctx, int32_t pos) {
    const std::string& t = ctx.scan.LineText;
    return pos >= 1 && static_cast<size_t>(pos) <= t.size() ? static_cast<unsigned char>(t[pos - 1]) : 0;
}

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The expression at LinePos; 0 when it does not evaluate.
int64_t ValueOrZero(Context& ctx) {
    int64_t value = 0;
    std::string token;
    return EvaluateExpression(ctx, value, token) ? value : 0;
}

// Every operand of a data line after its directive word. A failed operand
// counts as 0; when the evaluator's recovery of its text swallowed the "," that
// ends it, the items after it still count, as they did for the record's size.
std::vector<int64_t> ReadDataItems(Context& ctx) {
    auto& s = ctx.scan;
    std::vector<int64_t> items;
    do {
        if (CharAt(ctx, s.LinePos) == ',') ++s.LinePos;
        const int32_t start = s.LinePos;
        int64_t value = 0;
        std::string token;
        if (!EvaluateExpression(ctx, value, token)) {
            value = 0;
            if (s.LinePos - 1 > start && CharAt(ctx, s.LinePos - 1) == ',') --s.LinePos;
        }
        items.push_back(value);
    } while (CharAt(ctx, s.LinePos) == ',');
    return items;
}

std::string Trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) < 33) ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) < 33) --last;
    return text.substr(first, last - first);
}

// Whether the evaluator could report something on this operand text: only a
// "NOTB" or a named operator (blank, word, blank) without an operand token
// after it does. A settling walk reports nothing, so the final walk encodes
// such a text again. One scan looks for both.
bool MayReport(std::string_view operands) {
    const auto upper = [](unsigned char c) { return c >= 'A' && c <= 'Z'; };
    const auto word = [&](unsigned char c) { return upper(c) || (c >= '0' && c <= '9'); };
    const size_t n = operands.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (operands[i] == 'N' && operands.substr(i, 4) == "NOTB") return true;
        if (operands[i] != ' ' || !upper(operands[i + 1])) continue;
        // No blank is in the word after it, and a "NOTB" in it is looked for
        // here: the scan goes on after the word.
        size_t j = i + 1;
        while (j < n && word(operands[j])) {
            if (operands[j] == 'N' && operands.substr(j, 4) == "NOTB") return true;
            ++j;
        }
        i = j - 1;
        if (j == n || operands[j] != ' ') continue;
        while (j < n && IsBlank(operands[j])) ++j;
        // A token start that is not empty: anything but an end, a token end or a 191 byte.
        if (j == n) return true;
        const auto c = static_cast<unsigned char>(operands[j]);
        if (IsTokenEnd(c) || c == 191) return true;
    }
    return false;
}

// The counters an encoding moves on.
struct TReadCounts {
    explicit TReadCounts(const Context& ctx)
        : lookupFailures(ctx.expr.LookupFailures),
          locationReads(ctx.expr.LocationReads),
          formulaLocationReads(ctx.isa.FormulaLocationReads),
          operandEvaluations(ctx.isa.OperandEvaluations) {}
    int64_t lookupFailures, locationReads, formulaLocationReads, operandEvaluations;
};

// Stores `value` in the small `field`; false when it does not fit there.
template <typename Field, typename Value>
bool Fits(Field& field, Value value) {
    field = static_cast<Field>(value);
    return value >= 0 && static_cast<Value>(field) == value;
}

// A settling walk's successful encoding of `r` from `text`, as far as the final
// walk can take it over: the scanner must end on the text's operand part with
// the mnemonic just before it, and nothing may have been reported.
TSettledEncoding Recorded(const Context& ctx, const TStatement& r, int32_t number, std::string_view text,
                          const TReadCounts& before) {
    TSettledEncoding e;
    const std::string_view operands = EncodedOperandText(ctx);
    const std::string_view mnemonic = EncodedMnemonic(ctx);
    const size_t start = text.size() - std::min(text.size(), operands.size());
    if (!SameView(text.substr(start), operands) || ctx.scan.LineLen != static_cast<int32_t>(operands.size()) ||
        start < mnemonic.size() || !SameView(text.substr(start - mnemonic.size(), mnemonic.size()), mnemonic) ||
        MayReport(operands)) {
        return e;
    }
    e.Address = r.Address;
    e.AddrUsed = ctx.expr.AddrUsed;
    const int64_t evaluations = ctx.isa.OperandEvaluations - before.operandEvaluations;
    if (RecordEncoding(ctx, r, text.size(), evaluations > 0, e.Encoding) &&
        Fits(e.LookupFailures, ctx.expr.LookupFailures - before.lookupFailures) &&
        Fits(e.LocationReads, ctx.expr.LocationReads - before.locationReads) &&
        Fits(e.FormulaLocationReads, ctx.isa.FormulaLocationReads - before.formulaLocationReads) &&
        Fits(e.OperandEvaluations, evaluations)) {
        e.RecordNumber = number;
    }
    return e;
}

// The final walk's encoding of `r` when the last settling walk made it with
// what the final walk would read: the record and the context end as a fresh
// successful encoding leaves them.
bool TakeSettled(Context& ctx, TStatement& r, int32_t number) {
    auto& p2 = ctx.pass2;
    if (p2.SettledTaken >= p2.Settled.size()) return false;
    const TSettledEncoding& e = p2.Settled[p2.SettledTaken++];
    if (e.RecordNumber != number || e.Address != r.Address) return false;
    ReplayEncoding(ctx, r, e.Encoding);
    ctx.expr.LookupFailures += e.LookupFailures;
    ctx.expr.LocationReads += e.LocationReads;
    ctx.isa.FormulaLocationReads += e.FormulaLocationReads;
    ctx.isa.OperandEvaluations += e.OperandEvaluations;
    ctx.expr.AddrUsed = e.AddrUsed;
    return true;
}

}  // namespace

void FinishEquate(Context& ctx, TStatement& r) {
    int64_t value = 0;
    std::string token;
    if (EvaluateExpression(ctx, value, token)) {
        r.Value = value;
        r.Operands.clear();
    } else {
        ReportError(ctx, "\"EQU\" error");
    }
}

// EncodeStatement prepares the scanner on the record's text itself.
void FinishInstruction(Context& ctx, TStatement& r, int32_t number, TWalkMode mode) {
    ctx.expr.AddrUsed = false;
    if (mode == TWalkMode::Settle) {
        // Only the size matters here; the record stays open for the final walk,
        // which takes this encoding over or makes its own, so what the encoder
        // changes is put back (it leaves the text alone).
        const int64_t value = r.Value;
        const int32_t extra = r.Extra, row = r.InstrIndex;
        const TReadCounts before(ctx);
        const bool encoded = EncodeKeepingText(ctx, r);
        ctx.pass2.Settled.push_back(encoded ? Recorded(ctx, r, number, r.Operands.view(), before) : TSettledEncoding{});
        r.Value = value;
        r.Extra = extra;
        r.InstrIndex = row;
        return;
    }
    if (TakeSettled(ctx, r, number)) return;
    // Every address is final now, so a success finishes the record whatever
    // AddrUsed says.
    if (EncodeStatement(ctx, r)) r.Operands.clear();
    if (!r.Operands.empty()) {
        ctx.scan.LineNo = r.SrcLine;
        ReportError(ctx, "parameter error");
    }
}

void RepackData(Context& ctx, TStatement& r) {
    SkipBlanks(ctx);
    std::string word;
    NextToken(ctx, word);  // the directive word
    switch (r.Kind) {
        case 'W': {
            uint64_t packed = 0;
            for (int64_t item : ReadDataItems(ctx)) packed = packed * 0x10000u + (static_cast<uint64_t>(item) & 0xFFFFu);
            r.Value = static_cast<int64_t>(packed);
            break;
        }
        case 'w': {
            const std::vector<int64_t> items = ReadDataItems(ctx);
            const size_t k = items.size();
            r.Value = static_cast<int64_t>(static_cast<uint64_t>(items[k - 1]) & 0xFFFFFFFFu);
            if (k >= 2) r.Extra = Low32(items[k - 2]);
            break;
        }
        case 'A': r.Value = ValueOrZero(ctx) / 2; break;
        case 'a': r.Value = static_cast<int64_t>(static_cast<uint32_t>(ValueOrZero(ctx))) / 2; break;
        default: break;
    }
    r.Operands.clear();
}

// An ".ADDRI": the word address of its operand, 0 when it does not evaluate.
// The settling walks keep the record open and only move its value. The walk
// before pass two keeps the operand of an address equate that it resolved in
// Text2, so that a label further down is seen with its final address as well;
// such a record keeps its value when the operand fails now.
void FinishWordAddress(Context& ctx, TStatement& r, TWalkMode mode) {
    SetLine(ctx, Trimmed(std::string(r.Operands.empty() ? ctx.stmt.Text2(r) : r.Operands.view())));
    SkipBlanks(ctx);
    int64_t value = 0;
    std::string token;
    const bool ok = EvaluateExpression(ctx, value, token);
    if (!ok && r.Operands.empty()) return;
    r.Value = ok ? static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint64_t>(value / 2))) : 0;
    r.Address = Low32(r.Value);
    if (mode == TWalkMode::Final) {
        r.Operands.clear();
        r.Kind = 'c';
    }
}

// ".ROMSTRUCT": a structure that would run into the next 64 KiB page starts
// at that page instead.
void PlaceRomStruct(Context& ctx, TStatement& r, TWalkMode mode) {
    auto& lay = ctx.layout;
    SkipBlanks(ctx);
    std::string word;
    NextToken(ctx, word);  // the directive word
    const int64_t size = ValueOrZero(ctx);
    const uint32_t page = static_cast<uint32_t>(lay.LocCounter) & 0xFFFF0000u;
    const uint32_t endPage =
        static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(lay.LocCounter)) + static_cast<uint64_t>(size)) &
        0xFFFF0000u;
    if (page != endPage) lay.LocCounter = static_cast<int32_t>(endPage);
    if (mode == TWalkMode::Final) {
        r.Size = 0;
        r.Value = 0;
        r.Operands.clear();
    }
}

}  // namespace vantor
