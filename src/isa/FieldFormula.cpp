// The operand-field formula language: single-character operators on 32-bit
// integers, # for the operand value, $ for the instruction's address and
// hexadecimal numbers with a trailing H. Recursive descent, one character of
// look-ahead, left-associative levels from | ~ down to * / < >.
#include "isa/FieldFormula.h"

#include "common/Context.h"
#include "common/Errout.h"

namespace vantor {

namespace {

constexpr char EndChar = ';';  // the look-ahead once the text is used up; no rule accepts it
// Parentheses nest at most this deep; the table's formulas need three.
constexpr int MaxNesting = 64;

bool IsFormulaDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Converts collected digits; false when empty, a letter in a decimal number,
// or a value beyond 32 bits (decimal up to 2147483647, hexadecimal up to FFFFFFFFH).
bool ConvertDigits(const std::string& digits, bool hex, int32_t& value) {
    if (digits.empty()) return false;
    uint64_t v = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (hex) {
            d = c - 'A' + 10;
        } else {
            return false;
        }
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        if (v > (hex ? 0xFFFFFFFFull : 0x7FFFFFFFull)) return false;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

class FormulaCompiler {
public:
    explicit FormulaCompiler(const std::string& text) : text_(text) {}

    TFormulaCode Compile() {
        Read();
        OrLevel();
        code_.rest = text_.substr(pos_);
        code_.lastChar = ch_;
        return std::move(code_);
    }

private:
    void Read() { ch_ = pos_ < text_.size() ? text_[pos_++] : EndChar; }

    void SkipBlanks() {
        while (ch_ == ' ' || ch_ == '\t') Read();
    }

    void Expect(char c) {
        if (ch_ == c) {
            Read();
        } else if (!abandoned_) {
            Error(std::string("'") + c + "' Expected");
        }
        SkipBlanks();
    }

    void Error(const std::string& message) { code_.errors.push_back(message); }

    void Emit(TFormulaCode::Op op, int32_t value = 0) {
        code_.readsOperand = code_.readsOperand || op == TFormulaCode::PushOperand;
        code_.readsLocation = code_.readsLocation || op == TFormulaCode::PushLoc;
        if (op <= TFormulaCode::PushLoc) {
            if (++height_ > code_.depth) code_.depth = height_;
        } else if (op >= TFormulaCode::Add) {
            --height_;
            // A constant right operand is the last step: it joins the operator.
            TFormulaCode::Step& last = code_.steps.back();
            if (last.op == TFormulaCode::PushConst) {
                last = {op, true, last.value};
                return;
            }
        }
        code_.steps.push_back({op, false, value});
    }

    void OrLevel() {
        AndLevel();
        while (ch_ == '|' || ch_ == '~') {
            const char op = ch_;
            Expect(op);
            AndLevel();
            Emit(op == '|' ? TFormulaCode::Or : TFormulaCode::Xor);
        }
    }

    void AndLevel() {
        NotLevel();
        while (ch_ == '&') {
            Expect('&');
            NotLevel();
            Emit(TFormulaCode::And);
        }
    }

    // "!" complements the one factor after it, not a whole sum.
    void NotLevel() {
        if (ch_ == '!') {
            Expect('!');
            Factor();
            Emit(TFormulaCode::Not);
        } else {
            Sum();
        }
    }

    void Sum() {
        FirstFactor();
        MulOps();
        while (ch_ == '+' || ch_ == '-') {
            const char op = ch_;
            Expect(op);
            Factor();
            MulOps();
            Emit(op == '+' ? TFormulaCode::Add : TFormulaCode::Sub);
        }
    }

    void MulOps() {
        while (ch_ == '*' || ch_ == '/' || ch_ == '<' || ch_ == '>') {
            const char op = ch_;
            Expect(op);
            Factor();
            Emit(op == '*'   ? TFormulaCode::Mul
                 : op == '/' ? TFormulaCode::Div
                 : op == '<' ? TFormulaCode::Shl
                             : TFormulaCode::Shr);
        }
    }

    // A sign is accepted only before the first factor of a sum; after "-" a
    // hexadecimal digit starts a number, anything else a factor.
    void FirstFactor() {
        if (ch_ == '+') {
            Expect('+');
            Factor();
        } else if (ch_ == '-') {
            Expect('-');
            if (IsFormulaDigit(ch_)) {
                Number();
            } else {
                Factor();
            }
            Emit(TFormulaCode::Neg);
        } else {
            Factor();
        }
    }

    void Factor() {
        if (ch_ != '(') {
            Atom();
        } else if (nesting_ == MaxNesting) {
            // Give up on the rest of the text rather than recurse without bound.
            Error("formula nested too deeply");
            abandoned_ = true;
            ch_ = EndChar;
            Emit(TFormulaCode::PushConst, 0);
        } else {
            ++nesting_;
            Expect('(');
            OrLevel();
            Expect(')');
            --nesting_;
        }
    }

    void Atom() {
        if (ch_ == '#') {
            Emit(TFormulaCode::PushOperand);
            Read();
            SkipBlanks();
        } else if (ch_ == '$') {
            Emit(TFormulaCode::PushLoc);
            Read();  // no blank skipping after $: "$ +1" ends at the blank
        } else {
            Number();
        }
    }

    // Digits 0-9 and A-F with blanks between them ignored; a trailing H or h
    // makes them hexadecimal.
    void Number() {
        if (!IsFormulaDigit(ch_) && !abandoned_) Error("Integer Expected");
        std::string digits;
        while (IsFormulaDigit(ch_)) {
            digits += ch_;
            Read();
            SkipBlanks();
        }
        const bool hex = ch_ == 'H' || ch_ == 'h';
        if (hex) Read();
        int32_t value = 0;
        if (!ConvertDigits(digits, hex, value) && !abandoned_) Error("Integer Expected");
        Emit(TFormulaCode::PushConst, value);
        SkipBlanks();
    }

    const std::string& text_;
    size_t pos_ = 0;
    char ch_ = EndChar;
    int nesting_ = 0;
    int32_t height_ = 0;
    bool abandoned_ = false;
    TFormulaCode code_;
};

uint32_t Apply(TFormulaCode::Op op, uint32_t left, uint32_t right) {
    switch (op) {
        case TFormulaCode::Add: return left + right;
        case TFormulaCode::Sub: return left - right;
        case TFormulaCode::Mul: return left * right;
        case TFormulaCode::Div: {
            // Signed, truncating toward zero; computed in 64 bits so that
            // -2147483648 / -1 wraps. A division by zero gives 0.
            if (right == 0) return 0;
            const int64_t q = static_cast<int64_t>(static_cast<int32_t>(left)) / static_cast<int32_t>(right);
            return static_cast<uint32_t>(q);
        }
        case TFormulaCode::Shl: return left << (right & 31u);
        case TFormulaCode::Shr: return left >> (right & 31u);
        case TFormulaCode::And: return left & right;
        case TFormulaCode::Or: return left | right;
        default: return left ^ right;  // Xor
    }
}

}  // namespace

TFormulaCode CompileFormula(const std::string& text) { return FormulaCompiler(text).Compile(); }

int32_t EvaluateSteps(const TFormulaCode& code, int32_t operandValue, int32_t location) {
    // Most formulas of the table are one number or the bare operand: no stack.
    if (code.steps.size() == 1) {
        if (code.steps[0].op == TFormulaCode::PushConst) return code.steps[0].value;
        if (code.steps[0].op == TFormulaCode::PushOperand) return operandValue;
    }
    // The top of the stack stays in `top`; a push saves the one before it.
    constexpr int32_t InlineDepth = 17;
    uint32_t inlineStack[InlineDepth];
    std::vector<uint32_t> deepStack;
    uint32_t* saved = inlineStack;
    if (code.depth > InlineDepth) {
        deepStack.resize(static_cast<size_t>(code.depth));
        saved = deepStack.data();
    }
    uint32_t top = 0;  // an empty formula reads 0
    int32_t count = 0;
    for (const TFormulaCode::Step& step : code.steps) {
        switch (step.op) {
            case TFormulaCode::PushConst:
                saved[count++] = top;
                top = static_cast<uint32_t>(step.value);
                break;
            case TFormulaCode::PushOperand:
                saved[count++] = top;
                top = static_cast<uint32_t>(operandValue);
                break;
            case TFormulaCode::PushLoc:
                saved[count++] = top;
                top = static_cast<uint32_t>(location);
                break;
            case TFormulaCode::Neg: top = 0u - top; break;
            case TFormulaCode::Not: top = ~top; break;
            default:
                top = step.immediate ? Apply(step.op, top, static_cast<uint32_t>(step.value))
                                     : Apply(step.op, saved[--count], top);
                break;
        }
    }
    return static_cast<int32_t>(top);
}

int32_t RunFormula(Context& ctx, const TFormulaCode& code, int32_t operandValue) {
    for (const std::string& message : code.errors) ReportError(ctx, message);
    if (code.readsLocation) ++ctx.isa.FormulaLocationReads;
    return EvaluateSteps(code, operandValue, ctx.layout.LocCounter);
}

void EvalFieldFormula(Context& ctx) {
    const TFormulaCode code = CompileFormula(ctx.isa.FormulaText);
    ctx.isa.FormulaResult = RunFormula(ctx, code, ctx.isa.OperandValue);
    ctx.isa.FormulaText = code.rest;
    ctx.isa.FormulaChar = code.lastChar;
}

}  // namespace vantor
