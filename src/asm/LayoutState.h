#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Location counter and the layout and device variables that the directives
// set and the later passes read.
struct LayoutState {
    int32_t LocCounter = 0;
    bool ByteMode = false;
    int64_t RomEnd = 0;
    int64_t RomStart = 0;
    int64_t AppendLimit = 0;
    bool LargeModel = false;
    uint8_t MemoryModel = 0;
    bool XmegaMode = false;
    bool UpdiMode = false;
    bool BootApp = false;
    int32_t BootStart = 0;
    int32_t PhaseSave = 0;
    bool InPhase = false;
    int32_t CodeEnd = 0;
    int32_t EndBoot = 0;
    int32_t FlashCheckEnd = 0;
    bool FlashCheckAuto = false;
    int32_t VectTab = 0, VectTabe = 0, VectTab_B = 0, VectTabe_B = 0;
    int32_t TrapTab = 0;
    int32_t TrapCount = 0;
    int32_t RomConstStart = 0;
    std::string UnitName;
    int32_t ResetAddress = 0;  // ".RESET": text start of the object file's optional header
};

}  // namespace vantor
