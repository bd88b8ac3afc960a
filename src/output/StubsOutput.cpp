// Placeholder bodies until the output subsystem lands; delete each as it is implemented.
#include "common/Context.h"
#include "debug/Coff.h"
#include "output/HexWriter.h"
#include "output/MemoryMap.h"
#include "output/OutputPass.h"

namespace vantor {

void WriteMemoryMap(Context&) {}

}  // namespace vantor
