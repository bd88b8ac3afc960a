#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct ScannerState {
    std::string LineText;
    int32_t LinePos = 1;  // 1-based
    int32_t LineLen = 0;
    int32_t LineNo = 0;
    bool EndSeen = false;
    bool InPassTwo = false;
};

}  // namespace vantor
