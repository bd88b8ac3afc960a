// The object file of a whole run, read back with the test reader.
#include <gtest/gtest.h>

#include "debug/CoffReader.h"
#include "e2e/RunTool.h"

namespace vantor {
namespace {

using coffreader::CoffFile;

TEST(CoffRun, ObjectFileOfAProgramWithFunctionsAndSections) {
    const test::ToolResult r = test::RunTool("coff/program.asm");
    ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
    const std::string obj = r.Out(".obj");
    const CoffFile file(std::vector<uint8_t>(obj.begin(), obj.end()));

    EXPECT_EQ(file.File.Magic, 0x0A12);
    EXPECT_EQ(file.File.Flags, 0x0213);
    ASSERT_EQ(file.File.SectionCount, 4);
    // The file begins with a 20-byte file header, a 28-byte optional header and four 40-byte
    // section headers, so the raw data starts at 208. The 16 image bytes follow, which puts the
    // line table at 224, and its seven 6-byte entries put the symbol table at 266.
    constexpr int32_t headers = 20 + 28 + 4 * 40, lineTable = headers + 16;
    EXPECT_EQ(file.File.SymbolTablePos, lineTable + 7 * 6);
    EXPECT_EQ(file.File.SymbolCount, 26);  // 7 function entries, 4 sections, 2 data symbols, each with aux

    struct Expected {
        const char* name;
        int32_t addr, size, raw, linePos;
        uint16_t lines, flags;
    };
    // Raw positions follow the image, not the addresses: the sections start at 0, 0x10 and 0x40
    // but lie at 208, 210 and 220 without the gaps between them. Their sizes 2, 0xA and 4 add up
    // to the 16 bytes of the ".x" file.
    const Expected sections[] = {{".bss", 0, 0, 0, 0, 0, 0x80},
                                 {"ORG1", 0, 2, headers, 0, 0, 0x20},
                                 {"MAINCODE", 0x10, 0xA, headers + 2, lineTable, 4 + 3, 0x20},
                                 {"TABLE", 0x40, 4, headers + 0xC, 0, 0, 0x40}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sections[i].name);
        const auto& s = file.Sections[i];
        EXPECT_EQ(s.Name, sections[i].name);
        EXPECT_EQ(s.PAddr, sections[i].addr);
        EXPECT_EQ(s.Size, sections[i].size);
        EXPECT_EQ(s.RawData, sections[i].raw);
        EXPECT_EQ(s.LinePos, sections[i].linePos);
        EXPECT_EQ(s.LineCount, sections[i].lines);
        EXPECT_EQ(s.Flags, sections[i].flags);
    }
    EXPECT_EQ(file.Opt.DataStart, 0x40);
    EXPECT_EQ(file.Opt.DataSize, 4);

    const std::string image = r.Out(".x");
    ASSERT_EQ(image.size(), 16u);
    EXPECT_EQ(file.Bytes(headers, image.size()), std::vector<uint8_t>(image.begin(), image.end()));

    // Each function's line pointer leads to an entry that names the function by
    // its symbol index, followed by its lines relative to the block's start.
    const auto& fileEntry = file.SymbolAt(0);
    EXPECT_EQ(fileEntry.Name, ".file");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fileEntry.Aux.data())), "DEMO.C");
    struct Function {
        int index;
        const char* name;
        int32_t addr;
        std::vector<uint16_t> lines;
    };
    // An auxiliary entry takes up a symbol index too. After ".file" at 0, each function uses six
    // indexes for itself, ".bf" and ".ef", so MAIN is 2 and the next function 8. The section
    // symbols then start at 14.
    const Function functions[] = {{2, "MAIN", 0x10, {0, 2, 3, 4}}, {8, "PUT_CHARACTER_TO_UART", 0x16, {0, 2, 3}}};
    for (const Function& f : functions) {
        SCOPED_TRACE(f.name);
        const auto& sym = file.SymbolAt(f.index);
        EXPECT_EQ(sym.Name, f.name);
        EXPECT_TRUE(sym.LongName);
        EXPECT_EQ(sym.Value, f.addr);
        EXPECT_EQ(sym.SectNr, 3);
        // Bytes 8 to 11 of the auxiliary entry hold the file position of the function's first line
        // entry.
        const auto lines = file.Lines(static_cast<int32_t>(CoffFile::Aux(sym, 8, 4)), static_cast<int>(f.lines.size()));
        EXPECT_EQ(lines[0].Addr, f.index);
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].Num, f.lines[i]) << i;
        EXPECT_EQ(file.SymbolAt(f.index + 2).Name, ".bf");
        // Bytes 12 to 15 hold the index just after the function's ".ef" and its auxiliary entry.
        // For MAIN that is 8, so ".ef" is at 6.
        EXPECT_EQ(file.SymbolAt(static_cast<int>(CoffFile::Aux(sym, 12, 4)) - 2).Name, ".ef");
    }

    EXPECT_EQ(file.SymbolAt(18).Name, "MAINCODE_X");  // the section symbol keeps the whole name
    EXPECT_EQ(file.SymbolAt(22).Name, "COUNTER");
    EXPECT_EQ(file.SymbolAt(22).Value, 0x100);
    EXPECT_EQ(file.SymbolAt(24).Name, "BUFFER_INDEX");
    EXPECT_TRUE(file.SymbolAt(24).LongName);
    EXPECT_EQ(file.Size(), file.StringTablePos + static_cast<size_t>(file.StringTableLen));
}

}  // namespace
}  // namespace vantor
