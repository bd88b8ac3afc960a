#pragma once

#include <cstdint>
#include <vector>

#include "debug/DebugState.h"

namespace vantor {

struct CoffState {
    int32_t TimeStamp = 0;  // computed once per run from the local time
    std::vector<TSymbTable> SectionSymbols{1};  // indexed from 1
    uint16_t SectionSymbolCount = 0;
};

}  // namespace vantor
