// Matching one operand pattern against the operand text: literal texts
// character by character, operands through the expression evaluator and the
// field formulas with their range checks.
#include "isa/OperandMatch.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "asm/Expression.h"
#include "asm/RegisterOperand.h"
#include "asm/Scanner.h"
#include "common/Context.h"
#include "isa/FieldFormula.h"
#include "isa/InstrTable.h"

namespace vantor {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The sum of the steps from `next` on that add or subtract a number; `next`
// ends on the first other step.
uint32_t SumOfNumbers(const std::vector<TFormulaCode::Step>& steps, size_t& next) {
    uint32_t sum = 0;
    for (; next < steps.size(); ++next) {
        const TFormulaCode::Step& step = steps[next];
        if (!step.immediate || (step.op != TFormulaCode::Add && step.op != TFormulaCode::Sub)) break;
        const auto n = static_cast<uint32_t>(step.value);
        sum = step.op == TFormulaCode::Add ? sum + n : sum - n;
    }
    return sum;
}

// One term of a MaskedSum formula: ((# & before) shifted) & after.
struct TMaskedTerm {
    uint32_t before = ~0u, after = ~0u, shift = 0;
    bool left = true;
};

// A formula parsed once. One that reads neither # nor $ and reports nothing
// is its value; one that is # or $ plus or minus numbers (a range bound such
// as "$-126") is that value plus their sum, a branch target's bits such as
// "((#-$-2)&FEH)<2" are # minus $ plus the numbers, masked and shifted, and
// bits scattered as in "((#&7C0000H)<2)+((#&3FFFFH)>1)" are a sum of masked
// and shifted copies of #: none needs the step machine.
struct TBoundCode {
    enum Shape { Constant, OperandPlus, LocationPlus, Relative, MaskedSum, Steps };
    explicit TBoundCode(const char* text) : code(CompileFormula(text)) {
        if (!code.errors.empty()) return;
        if (!code.readsOperand && !code.readsLocation) {
            shape = Constant;
            value = EvaluateSteps(code, 0, 0);
            return;
        }
        size_t next = 1;
        const uint32_t sum = SumOfNumbers(code.steps, next);
        const TFormulaCode::Op first = code.steps[0].op;
        if (next == code.steps.size() && (first == TFormulaCode::PushOperand || first == TFormulaCode::PushLoc)) {
            shape = first == TFormulaCode::PushOperand ? OperandPlus : LocationPlus;
            value = static_cast<int32_t>(sum);
        } else if (IsRelative()) {
            shape = Relative;
        } else if (IsMaskedSum()) {
            shape = MaskedSum;
        }
    }
    // Sets the terms of a MaskedSum formula: each # with an optional mask, shift
    // and mask after it, the terms after the first each followed by their sum.
    bool IsMaskedSum() {
        const std::vector<TFormulaCode::Step>& steps = code.steps;
        size_t next = 0;
        for (termCount = 0; next < steps.size() && termCount < 4; ++termCount) {
            if (!ReadTerm(steps, next, terms[termCount])) return false;
            if (termCount == 0) continue;
            if (next == steps.size() || steps[next].op != TFormulaCode::Add || steps[next].immediate) return false;
            ++next;
        }
        return next == steps.size();
    }
    // One term from `next` on; `next` ends after it.
    static bool ReadTerm(const std::vector<TFormulaCode::Step>& steps, size_t& next, TMaskedTerm& term) {
        if (steps[next].op != TFormulaCode::PushOperand) return false;
        ++next;
        const auto is = [&](TFormulaCode::Op op) {
            return next < steps.size() && steps[next].immediate && steps[next].op == op;
        };
        if (is(TFormulaCode::And)) term.before = static_cast<uint32_t>(steps[next++].value);
        if (is(TFormulaCode::Shl) || is(TFormulaCode::Shr)) {
            term.left = steps[next].op == TFormulaCode::Shl;
            term.shift = static_cast<uint32_t>(steps[next++].value) & 31u;
        }
        if (is(TFormulaCode::And)) term.after = static_cast<uint32_t>(steps[next++].value);
        return true;
    }
    // Sets value, mask and the shift for a Relative formula.
    bool IsRelative() {
        const std::vector<TFormulaCode::Step>& steps = code.steps;
        if (steps.size() < 5 || steps[0].op != TFormulaCode::PushOperand || steps[1].op != TFormulaCode::PushLoc ||
            steps[2].op != TFormulaCode::Sub || steps[2].immediate) {
            return false;
        }
        size_t next = 3;
        const uint32_t sum = SumOfNumbers(steps, next);
        if (steps.size() != next + 2) return false;
        const TFormulaCode::Step& masking = steps[next];
        const TFormulaCode::Step& shifting = steps[next + 1];
        if (!masking.immediate || masking.op != TFormulaCode::And || !shifting.immediate ||
            (shifting.op != TFormulaCode::Shl && shifting.op != TFormulaCode::Shr)) {
            return false;
        }
        value = static_cast<int32_t>(sum);
        mask = static_cast<uint32_t>(masking.value);
        shift = static_cast<uint32_t>(shifting.value) & 31u;
        shiftsLeft = shifting.op == TFormulaCode::Shl;
        return true;
    }
    int32_t Value(Context& ctx, int32_t operand) const {
        switch (shape) {
            case Constant: return value;
            case OperandPlus: return static_cast<int32_t>(static_cast<uint32_t>(operand) + static_cast<uint32_t>(value));
            case LocationPlus:
                ++ctx.isa.FormulaLocationReads;  // as RunFormula counts it
                return static_cast<int32_t>(static_cast<uint32_t>(ctx.layout.LocCounter) + static_cast<uint32_t>(value));
            case Relative: {
                ++ctx.isa.FormulaLocationReads;
                const uint32_t bits = (static_cast<uint32_t>(operand) - static_cast<uint32_t>(ctx.layout.LocCounter) +
                                       static_cast<uint32_t>(value)) & mask;
                return static_cast<int32_t>(shiftsLeft ? bits << shift : bits >> shift);
            }
            default: return Unusual(ctx, operand);
        }
    }
    // The shapes that few operands meet, in a call of their own: the inline
    // cases stay as small as they are.
    [[gnu::noinline]] int32_t Unusual(Context& ctx, int32_t operand) const {
        if (shape != MaskedSum) return RunFormula(ctx, code, operand);
        uint32_t sum = 0;
        for (int32_t i = 0; i < termCount; ++i) {
            const TMaskedTerm& t = terms[i];
            const uint32_t masked = static_cast<uint32_t>(operand) & t.before;
            sum += (t.left ? masked << t.shift : masked >> t.shift) & t.after;
        }
        return static_cast<int32_t>(sum);
    }
    TFormulaCode code;
    Shape shape = Steps;
    int32_t value = 0;
    uint32_t mask = 0, shift = 0;  // Relative
    bool shiftsLeft = false;
    int32_t termCount = 0;  // MaskedSum
    TMaskedTerm terms[4];
};

// A field's three formulas, parsed once: they run for every operand tried.
struct TFieldCode {
    TFieldCode(bool mentionsOperand, const TOperandField& field)
        : usesOperand(mentionsOperand), formula(field.Formula), minimum(field.Minimum), maximum(field.Maximum) {
        bitsKept = !formula.code.readsLocation && formula.code.errors.empty();
        steady = usesOperand && bitsKept && minimum.shape == TBoundCode::Constant &&
                 maximum.shape == TBoundCode::Constant;
    }
    bool usesOperand;  // the formula mentions #; otherwise the operand is the bits
    TBoundCode formula, minimum, maximum;
    bool bitsKept;  // the formula's bits depend on the operand alone: FieldBits keeps them
    bool steady;    // bits kept and constant bounds: nothing but the operand counts
};

// Built before main, as the mnemonic index is: a local static would test its
// guard for every operand.
const std::vector<TFieldCode> kFieldCodes = [] {
    std::vector<TFieldCode> built;
    built.reserve(FieldCount + 1);
    for (int f = 0; f <= FieldCount; ++f) {  // row 0, the unused blank, keeps the indices
        const TOperandField& field = OperandFieldTable[f];
        built.emplace_back(std::strchr(field.Formula, '#') != nullptr, field);
    }
    return built;
}();

const TFieldCode& FieldCode(int row) { return kFieldCodes[static_cast<size_t>(row)]; }

bool IsKeptOperand(int32_t operand) { return static_cast<uint32_t>(operand) < EncoderState::KeptOperands; }

// FieldBits for kept bits not computed yet.
[[gnu::noinline]] int32_t ComputeFieldBits(Context& ctx, int row, const TFieldCode& code, int32_t operand) {
    std::vector<int64_t>& table = ctx.isa.FieldBits;
    if (table.empty()) table.assign(static_cast<size_t>((FieldCount + 1) * EncoderState::KeptOperands), EncoderState::Unknown);
    int64_t& bits = table[static_cast<size_t>(row * EncoderState::KeptOperands + operand)];
    if (bits == EncoderState::Unknown) bits = code.formula.Value(ctx, operand);
    return static_cast<int32_t>(bits);
}

// FieldBits for a field whose bits are kept and an operand below KeptOperands.
inline int32_t KeptFieldBits(Context& ctx, int row, const TFieldCode& code, int32_t operand) {
    const std::vector<int64_t>& table = ctx.isa.FieldBits;
    if (!table.empty()) {
        const int64_t bits = table[static_cast<size_t>(row * EncoderState::KeptOperands + operand)];
        if (bits != EncoderState::Unknown) return static_cast<int32_t>(bits);
    }
    return ComputeFieldBits(ctx, row, code, operand);
}

// The bits of a field's formula; those of the small operand values that
// registers and constants take are kept in ctx.isa.FieldBits once computed,
// where the formula depends on nothing else. Inline: a kept value, nearly
// every one, is a table read, and any other runs its formula in place.
inline int32_t FieldBits(Context& ctx, int row, const TFieldCode& code, int32_t operand) {
    if (!code.bitsKept || !IsKeptOperand(operand)) return code.formula.Value(ctx, operand);
    return KeptFieldBits(ctx, row, code, operand);
}

// All three formulas up front: the table's formulas report nothing, so the
// order in which they run cannot show. A steady field's bounds are its constants.
inline TFieldValues EvalField(Context& ctx, int row, const TFieldCode& code, int32_t operand) {
    if (code.steady && IsKeptOperand(operand)) {
        return {KeptFieldBits(ctx, row, code, operand), code.minimum.value, code.maximum.value};
    }
    return {code.usesOperand ? FieldBits(ctx, row, code, operand) : operand, code.minimum.Value(ctx, operand),
            code.maximum.Value(ctx, operand)};
}

// A pattern's slots resolved once: its lead text, and each operand's field as
// its row in OperandFieldTable (0: none) and the text after it, for the slots
// up to the first without a field (the first slot always counts). A text
// after that is one character which MatchLiteral takes as it stands (no blank,
// no small letter) is kept as that character too, 0 otherwise.
struct TPatternSlots {
    struct Slot {
        int32_t row;
        const TFieldCode* code;  // the row's
        const char* after;
        char plainAfter;
    };
    const char* lead = "";
    int32_t count = 0;
    Slot slots[4] = {};
};

char PlainCharacter(const char* text) {
    const char c = text[0];
    return c != '\0' && text[1] == '\0' && !IsBlank(c) && !(c >= 'a' && c <= 'z') ? c : '\0';
}

// Built after kFieldCodes, whose entries the slots point to.
const std::vector<TPatternSlots> kPatternSlots = [] {
    std::vector<TPatternSlots> built(PatternCount + 1);
    for (int c = 1; c <= PatternCount; ++c) {
        const TOperandPattern& p = OperandPatternTable[c];
        const int32_t fields[4] = {p.Field1, p.Field2, p.Field3, p.Field4};
        const char* const afters[4] = {p.After1, p.After2, p.After3, p.After4};
        TPatternSlots& slots = built[static_cast<size_t>(c)];
        slots.lead = p.LeadText;
        for (int k = 0; k < 4 && (k == 0 || fields[k] != 0); ++k) {
            const int32_t row = FindField(fields[k], 1);
            slots.slots[k] = {row, &FieldCode(row), afters[k], PlainCharacter(afters[k])};
            slots.count = k + 1;
        }
    }
    return built;
}();

// EvaluateExpression at LinePos, or the replay of an earlier evaluation there:
// LinePos, LastSymKind and AddrUsed end as the evaluation leaves them.
// `entry` is the memo's record of it, null when it is not kept. Always
// inline, as is the register name taken in place: as calls they cost more
// than most operands do.
[[gnu::always_inline]] inline bool EvaluateOperand(Context& ctx, int64_t& value, TOperandMemo* memo,
                                                TOperandMemo::Entry*& entry) {
    auto& scan = ctx.scan;
    const int32_t start = scan.LinePos;
    entry = nullptr;
    if (memo) {
        for (int32_t i = 0; i < memo->Count; ++i) {
            TOperandMemo::Entry& e = memo->Entries[i];
            if (e.Start != start) continue;
            scan.LinePos = e.End;
            ctx.expr.LastSymKind = e.LastSymKind;
            if (e.SetsAddrUsed) ctx.expr.AddrUsed = true;
            value = e.Value;
            entry = &e;
            return e.Ok;
        }
    }
    const bool addrUsedBefore = ctx.expr.AddrUsed;
    const int32_t errorsBefore = ctx.err.ErrorCount;
    ++ctx.isa.OperandEvaluations;
    const bool ok = EvaluateKnownRegister(ctx, value) || EvaluateExpression(ctx, value);
    if (memo && memo->Count < 4 && ctx.err.ErrorCount == errorsBefore) {
        entry = &memo->Entries[memo->Count++];
        *entry = {start, scan.LinePos, ok, value, ctx.expr.LastSymKind, !addrUsedBefore && ctx.expr.AddrUsed, 0, {}};
    }
    return ok;
}

// MatchFieldRowOperand, given the row's parsed formulas, with the pattern
// walk's memo (may be null).
// Always inline: as a call of its own it costs more than it holds.
[[gnu::always_inline]] inline bool MatchFieldRow(Context& ctx, int row, const TFieldCode& code, int32_t& bits,
                                              TOperandMemo* memo) {
    int64_t value = 0;
    TOperandMemo::Entry* entry = nullptr;
    if (!EvaluateOperand(ctx, value, memo, entry)) return false;
    TFieldValues values;
    if (entry && entry->FieldRow == row) {
        values = entry->Values;
    } else {
        values = EvalField(ctx, row, code, static_cast<int32_t>(static_cast<uint32_t>(value)));
        if (entry) {
            entry->FieldRow = row;
            entry->Values = values;
        }
    }
    bits = values.Bits;
    const int64_t minimum = values.Minimum, maximum = values.Maximum;
    if (ctx.expr.AddrUsed) {
        if (!ctx.scan.InPassTwo) {
            // A label's address is provisional in pass one: only pass two checks its range.
            if (ctx.expr.LastSymKind == 'L') value = minimum;
        } else if (ctx.layout.MemoryModel == 0 &&
                   (std::string_view(ctx.isa.CurrentMnemonic) == "RJMP" ||
                    std::string_view(ctx.isa.CurrentMnemonic) == "RCALL")) {
            // Small devices: a relative jump wraps around the program memory.
            return true;
        }
    }
    return value >= minimum && value <= maximum;
}

// MatchLiteral for the text after an operand, which is most often a lone ","
// standing right at LinePos: that one is taken here without the general loop.
inline bool MatchAfter(Context& ctx, const TPatternSlots::Slot& slot) {
    auto& scan = ctx.scan;
    if (slot.plainAfter == '\0' || scan.At(scan.LinePos) != static_cast<unsigned char>(slot.plainAfter)) {
        return slot.after[0] == '\0' || MatchLiteral(ctx, slot.after);
    }
    ++scan.LinePos;
    if (IsBlank(scan.At(scan.LinePos))) SkipBlanks(ctx);
    return true;
}

}  // namespace

bool MatchLiteral(Context& ctx, const char* text) {
    auto& scan = ctx.scan;
    const int32_t start = scan.LinePos;
    // Compared as collected: the non-blank characters, folded, up to the text's length.
    size_t count = 0;
    while (scan.LinePos <= scan.LineLen && text[count] != '\0') {
        const char c = scan.LineText[static_cast<size_t>(scan.LinePos - 1)];
        ++scan.LinePos;
        if (IsBlank(c)) continue;
        if (((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c) != text[count]) break;
        ++count;
    }
    if (text[count] == '\0') {
        SkipBlanks(ctx);
        return true;
    }
    scan.LinePos = start;
    return false;
}

bool MatchFieldRowOperand(Context& ctx, int row, int32_t& bits) {
    return MatchFieldRow(ctx, row, FieldCode(row), bits, nullptr);
}

namespace {

// MatchPatternOperands, inline in both of its cases: without a memo the
// bookkeeping of kept evaluations folds away.
[[gnu::always_inline]] inline bool MatchSlots(Context& ctx, int c, TOperandMatch& match, TOperandMemo* memo) {
    const TPatternSlots& pattern = kPatternSlots[static_cast<size_t>(c)];
    if (ctx.scan.LinePos > ctx.scan.LineLen) return false;
    if (pattern.lead[0] != '\0' && !MatchLiteral(ctx, pattern.lead)) return false;
    for (int k = 0;;) {
        const TPatternSlots::Slot& slot = pattern.slots[k];
        const int32_t start = ctx.scan.LinePos;
        int32_t bits = 0;
        if (slot.row == 0 || !MatchFieldRow(ctx, slot.row, *slot.code, bits, memo)) {
            ctx.scan.LinePos = start;
            return false;
        }
        match.FieldRows[match.Count] = slot.row;
        match.Bits[match.Count] = bits;
        ++match.Count;
        if (!MatchAfter(ctx, slot)) return false;
        if (++k == pattern.count) return true;
        if (ctx.scan.LinePos > ctx.scan.LineLen) return false;
    }
}

}  // namespace

bool MatchPatternOperands(Context& ctx, int c, TOperandMatch& match, TOperandMemo* memo) {
    return memo ? MatchSlots(ctx, c, match, memo) : MatchSlots(ctx, c, match, nullptr);
}

}  // namespace vantor
