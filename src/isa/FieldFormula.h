#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

struct Context;

// A field formula parsed once into postfix steps. Parsing depends on the text
// alone, so the error lines a text produces are known before any value is:
// running the steps gives exactly what reading the text again would.
struct TFormulaCode {
    enum Op : uint8_t { PushConst, PushOperand, PushLoc, Neg, Not, Add, Sub, Mul, Div, Shl, Shr, And, Or, Xor };
    struct Step {
        Op op;
        int32_t value;  // PushConst only
    };
    std::vector<Step> steps;
    std::vector<std::string> errors;  // error lines, in the order the text meets them
    int32_t depth = 0;                // stack entries the steps need
    std::string rest;                 // text the grammar did not consume
    char lastChar = ';';              // look-ahead character when parsing stopped
};

TFormulaCode CompileFormula(const std::string& text);
// Reports the code's errors, then evaluates it with # = operandValue and $ = LocCounter.
int32_t RunFormula(Context& ctx, const TFormulaCode& code, int32_t operandValue);

// Evaluates ctx.isa.FormulaText with ctx.isa.OperandValue into ctx.isa.FormulaResult;
// FormulaText keeps what the grammar did not consume.
void EvalFieldFormula(Context& ctx);

}  // namespace vantor
