// Placeholder bodies until the output subsystem lands; delete each as it is implemented.
#include "common/Context.h"
#include "debug/Coff.h"
#include "output/HexWriter.h"
#include "output/MemoryMap.h"
#include "output/OutputPass.h"

namespace vantor {

bool WriteHexByte(Context&, int32_t, uint8_t) { return false; }
void FinishHexFile(Context&) {}
void WriteImage(Context&) {}
std::string TrimBlanks(std::string s) { return s; }
std::string FirstName(const std::string& list) { return list; }
void WriteMemoryMap(Context&) {}
void FinishSections(Context&) {}
void WriteObjectFile(Context&) {}

}  // namespace vantor
