// Memory-layout and device directives while pass one reads lines: the records
// they append, the layout variables they set, their debug lines and errors.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "asm/DirectiveRecordCheck.h"
#include "asm/PassOneHarness.h"

namespace vantor::test {
namespace {

// The numbers in Index run from 1, so 1 is the first record a source line appends. One source may
// append several records, and a later line may change an earlier one: ".ORG 100H" followed by
// ".CONST 4" is checked at Index 1, where the second line has left its mark.
struct LayoutCase {
    std::string Source;
    int32_t Index;  // the record checked, counted from the first source record
    ExpectedRecord Record;
    // The full list of the run, each text led by its source line number, so an empty list demands
    // that no line reported anything.
    std::vector<std::string> Errors;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Source; }

class DirectiveLayoutRecord : public ::testing::TestWithParam<LayoutCase> {};

// Only the record at Index is compared, while the errors are those of the whole source.
TEST_P(DirectiveLayoutRecord, AppendsRecordAndReports) {
    const LayoutCase& c = GetParam();
    PassOneRun run = RunPassOne(c.Source, PassOneRun::ReadOnly);
    // Stops the test here when too few records exist, before the next line would read one that is
    // not there.
    ASSERT_GE(run.SourceCount(), c.Index);
    ExpectRecord(run.ctx->stmt, run.Source(c.Index), c.Record);
    EXPECT_EQ(run.Errors, c.Errors);
}

// Address holds the rounded counter while Value keeps the number as written: ".ORG 101H" gives
// 102H and 101H. ".CONST" writes its count into the record before it, which is the '$' record of
// ".ORG" or, behind a label on its own line, the 'L' record. An undefined count leaves Extra at 0
// and is not reported.
INSTANTIATE_TEST_SUITE_P(Origins, DirectiveLayoutRecord, ::testing::Values(
    LayoutCase{"  .ORG 101H\n", 1, {'$', 0x102, 0x101, 0, "", ""}, {}},
    // After ".ROMCONST" nothing is rounded to even.
    LayoutCase{"  .ROMCONST 0\n  .ORG 101H\n", 2, {'$', 0x101, 0x101, 0, "", ""}, {}},
    LayoutCase{"  .ORG 800H, CODE_START\n", 1, {'$', 0x800, 0x800, 0, "", "CODE_START"}, {}},
    LayoutCase{"  .ORG 800H MYSECT\n", 1, {'$', 0x800, 0x800, 0, "", "MYSECT"}, {}},
    LayoutCase{"  .ORG NOWHERE\n", 1, {'$', 0, 0, 0, "", ""}, {"1: Address or expression Expected"}},
    LayoutCase{"  .ORG 100H\n  .CONST 4\n", 1, {'$', 0x100, 0x100, 0, "", "CONST", 4}, {}},
    LayoutCase{"  .ORG 100H\nL: .CONST 4\n", 2, {'L', 0x100, 0, 0, "", "CONST", 4}, {}},
    LayoutCase{"  .ORG 100H\n  .CONST BAD\n", 1, {'$', 0x100, 0x100, 0, "", "CONST", 0}, {}},
    LayoutCase{"  .STARTCODE 101H\n", 1, {'%', 0x102, 0x101, 0, "", ""}, {}},
    LayoutCase{"  .STARTCODE 100H X\n", 1, {'%', 0x100, 0x100, 0, "", ""}, {"1: too much parameters"}},
    LayoutCase{"  .ORG 20H\n  .ROMCONST $\n", 2, {'#', 0x20, 0x20, 0, "$", "ROMC"}, {}},
    LayoutCase{"  .ROMCONST 3001H\n", 1, {'#', 0x3001, 0x3001, 0, "3001H", "ROMC"}, {}},
    LayoutCase{"  .ROMCONST 3001H 2\n", 1, {'#', 0x3001, 0x3001, 0, "3001H", "ROMC"}, {"1: too much parameters"}}));

// A word that is not accepted is reported but still kept in Text2. With no address the record
// stays at the counter, here 100H. ".DEPHASE" takes the address that ".PHASE" saved, so without a
// ".PHASE" before it the record shows 0 and not the counter.
INSTANTIATE_TEST_SUITE_P(Phases, DirectiveLayoutRecord, ::testing::Values(
    LayoutCase{"  .ORG 100H\n  .PHASE 7001H BOOT\n", 2, {'P', 0x7002, 0x7001, 0, "", "BOOT"}, {}},
    LayoutCase{"  .ORG 100H\n  .PHASE 7000H XYZ\n", 2, {'P', 0x7000, 0x7000, 0, "", "XYZ"},
               {"2: too much parameters"}},
    LayoutCase{"  .ORG 100H\n  .PHASE\n", 2, {'P', 0x100, 0, 0, "", ""}, {"2: Address or expression Expected"}},
    LayoutCase{"  .ORG 100H\n  .PHASE 7000H\n  .DEPHASE\n", 3, {'p', 0x100, 0x100, 0, "", ""}, {}},
    LayoutCase{"  .ORG 100H\n  .DEPHASE\n", 2, {'p', 0, 0, 0, "", ""}, {}}));

// Most of these records keep Address 0 even with the counter at 10H: the place goes into a layout
// variable, checked in the Device suite below. ".ROMSTRUCT" is the exception and records the
// counter. The Size of ".TRAPTAB" is filled only after ".BOOTAPP"; it is 8 when given as 8, and 19
// when the operand is missing or undefined.
INSTANTIATE_TEST_SUITE_P(Tables, DirectiveLayoutRecord, ::testing::Values(
    LayoutCase{"  .ORG 10H\n  .VECTTAB\n", 2, {'V', 0, 0, 0, ".VECTTAB", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .VECTTABE\n", 2, {'U', 0, 0, 0, ".VECTTABE", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .VECTTAB_B\n", 2, {'V', 0, 0, 0, ".VECTTAB_B", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .VECTTABE_B\n", 2, {'U', 0, 0, 0, ".VECTTABE_B", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .TRAPTAB 8\n", 2, {'T', 0, 0, 0, ".TRAPTAB 8", ""}, {}},
    LayoutCase{"  .BOOTAPP\n  .TRAPTAB 8\n", 1, {'T', 0, 0, 8, ".TRAPTAB 8", ""}, {}},
    LayoutCase{"  .BOOTAPP\n  .TRAPTAB\n", 1, {'T', 0, 0, 19, ".TRAPTAB", ""}, {}},
    LayoutCase{"  .BOOTAPP\n  .TRAPTAB NONE\n", 1, {'T', 0, 0, 19, ".TRAPTAB NONE", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .ROMSTRUCT 100H\n", 2, {'R', 0x10, 0, 0, ".ROMSTRUCT 100H", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .ENDCODE\n", 2, {'X', 0, 0, 0, ".ENDCODE", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .ENDBOOT\n", 2, {'Y', 0, 0, 0, ".ENDBOOT", ""}, {}},
    LayoutCase{"  .ORG 10H\n  .EXITBOOT\n", 2, {'Z', 0, 0, 0, ".EXITBOOT", ""}, {}}));

// The Value of ".FLASHCHECK" is the end set by an earlier ".FLASHCHECKEND", or 0 if there was
// none. The empty record counts too, which is why the second case looks at record 3.
// ".FLASHCHECKB" takes its Address from the operand, 7FFEH, and not from the counter at 10H.
INSTANTIATE_TEST_SUITE_P(FlashCheck, DirectiveLayoutRecord, ::testing::Values(
    // An empty record: every field zero, the source line too.
    LayoutCase{"  .FLASHCHECKEND 0\n", 1, {0, 0, 0, 0, "", ""}, {}},
    LayoutCase{"  .FLASHCHECKEND 1FFFEH\n  .ORG 10H\n  .FLASHCHECK 0\n", 3, {'*', 0x10, 0x1FFFE, 2, "0", ""}, {}},
    LayoutCase{"  .FLASHCHECKEND 0\n  .FLASHCHECK 0\n", 2, {'*', 0, 0xFFFFFF, 2, "0", ""}, {}},
    LayoutCase{"  .FLASHCHECK\n", 1, {'*', 0, 0, 2, "", ""}, {"1: Address or expression Expected"}},
    LayoutCase{"  .ORG 10H\n  .FLASHCHECKB 7FFEH\n", 2, {'!', 0x7FFE, 0, 2, "7FFEH", ""}, {}}));

// An operand of 0 asks for the automatic end: the variable becomes 0FFFFFFH and the flag is set.
// Another value, such as 1FFFEH, is stored as given with the flag clear.
TEST(DirectiveLayout, FlashCheckEndSetsTheEndAndTheAutomaticFlag) {
    PassOneRun zero = RunPassOne("  .FLASHCHECKEND 0\n", PassOneRun::ReadOnly);
    EXPECT_EQ(zero.ctx->layout.FlashCheckEnd, 0xFFFFFF);
    EXPECT_TRUE(zero.ctx->layout.FlashCheckAuto);
    PassOneRun given = RunPassOne("  .FLASHCHECKEND 1FFFEH\n", PassOneRun::ReadOnly);
    EXPECT_EQ(given.ctx->layout.FlashCheckEnd, 0x1FFFE);
    EXPECT_FALSE(given.ctx->layout.FlashCheckAuto);
    ASSERT_EQ(given.SourceCount(), 1);
    EXPECT_EQ(given.Source(1).SrcLine, 0);  // the empty record has no source line
}

// The directives that append no record, and what each of them sets.
struct VariableCase {
    std::string Source;
    const char* Name;
    // A plain function pointer suffices because the lambdas capture nothing; it lets one table
    // read fields of different types.
    int64_t (*Read)(const LayoutState&);
    int64_t Expected;
};

void PrintTo(const VariableCase& c, std::ostream* os) { *os << c.Source; }

class DirectiveLayoutVariable : public ::testing::TestWithParam<VariableCase> {};

// The variable is read once the whole source has been processed, so a case with two directives
// shows what the later one left. Errors are not compared here.
TEST_P(DirectiveLayoutVariable, SetsTheVariable) {
    const VariableCase& c = GetParam();
    PassOneRun run = RunPassOne(c.Source, PassOneRun::ReadOnly);
    EXPECT_EQ(c.Read(run.ctx->layout), c.Expected) << c.Name;
}

// Expands to two initializers, the field's name as text and a lambda reading it, and so fills Name
// and Read together. The cast brings flags and numbers to one type for the comparison.
#define LAYOUT(field) #field, [](const LayoutState& l) { return static_cast<int64_t>(l.field); }

// Addresses are rounded up to even, as ".RESET 201H" gives 202H. The variables for ".VECTTABE",
// ".VECTTABE_B" and ".ENDCODE" hold the last byte before the counter, so 10H gives 0FH. A second
// ".ROMEND" with an undefined operand leaves LargeModel as the first one set it.
INSTANTIATE_TEST_SUITE_P(Device, DirectiveLayoutVariable, ::testing::Values(
    VariableCase{"  .ROMEND 1FFFFH\n", LAYOUT(RomEnd), 0x1FFFF},
    VariableCase{"  .ROMEND 1FFFFH\n", LAYOUT(LargeModel), 0},
    VariableCase{"  .ROMEND 3FFFFH\n", LAYOUT(LargeModel), 1},
    VariableCase{"  .ROMEND 3FFFFH\n  .ROMEND BAD\n", LAYOUT(LargeModel), 1},
    VariableCase{"  .APPEND 4000H\n", LAYOUT(AppendLimit), 0x4000},
    VariableCase{"  .LARGE\n", LAYOUT(MemoryModel), 2},
    VariableCase{"  .LARGE\n  .MEDIUM\n", LAYOUT(MemoryModel), 1},
    VariableCase{"  .LARGE\n  .SMALL\n", LAYOUT(MemoryModel), 0},
    VariableCase{"  .XMEGA\n", LAYOUT(XmegaMode), 1},
    VariableCase{"  .UPDI\n", LAYOUT(UpdiMode), 1},
    VariableCase{"  .BOOTAPP\n", LAYOUT(BootApp), 1},
    VariableCase{"  .ORG 800H, CODE_START\n", LAYOUT(RomStart), 0x800},
    VariableCase{"  .ORG 800H, CODE_START\n  .ORG 900H, CODE_START\n", LAYOUT(RomStart), 0x900},
    VariableCase{"  .ROMCONST 0\n", LAYOUT(ByteMode), 1},
    VariableCase{"  .ORG 100H\n  .PHASE 7001H BOOT\n", LAYOUT(BootStart), 0x7002},
    VariableCase{"  .ORG 100H\n  .PHASE 7000H\n", LAYOUT(PhaseSave), 0x100},
    VariableCase{"  .RESET 201H\n", LAYOUT(ResetAddress), 0x202},
    VariableCase{"  .ORG 10H\n  .VECTTAB\n", LAYOUT(VectTab), 0x10},
    VariableCase{"  .ORG 10H\n  .VECTTABE\n", LAYOUT(VectTabe), 0xF},
    VariableCase{"  .ORG 10H\n  .VECTTAB_B\n", LAYOUT(VectTab_B), 0x10},
    VariableCase{"  .ORG 10H\n  .VECTTABE_B\n", LAYOUT(VectTabe_B), 0xF},
    VariableCase{"  .ORG 10H\n  .TRAPTAB 8\n", LAYOUT(TrapTab), 0x10},
    VariableCase{"  .ORG 10H\n  .TRAPTAB 8\n", LAYOUT(TrapCount), 0},
    VariableCase{"  .BOOTAPP\n  .TRAPTAB 8\n", LAYOUT(TrapCount), 8},
    VariableCase{"  .ORG 10H\n  .ENDCODE\n", LAYOUT(CodeEnd), 0xF},
    VariableCase{"  .ROMEND 7FFFH\n  .ENDBOOT\n", LAYOUT(EndBoot), 0x7FFE}));

#undef LAYOUT

// The same ".ADDR 0" stands on both sides of ".ROMEND", which appends nothing, so the second one
// is record 2. The new size holds from that line on; the record already made keeps its 2 bytes.
TEST(DirectiveLayout, RomEndAboveTwoBanksMakesAddressesThreeBytes) {
    PassOneRun run = RunPassOne("  .ADDR 0\n  .ROMEND 3FFFFH\n  .ADDR 0\n", PassOneRun::ReadOnly);
    EXPECT_EQ(run.Source(1).Size, 2);
    EXPECT_EQ(run.Source(2).Size, 3);
}

// The reader goes on after the first report, so both lines are named and neither leaves a record.
TEST(DirectiveLayout, RomEndWithoutValueReports) {
    PassOneRun run = RunPassOne("  .ROMEND\n  .APPEND\n", PassOneRun::ReadOnly);
    EXPECT_EQ(run.Errors,
              (std::vector<std::string>{"1: Address or expression Expected", "2: Address or expression Expected"}));
    EXPECT_EQ(run.SourceCount(), 0);
}

// Each ".EXECON" records the counter in Value, which makes records 3 and 5 the probes behind
// ".PHASE" and ".DEPHASE". The debug texts are compared exactly, with six hex digits.
TEST(DirectiveLayout, PhaseMovesTheCounterAndDephaseRestoresIt) {
    PassOneRun run = RunPassOne("  .ORG 100H\n  .PHASE 7000H BOOT\n  .EXECON\n  .DEPHASE\n  .EXECON\n",
                                PassOneRun::ReadOnly);
    EXPECT_EQ(run.Source(3).Value, 0x7000);
    EXPECT_EQ(run.Source(5).Value, 0x100);
    EXPECT_EQ(run.ctx->dbg.DebugLines, (std::vector<std::string>{".PHASE $007000", "DEPHASE $000100"}));
}

// The counter moves to 7000H although the word is reported, but BootStart stays 0, where BOOT
// would have set it.
TEST(DirectiveLayout, PhaseWithAStrangeWordStillPhases) {
    PassOneRun run = RunPassOne("  .PHASE 7000H XYZ\n  .EXECON\n", PassOneRun::ReadOnly);
    EXPECT_EQ(run.Source(2).Value, 0x7000);
    EXPECT_EQ(run.ctx->layout.BootStart, 0);
}

// ".RESET" writes the rounded address, 202H for 201H, while ".STARTCODE" writes the number as
// given, 101H, although its record is placed at 102H. A surplus operand is reported without
// suppressing the debug line.
TEST(DirectiveLayout, ResetAndStartCodeWriteDebugLines) {
    PassOneRun run = RunPassOne("  .RESET 201H\n  .STARTCODE 101H\n  .RESET 10H 1\n", PassOneRun::ReadOnly);
    EXPECT_EQ(run.ctx->dbg.DebugLines,
              (std::vector<std::string>{"RESET $000202", "STARTCODE $000101", "RESET $000010"}));
    EXPECT_EQ(run.SourceCount(), 1);  // only ".STARTCODE" appends
    EXPECT_EQ(run.Errors, (std::vector<std::string>{"3: too much parameters"}));
}

// Had reading gone on, FOO would have added an error and the second ".BYTE" a second record. The
// single record also shows that ".END" appends none.
TEST(DirectiveLayout, EndStopsTheReader) {
    PassOneRun run = RunPassOne("  .BYTE 1\n  .END\n  FOO\n  .BYTE 2\n", PassOneRun::ReadOnly);
    EXPECT_TRUE(run.ctx->scan.EndSeen);
    EXPECT_EQ(run.SourceCount(), 1);
    EXPECT_TRUE(run.Errors.empty());
}

}  // namespace
}  // namespace vantor::test
