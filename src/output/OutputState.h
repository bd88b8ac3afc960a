#pragma once

#include <cstdint>
#include <vector>

#include "common/RegionArray.h"

namespace vantor {

struct HexState {
    static constexpr int RecordCapacity = 16;
    // Extended segment address records reach 1 MiB; nothing above can be addressed.
    static constexpr int32_t AddressLimit = 0x100000;
    // The data record being built: its bytes, written out as text when it ends.
    uint8_t HexBytes[RecordCapacity] = {};
    bool HexRecordStarted = false;  // no record since the reset: the next start writes nothing
    int32_t HexCount = 0;
    int32_t HexRecStart = 0;
    int32_t HexSegment = 0;
    uint32_t FlashCount = 0;
    uint16_t FlashSum = 0;
    uint32_t BootCount = 0;
    uint16_t BootSum = 0;
    bool HexRangeReported = false;  // a byte at or above 1 MiB was refused (reported once)
};

struct OutputState {
    static constexpr int32_t ImageCapacity = 0x90000;  // 589,824 bytes
    // Grown on demand up to ImageCapacity; always holds at least ImageLen bytes,
    // so the first ImageLen bytes can be written out as they stand.
    TRegionBytes ImageBuffer;
    int32_t ImageLen = 0;
    bool ImageFullReported = false;  // a byte beyond ImageCapacity was refused (reported once)
    bool InBootPhase = false;
    int32_t BootBlockEnd = 0;
    int32_t CurAddr = 0;
    uint8_t LastByte = 0;
    int32_t TrapLines = 0;  // trap-file countdown: 0 before, >0 copying, -1 copy complete
};

}  // namespace vantor
