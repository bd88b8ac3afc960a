#pragma once

#include <cstdint>
#include <vector>

#include "debug/DebugState.h"

namespace vantor {

// Fixed sizes of the object file's records.
constexpr int32_t CoffFileHeaderSize = 20;
constexpr int32_t CoffOptHeaderSize = 28;
constexpr int32_t CoffSectionHeaderSize = 40;
constexpr int32_t CoffSymbolSize = 18;  // a symbol entry, and an auxiliary entry
constexpr int32_t CoffLineSize = 6;

struct TCoffFileHeader {
    uint16_t Magic = 0x0A12;
    uint16_t SectionCount = 1;
    int32_t SymbolTablePos = 0;
    int32_t SymbolCount = 0;  // auxiliary entries included
    uint16_t OptHeaderSize = CoffOptHeaderSize;
    uint16_t Flags = 0x0213;
};

struct TCoffOptHeader {
    uint16_t Magic = 0x0108;
    uint16_t Version = 500;
    int32_t TextSize = 0;
    int32_t DataSize = 0;
    int32_t BssSize = 0;
    int32_t EntryPoint = 0;
    int32_t TextStart = 0;
    int32_t DataStart = 0;
};

struct CoffState {
    int32_t TimeStamp = 0;  // the file header's time stamp, computed once per run from the local time
    TCoffFileHeader FileHeader;
    TCoffOptHeader OptHeader;
    int32_t LineTablePos = 0;  // file position of the line-number table
    std::vector<TSymbTable> SectionSymbols{1};  // indexed from 1
    uint16_t SectionSymbolCount = 0;
    // Section names too long for a symbol's name field; they follow the debug
    // names in the written string table.
    std::vector<uint8_t> SectionNames;
};

}  // namespace vantor
