// Completing the section table and the headers once the image is known.
#include <algorithm>

#include "common/Context.h"
#include "debug/Coff.h"
#include "debug/CoffBytes.h"
#include "debug/DebugTables.h"

namespace vantor {

namespace {

int SectionsInUse(const Context& ctx) {
    return std::clamp<int>(ctx.pass2.SectionCount, 1, PassTwoState::SectionCapacity);
}

// The last section holds the image bytes that the sections before it do not.
// A size below zero (an image shorter than the sections claim) is written as 0.
int32_t LastSectionSize(const Context& ctx, int n) {
    int64_t size = ctx.out.ImageLen;
    if (n > 2) {
        for (int k = 2; k < n; ++k) size -= ctx.pass2.SectionTable[k].SectSize;
        size -= static_cast<int32_t>(static_cast<uint32_t>(ctx.layout.RomStart));
    }
    return static_cast<int32_t>(std::max<int64_t>(size, 0));
}

// The sections' bytes follow the headers one after the other, in section order.
// ".bss" carries the image only when it is the one section there is.
void PlaceRawData(Context& ctx, int n, int32_t headerBytes) {
    auto& sect = ctx.pass2.SectionTable;
    int64_t pos = headerBytes;
    for (int k = 2; k <= n; ++k) {
        sect[k].RawData = static_cast<int32_t>(pos);
        pos += sect[k].SectSize;
    }
    if (n == 1 && sect[1].SectSize > 0) sect[1].RawData = headerBytes;
}

// Turns each function's line-number offset into a file position and gives
// each section the count and the position of its functions' line numbers.
void PlaceLineNumbers(Context& ctx, int n) {
    auto& syms = ctx.dbg.FunctionSymbols;
    const int count = std::min<int>(ctx.dbg.FunctionSymbolCount, static_cast<int>(syms.size()) - 1);
    int lastSect = 0;  // no section: every function's section is 1 or above
    for (int f = 1; f <= count; ++f) {
        TSymbTable& fn = syms[f];
        if ((fn.SymType & 0x30) != 0x20) continue;
        const uint32_t linePos = AuxGet(fn.AuxData, 8, 4) + static_cast<uint32_t>(ctx.coff.LineTablePos);
        PutAux32(fn.AuxData, 8, linePos);
        // The function's own entry (its symbol index) comes before its lines,
        // so it counts as one of the section's line-number entries.
        uint32_t entries = 1;
        if (f < count && syms[f + 1].sName == ".bf") entries += AuxGet(syms[f + 1].AuxData, 6, 2);
        if (fn.SectNr >= 1 && fn.SectNr <= n) {
            TSectHead& sect = ctx.pass2.SectionTable[fn.SectNr];
            sect.LineEntries = static_cast<uint16_t>(sect.LineEntries + entries);
            if (fn.SectNr != lastSect) sect.FPLineEntry = static_cast<int32_t>(linePos);
        }
        lastSect = fn.SectNr;
    }
}

}  // namespace

void FinishSections(Context& ctx) {
    const int n = SectionsInUse(ctx);
    auto& sect = ctx.pass2.SectionTable;
    TSectHead& last = sect[n];
    last.Flags = 0x40;  // the last section is a data section
    if (!ctx.pass2.FlashCheckSeen) last.SectSize = LastSectionSize(ctx, n);

    const int32_t headerBytes = CoffFileHeaderSize + CoffOptHeaderSize + CoffSectionHeaderSize * n;
    PlaceRawData(ctx, n, headerBytes);

    TCoffOptHeader& opt = ctx.coff.OptHeader;
    opt.TextSize = sect[2].SectSize;
    opt.DataSize = last.SectSize;
    opt.DataStart = last.PSectAdr;
    opt.EntryPoint = ctx.dbg.EntryPoint;
    opt.TextStart = ctx.layout.ResetAddress;
    ctx.coff.FileHeader.SectionCount = static_cast<uint16_t>(n);

    ctx.coff.LineTablePos = headerBytes + ctx.out.ImageLen;
    PlaceLineNumbers(ctx, n);
}

}  // namespace vantor
