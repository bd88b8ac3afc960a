#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

using TAuxData = std::array<uint8_t, 18>;

// One COFF symbol entry with room for one auxiliary entry.
struct TSymbTable {
    std::string sName;
    int32_t sOffset = 0;
    int32_t Val = 0;
    int16_t SectNr = 0;
    uint16_t SymType = 0;
    uint8_t StorClass = 0;
    uint8_t AuxEnt = 0;
    TAuxData AuxData{};
    void CopyString(int pAtPos, const std::string& pString);
};

struct TLineNumber {
    int32_t LineAddr = 0;
    uint16_t LineNum = 0;
};

struct DebugState {
    static constexpr int FunctionSymbolCapacity = 4000;
    static constexpr int DataSymbolCapacity = 4000;
    static constexpr int LineNumberCapacity = 32000;
    static constexpr int StringTableCapacity = 20000;

    std::vector<std::string> DebugLines;  // the ".u" file

    // COFF debug tables, indexed from 1 (element 0 unused); grown as filled,
    // bounded by the capacities above.
    std::vector<TSymbTable> FunctionSymbols{1};
    uint16_t FunctionSymbolCount = 0;
    std::vector<TSymbTable> DataSymbols{1};
    uint16_t DataSymbolCount = 0;
    std::vector<TLineNumber> LineNumbers{1};
    uint16_t LineNumberCount = 0;
    // The COFF string table by offset: bytes 0-3 stand for the length field,
    // the names follow from offset 4, each with its closing 0 byte.
    std::vector<uint8_t> StringTable;
    int32_t StringTableLen = 4;
    // A table's bound was reported (once per run); later entries are dropped.
    bool FunctionSymbolsFull = false, DataSymbolsFull = false, LineNumbersFull = false,
         StringTableFull = false;

    // Pass-two debug state
    bool EntrySeen = false, EntryUnitSeen = false, EntryMainSeen = false, EntryBootSeen = false;
    int32_t EntryUnit = 0, EntryMain = 0, EntryBoot = 0;
    int32_t EntryPoint = 0;  // LocCounter at the first ".ENTRY" (object file's optional header)
    std::string PendingFunc;
    int32_t FuncEntry = 0;
    bool InFuncHead = false;
    uint16_t FuncLines = 0;
    uint16_t FuncBaseLine = 0;
    int32_t EndIndex = 0;
    int32_t ExecCount = 0;
};

}  // namespace vantor
