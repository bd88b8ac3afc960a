#pragma once

namespace vantor {

struct Context;

// Evaluates ctx.isa.FormulaText with ctx.isa.OperandValue into ctx.isa.FormulaResult.
void EvalFieldFormula(Context& ctx);

}  // namespace vantor
