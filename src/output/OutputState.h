#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

struct HexState {
    std::string HexRecord = "000000";
    int32_t HexCount = 0;
    int32_t HexSum = 0;
    int32_t HexRecStart = 0;
    int32_t HexSegment = 0;
    uint32_t FlashCount = 0;
    uint16_t FlashSum = 0;
    uint32_t BootCount = 0;
    uint16_t BootSum = 0;
};

struct OutputState {
    static constexpr int32_t ImageCapacity = 0x90000;  // 589,824 bytes
    std::vector<uint8_t> ImageBuffer;  // grown on demand up to ImageCapacity
    int32_t ImageLen = 0;
    bool InBootPhase = false;
    int32_t BootBlockEnd = 0;
    int32_t CurAddr = 0;
    uint8_t LastByte = 0;
    int32_t TrapLines = 0;
};

}  // namespace vantor
