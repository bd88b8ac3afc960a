// Placeholder bodies until pass two and the debug records land; delete each as it is implemented.
#include "asm/PassTwo.h"
#include "common/Context.h"
#include "debug/DebugRecords.h"

namespace vantor {

void PassTwo(Context&) {}
void StartDebugPass(Context&) {}
void ExecEntry(Context&, TStatement&) {}
void DeviceEntry(Context&, TStatement&) {}
void BranchLine(Context&, TStatement&) {}
void DebugDirective(Context&, TStatement&) {}
void TSymbTable::CopyString(int pAtPos, const std::string& pString) {
    for (size_t i = 0; i < pString.size() && pAtPos + i < AuxData.size(); ++i)
        AuxData[pAtPos + i] = static_cast<uint8_t>(pString[i]);
}

}  // namespace vantor
