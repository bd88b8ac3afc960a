// Writing the object file: headers, raw data, line numbers, symbols, names.
#include <algorithm>
#include <vector>

#include "common/Context.h"
#include "common/OutFile.h"
#include "common/RegionArray.h"
#include "debug/Coff.h"
#include "debug/CoffBytes.h"
#include "debug/DebugTables.h"

namespace vantor {

namespace {

// Entries in use of a table indexed from 1, never more than it holds.
template <typename T>
int InUse(const std::vector<T>& table, int count) {
    return std::clamp(count, 0, static_cast<int>(table.size()) - 1);
}

int32_t StringTableStart(const Context& ctx) { return std::max<int32_t>(ctx.dbg.StringTableLen, 4); }

// One section symbol per section. A name longer than a symbol's 8-byte field
// goes whole into the string table (the section header keeps its first 8).
void BuildSectionSymbols(Context& ctx, int n) {
    CoffState& coff = ctx.coff;
    coff.SectionSymbols.assign(1, TSymbTable{});
    coff.SectionSymbolCount = 0;
    coff.SectionNames.clear();
    for (int s = 1; s <= n; ++s) {
        const TSectHead& sect = ctx.pass2.SectionTable[s];
        TSymbTable sym;
        if (sect.sName.size() <= 8) {
            sym.sName = sect.sName;
        } else {
            sym.sOffset = StringTableStart(ctx) + static_cast<int32_t>(coff.SectionNames.size());
            coff.SectionNames.insert(coff.SectionNames.end(), sect.sName.begin(), sect.sName.end());
            coff.SectionNames.push_back(0);
        }
        sym.Val = sect.PSectAdr;
        sym.SectNr = static_cast<int16_t>(s);
        sym.StorClass = 3;  // static
        sym.AuxEnt = 1;
        PutAux32(sym.AuxData, 0, static_cast<uint32_t>(sect.SectSize));
        PutAux16(sym.AuxData, 6, sect.LineEntries);
        coff.SectionSymbols.push_back(sym);
        ++coff.SectionSymbolCount;
    }
}

template <typename Visit>
void ForEachSymbol(const Context& ctx, Visit visit) {
    const auto visitTable = [&](const std::vector<TSymbTable>& table, int count) {
        for (int i = 1; i <= InUse(table, count); ++i) visit(table[i]);
    };
    visitTable(ctx.dbg.FunctionSymbols, ctx.dbg.FunctionSymbolCount);
    visitTable(ctx.coff.SectionSymbols, ctx.coff.SectionSymbolCount);
    visitTable(ctx.dbg.DataSymbols, ctx.dbg.DataSymbolCount);
}

void PutFileHeader(CoffBytes& out, const Context& ctx) {
    const TCoffFileHeader& h = ctx.coff.FileHeader;
    out.U16(h.Magic);
    out.U16(h.SectionCount);
    out.U32(static_cast<uint32_t>(ctx.coff.TimeStamp));
    out.U32(static_cast<uint32_t>(h.SymbolTablePos));
    out.U32(static_cast<uint32_t>(h.SymbolCount));
    out.U16(h.OptHeaderSize);
    out.U16(h.Flags);
}

void PutOptHeader(CoffBytes& out, const TCoffOptHeader& h) {
    out.U16(h.Magic);
    out.U16(h.Version);
    for (int32_t v : {h.TextSize, h.DataSize, h.BssSize, h.EntryPoint, h.TextStart, h.DataStart})
        out.U32(static_cast<uint32_t>(v));
}

void PutSectionHeader(CoffBytes& out, const TSectHead& s) {
    out.Name8(s.sName);
    for (int32_t v : {s.PSectAdr, s.VSectAdr, s.SectSize, s.RawData, s.FPRelEntry, s.FPLineEntry})
        out.U32(static_cast<uint32_t>(v));
    out.U16(s.RelEntries);
    out.U16(s.LineEntries);
    out.U16(s.Flags);
    out.U8(s.resrv);
    out.U8(s.MemPage);
}

void PutSymbol(CoffBytes& out, const TSymbTable& s) {
    if (!s.sName.empty()) {
        out.Name8(s.sName);
    } else {
        out.U32(0);
        out.U32(static_cast<uint32_t>(s.sOffset));
    }
    out.U32(static_cast<uint32_t>(s.Val));
    out.U16(static_cast<uint16_t>(s.SectNr));
    out.U16(s.SymType);
    out.U8(s.StorClass);
    out.U8(s.AuxEnt);
    if (s.AuxEnt == 1)
        for (uint8_t b : s.AuxData) out.U8(b);
}

// Everything before the raw data: the file, optional and section headers.
CoffBytes HeaderBytes(const Context& ctx) {
    CoffBytes out;
    PutFileHeader(out, ctx);
    PutOptHeader(out, ctx.coff.OptHeader);
    for (int s = 1; s <= ctx.coff.FileHeader.SectionCount; ++s) PutSectionHeader(out, ctx.pass2.SectionTable[s]);
    return out;
}

// Everything after the raw data that the image buffer holds: zero bytes for an
// image shorter than its length, then line numbers, symbols and names.
CoffBytes TrailerBytes(const Context& ctx, size_t imageHeld, size_t imageLength) {
    CoffBytes out;
    out.Range(ctx.out.ImageBuffer, imageHeld, imageLength);
    const auto& lines = ctx.dbg.LineNumbers;
    for (int i = 1; i <= InUse(lines, ctx.dbg.LineNumberCount); ++i) {
        out.U32(static_cast<uint32_t>(lines[i].LineAddr));
        out.U16(lines[i].LineNum);
    }
    ForEachSymbol(ctx, [&](const TSymbTable& s) { PutSymbol(out, s); });

    const int32_t debugNamesEnd = StringTableStart(ctx);
    const size_t stringTableLen = static_cast<size_t>(debugNamesEnd) + ctx.coff.SectionNames.size();
    if (stringTableLen > 4) {
        out.U32(static_cast<uint32_t>(stringTableLen));
        out.Range(ctx.dbg.StringTable, 4, static_cast<size_t>(debugNamesEnd));
        out.Range(ctx.coff.SectionNames, 0, ctx.coff.SectionNames.size());
    }
    return out;
}

// The file goes out in one block. The pieces are made first, so the block is
// allocated once at its exact size and the image copied into it once.
void WriteObjectBytes(const Context& ctx, OutFile& file) {
    const auto& image = ctx.out.ImageBuffer;
    const size_t imageLength = static_cast<size_t>(std::max<int32_t>(ctx.out.ImageLen, 0));
    const size_t imageHeld = std::min(imageLength, image.size());
    const CoffBytes headBytes = HeaderBytes(ctx), tailBytes = TrailerBytes(ctx, imageHeld, imageLength);
    const std::vector<uint8_t>& head = headBytes.Data();
    const std::vector<uint8_t>& tail = tailBytes.Data();
    const size_t size = head.size() + imageHeld + tail.size();
    TRegionBytes bytes;  // a large file's in a region of its own
    bytes.reserve(size);
    // Filled whole right away: one call backs the region instead of a fault per page.
    if (size >= kRegionWorthBytes) PrefaultRegion(bytes.data(), 0, size);
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), image.begin(), image.begin() + static_cast<std::ptrdiff_t>(imageHeld));
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    file.Write(bytes.data(), bytes.size());
}

}  // namespace

void WriteObjectFile(Context& ctx) {
    const int n = ctx.coff.FileHeader.SectionCount;
    BuildSectionSymbols(ctx, n);

    TCoffFileHeader& h = ctx.coff.FileHeader;
    h.SymbolTablePos = ctx.coff.LineTablePos + CoffLineSize * InUse(ctx.dbg.LineNumbers, ctx.dbg.LineNumberCount);
    h.SymbolCount = 0;
    ForEachSymbol(ctx, [&](const TSymbTable& s) { h.SymbolCount += s.AuxEnt == 1 ? 2 : 1; });

    OutFile& file = ctx.app.ObjFile;
    if (!file.IsOpen()) return;
    WriteObjectBytes(ctx, file);
    file.Close();
}

}  // namespace vantor
