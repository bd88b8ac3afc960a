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
        bool immediate;  // a binary step whose right operand is `value`, not a pushed one
        int32_t value;   // PushConst, and immediate steps
    };
    std::vector<Step> steps;
    std::vector<std::string> errors;  // error lines, in the order the text meets them
    int32_t depth = 0;                // stack entries the steps need
    bool readsOperand = false;        // a step pushes #
    bool readsLocation = false;       // a step pushes $
    std::string rest;                 // text the grammar did not consume
    char lastChar = ';';              // look-ahead character when parsing stopped
};

TFormulaCode CompileFormula(const std::string& text);
// The value of the steps with # = operandValue and $ = location; reports nothing.
int32_t EvaluateSteps(const TFormulaCode& code, int32_t operandValue, int32_t location);
// Reports the code's errors, then evaluates it with # = operandValue and $ = LocCounter
// (a code that reads $ counts in ctx.isa.FormulaLocationReads).
int32_t RunFormula(Context& ctx, const TFormulaCode& code, int32_t operandValue);

// Evaluates ctx.isa.FormulaText with ctx.isa.OperandValue into ctx.isa.FormulaResult;
// FormulaText keeps what the grammar did not consume.
void EvalFieldFormula(Context& ctx);

}  // namespace vantor
