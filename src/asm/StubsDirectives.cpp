// Placeholder bodies until the directives land; delete each as it is implemented.
#include "asm/Directives.h"
#include "asm/PassOne.h"
#include "common/Context.h"

namespace vantor {

void ProcessStatement(Context&) {}
void AssignAddresses(Context&) {}

}  // namespace vantor
