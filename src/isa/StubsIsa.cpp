// Placeholder bodies until the instruction set lands; delete each as it is implemented.
#include "common/Context.h"
#include "isa/Encoder.h"

namespace vantor {

bool EncodeInstruction(Context&, int64_t&, int32_t&, int32_t&, int32_t) { return false; }
bool EncodeStatement(Context&, TStatement&) { return false; }

}  // namespace vantor
