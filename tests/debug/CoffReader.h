/*
 * Decodes an object file held in memory into public tables while the object is constructed, then
 * answers lookups from those tables and the kept bytes. The file header is read first, because its
 * sizes and positions locate the section headers, the symbols and the string table. Numbers are
 * put together from single bytes, low byte first, so neither the host's byte order nor alignment
 * matters. Reading past the end throws std::out_of_range, so a truncated file fails the test
 * instead of yielding made-up values.
 */
#pragma once

// A small reader of the object file, following the published COFF layout, so
// that tests check what a debugger would read rather than the writer's state.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor::coffreader {

struct FileHeader {
    uint16_t Magic, SectionCount;
    int32_t TimeStamp, SymbolTablePos, SymbolCount;
    uint16_t OptHeaderSize, Flags;
};

struct OptHeader {
    uint16_t Magic, Version;
    int32_t TextSize, DataSize, BssSize, EntryPoint, TextStart, DataStart;
};

struct Section {
    std::string Name;
    int32_t PAddr, VAddr, Size, RawData, RelPos, LinePos;
    uint16_t RelCount, LineCount, Flags;
    uint8_t Reserved, Page;
};

struct Line {
    int32_t Addr;
    uint16_t Num;
};

struct Symbol {
    int Index;             // position in the symbol table, auxiliary entries counted
    std::string Name;      // resolved through the string table where needed
    bool LongName;         // the name stands in the string table
    int32_t Value;
    int16_t SectNr;
    uint16_t Type;
    uint8_t StorClass, AuxCount;
    // Raw bytes of the first auxiliary entry, all zero when AuxCount is 0; further ones are
    // skipped and not kept.
    std::array<uint8_t, 18> Aux;
};

class CoffFile {
public:
    explicit CoffFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
        File = {U16(0), U16(2), I32(4), I32(8), I32(12), U16(16), U16(18)};
        Opt = {U16(20), U16(22), I32(24), I32(28), I32(32), I32(36), I32(40), I32(44)};
        // Section headers follow the 20-byte file header and the optional header, so an optional
        // header of 28 bytes puts the first one at 48. Each takes 40 bytes.
        size_t pos = 20 + File.OptHeaderSize;
        for (int s = 0; s < File.SectionCount; ++s, pos += 40)
            Sections.push_back({Name8(pos), I32(pos + 8), I32(pos + 12), I32(pos + 16), I32(pos + 20),
                                I32(pos + 24), I32(pos + 28), U16(pos + 32), U16(pos + 34), U16(pos + 36),
                                At(pos + 38), At(pos + 39)});
        // SymbolCount includes auxiliary entries, which are also 18 bytes long. A symbol table at
        // 1000 with 5 entries therefore puts the string table at 1090.
        StringTablePos = static_cast<size_t>(File.SymbolTablePos) + 18u * static_cast<size_t>(File.SymbolCount);
        StringTableLen = StringTablePos < bytes_.size() ? I32(StringTablePos) : 0;
        for (int i = 0; i < File.SymbolCount; ++i) {
            const size_t at = static_cast<size_t>(File.SymbolTablePos) + 18u * static_cast<size_t>(i);
            // Four zero bytes at the start mark a long name, and the next four then hold its
            // string table offset. Otherwise the same eight bytes are the name itself.
            Symbol sym{i, "", I32(at) == 0, I32(at + 8), static_cast<int16_t>(U16(at + 12)), U16(at + 14),
                       At(at + 16), At(at + 17), {}};
            sym.Name = sym.LongName ? String(I32(at + 4)) : Name8(at);
            // Stepping over the auxiliary entries keeps Index equal to the table position: after a
            // symbol at 3 with one auxiliary entry, the next has Index 5. The offset in at was
            // computed before and still points to this symbol.
            for (int a = 0; a < sym.AuxCount; ++a) ++i;
            if (sym.AuxCount > 0)
                for (size_t b = 0; b < 18; ++b) sym.Aux[b] = At(at + 18 + b);
            Symbols.push_back(sym);
        }
    }

    static CoffFile FromPath(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path);
        return CoffFile(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }

    // Searches by table position, not by place in Symbols, since the two differ once auxiliary
    // entries occur. The index of an auxiliary entry matches nothing and throws.
    const Symbol& SymbolAt(int index) const {
        for (const Symbol& s : Symbols)
            if (s.Index == index) return s;
        throw std::out_of_range("no symbol at index " + std::to_string(index));
    }
    // Each record takes 6 bytes, a 4-byte address and a 2-byte line number; pos is an offset from
    // the start of the file.
    std::vector<Line> Lines(int32_t pos, int count) const {
        std::vector<Line> lines;
        for (int i = 0; i < count; ++i) lines.push_back({I32(pos + 6 * i), U16(pos + 6 * i + 4)});
        return lines;
    }
    std::vector<uint8_t> Bytes(size_t pos, size_t count) const {
        if (pos + count > bytes_.size()) throw std::out_of_range("bytes beyond the file");
        return {bytes_.begin() + static_cast<long>(pos), bytes_.begin() + static_cast<long>(pos + count)};
    }
    // A zero-terminated name of the string table, by its offset from the table's start.
    std::string String(int32_t offset) const {
        // The first 4 bytes of the table hold its length, so no name can start before offset 4.
        if (offset < 4 || offset >= StringTableLen) throw std::out_of_range("string offset outside the table");
        std::string s;
        for (size_t p = StringTablePos + static_cast<size_t>(offset); At(p) != 0; ++p) s += static_cast<char>(At(p));
        return s;
    }
    // Reads a little-endian field of up to 4 bytes, from its highest byte down: bytes 34 12 in hex
    // give 0x1234. The caller must keep pos + width within 18, because the array access is
    // unchecked.
    static uint32_t Aux(const Symbol& s, size_t pos, size_t width) {
        uint32_t v = 0;
        for (size_t i = width; i-- > 0;) v = (v << 8) | s.Aux[pos + i];
        return v;
    }
    size_t Size() const { return bytes_.size(); }

    FileHeader File{};
    OptHeader Opt{};
    std::vector<Section> Sections;
    std::vector<Symbol> Symbols;  // entries only; their auxiliary entries are in Aux
    size_t StringTablePos = 0;
    int32_t StringTableLen = 0;   // 0 when the file has no string table

private:
    uint8_t At(size_t pos) const {
        if (pos >= bytes_.size()) throw std::out_of_range("read beyond the file at " + std::to_string(pos));
        return bytes_[pos];
    }
    uint16_t U16(size_t pos) const { return static_cast<uint16_t>(At(pos) | At(pos + 1) << 8); }
    // The high half is made unsigned before the shift, so a set top bit does not overflow a signed
    // int.
    int32_t I32(size_t pos) const { return static_cast<int32_t>(U16(pos) | static_cast<uint32_t>(U16(pos + 2)) << 16); }
    // A name of exactly 8 characters has no terminating zero, so the count must also end the loop.
    std::string Name8(size_t pos) const {
        std::string s;
        for (size_t i = 0; i < 8 && At(pos + i) != 0; ++i) s += static_cast<char>(At(pos + i));
        return s;
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace vantor::coffreader
