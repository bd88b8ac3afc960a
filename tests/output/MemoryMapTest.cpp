/*
 * Checks the memory map: the ROM limits and section lines, the completion of a pending trap
 * listing, and the errors for sections whose ranges collide. OpenSections fills the section table
 * and statement records by hand, and WriteMemoryMap then turns them into debug lines, trap file
 * lines or errors. The helper must therefore run first, and the layout's ROM start must be set
 * before it, as the image length depends on it.
 */
#include "output/MemoryMap.h"

#include <gtest/gtest.h>

#include "OutputTestKit.h"

namespace vantor {
namespace {

using testkit::OutputRun;
using Lines = std::vector<std::string>;

struct Section {
    std::string name;
    int32_t start, size;
};

// A run whose pass two opened the given sections, each by an ".ORG" on line
// 10 × its number; the image holds their bytes back to back.
void OpenSections(OutputRun& run, const std::vector<Section>& sections) {
    auto& p2 = run.ctx.pass2;
    int32_t total = 0;
    for (const Section& s : sections) {
        const int n = ++p2.SectionCount;
        const int32_t line = 10 * n;
        run.Add(line, '$', s.start, s.start);
        TSectHead& h = p2.SectionTable[n];
        h.sName = s.name;
        h.PSectAdr = h.VSectAdr = s.start;
        h.SectSize = s.size;
        h.Flags = 0x20;
        // A name beginning with CONST has its source line in this field. For the others 9999 would
        // show up in an error text if it were taken for a line.
        h.FPLineEntry = s.name.rfind("CONST", 0) == 0 ? line : 9999;  // a file position otherwise
        total += s.size;
    }
    run.ctx.out.ImageLen = total + static_cast<int32_t>(run.ctx.layout.RomStart);
    run.ctx.out.ImageBuffer.resize(static_cast<size_t>(run.ctx.out.ImageLen));
}

TEST(MemoryMap, ListsRomLimitsAndEverySectionButBss) {
    OutputRun run({});
    run.ctx.layout.RomConstStart = 0x1A00;
    OpenSections(run, {{"ORG1", 0, 0x100}, {"CONST2", 0x1A00, 0x20}});

    WriteMemoryMap(run.ctx);

    // The last column is the position in the image, not the address: CONST2 lies at 0x1A00, but
    // its bytes follow the 0x100 of ORG1.
    EXPECT_EQ(run.ctx.dbg.DebugLines, (Lines{
        ".ROMSTART $000000",
        ".ROMEND   $007FFF",
        ".ROMCONST $001A00",
        ".SECTION ORG1, $000000, $000100, $000000",
        ".SECTION CONST2, $001A00, $000020, $000100",
    }));
}

TEST(MemoryMap, WritesOnlyTheRomLinesWithoutSections) {
    OutputRun run({});
    // A negative start is printed with 64 bits, hence sixteen digits; six is only the minimum
    // width.
    run.ctx.layout.RomStart = -1;
    run.ctx.layout.RomEnd = 0x1FFFF;
    WriteMemoryMap(run.ctx);
    EXPECT_EQ(run.ctx.dbg.DebugLines, (Lines{".ROMSTART $FFFFFFFFFFFFFFFF", ".ROMEND   $01FFFF", ".ROMCONST $000000"}));
}

TEST(MemoryMap, FinishesTheTrapListing) {
    OutputRun run({});
    run.ctx.layout.RomStart = 0x7000;
    OpenSections(run, {{"BOOT", 0x7000, 0x40}, {"ORG2", 0x7040, 0x10}});
    run.ctx.app.TrapFile.Create(run.dir / "t.traps");
    run.ctx.app.TrapFile.WriteLine("0004   0001                    .TRAPTAB 8");
    // -1 marks a trap file still waiting for its last lines. WriteMemoryMap adds them, closes the
    // file and sets 0.
    run.ctx.out.TrapLines = -1;

    WriteMemoryMap(run.ctx);

    EXPECT_FALSE(run.ctx.app.TrapFile.IsOpen());
    EXPECT_EQ(run.ctx.out.TrapLines, 0);
    EXPECT_EQ(run.Lines(".traps"), (Lines{
        "0004   0001                    .TRAPTAB 8",
        "BOOTSTART $007000",
        ".SECTION BOOT, $007000, $000040, $007000",
        ".SECTION ORG2, $007040, $000010, $007040",
    }));
}

struct OverlapCase {
    const char* name;
    std::vector<Section> sections;
    Lines errors;
};

class MemoryMapOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(MemoryMapOverlap, ReportsSectionsThatOverlap) {
    OutputRun run({});
    run.ctx.pass2.FlashCheckSeen = true;  // sizes stay as given
    OpenSections(run, GetParam().sections);

    WriteMemoryMap(run.ctx);
    run.CloseFiles();

    EXPECT_EQ(run.ErrorLines(), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, MemoryMapOverlap,
    ::testing::Values(
        OverlapCase{"ConstantInsideCode",
                    {{"ORG1", 0, 0x100}, {"CONST2", 0x80, 0x20}},
                    {"30,1 Error: Rom Const address conflict [$000080..$00009F] with [$000000..$0000FF]"}},
        OverlapCase{"PartlyOverlappingFromBothSides",
                    {{"ORG1", 0x200, 0x80}, {"CODE", 0x240, 0x80}},
                    {"20,1 Error: Rom Const address conflict [$000200..$00027F] with [$000240..$0002BF]",
                     "30,1 Error: Rom Const address conflict [$000240..$0002BF] with [$000200..$00027F]"}},
        OverlapCase{"SameRange", {{"ORG1", 0x200, 0x80}, {"ORG2", 0x200, 0x80}}, {}},
        OverlapCase{"Disjoint", {{"ORG1", 0, 0x100}, {"CONST2", 0x100, 0x20}}, {}},
        OverlapCase{"BootInsideCode",
                    {{"CODE_START", 0, 0x8000}, {"BOOT", 0x7000, 0x100}, {"ORG3", 0x7800, 0x100}},
                    {"30,1 Error: Rom Const address conflict [$007000..$0070FF] with [$000000..$007FFF]",
                     "40,1 Error: Rom Const address conflict [$007800..$0078FF] with [$000000..$007FFF]"}},
        OverlapCase{"VectorTablesNeverTested",
                    {{"VECTTAB", 0, 0x100}, {"ORG2", 0x80, 0x10}, {"VECTTAB", 0x40, 0x100}, {"VECTTABB", 0x20, 8}},
                    {}},
        OverlapCase{"SameNameNeverTested", {{"CONST5", 0x100, 0x10}, {"CONST5", 0x108, 0x10}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor
