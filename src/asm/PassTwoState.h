#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "asm/Statement.h"
#include "common/RegionArray.h"
#include "isa/EncodingCache.h"

namespace vantor {

// One memory section (the object file writes one header per section).
struct TSectHead {
    std::string sName;
    int32_t PSectAdr = 0;
    int32_t VSectAdr = 0;
    int32_t SectSize = 0;
    int32_t RawData = 0;
    int32_t FPRelEntry = 0;
    int32_t FPLineEntry = 0;
    uint16_t RelEntries = 0;
    uint16_t LineEntries = 0;
    uint16_t Flags = 0;
    uint8_t resrv = 0;
    uint8_t MemPage = 0;
};

// What encoding an instruction did to the record and the context, as the last
// settling walk saw it; RecordNumber (the record's index in the statement
// table) is 0 when the final walk must encode again. Kept small (one per
// label-dependent instruction): an encoding whose numbers do not fit these
// fields is not kept.
struct TSettledEncoding {
    TCachedEncoding Encoding;
    int32_t RecordNumber = 0;
    int32_t Address = 0;
    uint8_t LookupFailures = 0, LocationReads = 0, FormulaLocationReads = 0, OperandEvaluations = 0;
    bool AddrUsed = false;
};

struct PassTwoState {
    static constexpr int SectionCapacity = 100;

    PassTwoState() {
        SectionTable[1].sName = ".bss";
        SectionTable[1].Flags = 0x80;
        for (int i = 2; i <= SectionCapacity; ++i) SectionTable[i].RawData = 48;
    }

    std::array<TSectHead, SectionCapacity + 1> SectionTable{};  // [0] unused
    uint8_t SectionCount = 1;
    int32_t PrevAddress = 0;
    bool FlashCheckSeen = false;
    bool FlashCheckBSeen = false;
    bool SectionTableFull = false;  // a section beyond the table was reported
    // One per instruction that the last settling walk encoded, in walk order:
    // the final walk takes them in step and keeps those whose inputs still
    // stand (emptied as soon as a record that encodings read has changed).
    // At most one per record, in place: the list never copies itself as it
    // grows, and its memory is backed in steps rather than a fault per page.
    TRegionArray<TSettledEncoding> Settled{TStatementTable::Capacity + 1};
    size_t SettledTaken = 0;
};

}  // namespace vantor
