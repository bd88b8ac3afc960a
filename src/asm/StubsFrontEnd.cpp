// Placeholder bodies until the front end lands; delete each as it is implemented.
#include "asm/Labels.h"
#include "asm/PassOne.h"
#include "common/Context.h"

namespace vantor {

void ReadSourceLines(Context&) {}
void DefineLabel(Context&) {}

}  // namespace vantor
