// Placeholder bodies until the instruction set lands; delete each as it is implemented.
#include "common/Context.h"
#include "isa/Encoder.h"
#include "isa/FieldFormula.h"
#include "isa/InstrTable.h"

namespace vantor {

int FindMnemonic(const Context&, const char*, int) { return 0; }
int FindPattern(int, int) { return 0; }
int FindField(int, int) { return 0; }
bool EncodeInstruction(Context&, int64_t&, int32_t&, int32_t&, int32_t) { return false; }
bool EncodeStatement(Context&, TStatement&) { return false; }
void EvalFieldFormula(Context&) {}

}  // namespace vantor
