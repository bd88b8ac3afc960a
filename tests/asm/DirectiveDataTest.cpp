// Data directives and the lines that only record text: the record each line
// appends, the location counter after it and the error lines it reports.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "asm/DirectiveRecordCheck.h"
#include "asm/PassOneHarness.h"

namespace vantor::test {
namespace {

struct DataCase {
    std::string Line;
    ExpectedRecord Record;
    int32_t LocAfter;  // the location counter behind the line
    std::vector<std::string> Errors;
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.Line; }

class DirectiveData : public ::testing::TestWithParam<DataCase> {};

// The line is read after ".ORG 10H" so that Address shows the counter; an
// ".EXECON" behind it records the counter that the line left.
TEST_P(DirectiveData, AppendsRecordAdvancesCounterAndReports) {
    const DataCase& c = GetParam();
    PassOneRun run = RunPassOne("  .ORG 10H\n" + c.Line + "\n  .EXECON\n", PassOneRun::ReadOnly);
    ASSERT_EQ(run.SourceCount(), 3);
    ExpectRecord(run.ctx->stmt, run.Source(2), c.Record);
    EXPECT_EQ(run.Source(3).Value, c.LocAfter);
    EXPECT_EQ(run.Errors, c.Errors);
}

const std::string kLine = "";  // Operands stay empty

INSTANTIATE_TEST_SUITE_P(Bytes, DirectiveData, ::testing::Values(
    DataCase{"  .BYTE 1,2,3,4", {'B', 0x10, 0x02010403, 4, kLine, ""}, 0x14, {}},
    DataCase{"  .BYTE 1,2", {'B', 0x10, 0x0201, 2, kLine, ""}, 0x12, {}},
    DataCase{"  .BYTE 1,2,3", {'B', 0x10, 0x02010003, 3, kLine, ""}, 0x13, {}},
    DataCase{"  .BYTE 1FFH", {'B', 0x10, 0xFF, 1, kLine, ""}, 0x11, {}},
    DataCase{"  .BYTE 0,-1", {'B', 0x10, 0xFF00, 2, kLine, ""}, 0x12, {}},
    // The packed 32-bit number is widened with its sign.
    DataCase{"  .BYTE 0,80H,0,0", {'B', 0x10, -0x80000000LL, 4, kLine, ""}, 0x14, {}},
    DataCase{"  .BYTE 1,2,3,4,5", {'B', 0x10, 0, 5, kLine, ""}, 0x15, {"2: too much parameters"}},
    DataCase{"  .BYTE -1", {'B', 0x10, 0, 1, kLine, ""}, 0x11, {"2: Address or expression Expected"}},
    DataCase{"  .BYTE 1 2", {'B', 0x10, 1, 1, kLine, ""}, 0x11, {"2: too much parameters"}}));

INSTANTIATE_TEST_SUITE_P(Words, DirectiveData, ::testing::Values(
    DataCase{"  .WORD 1234H", {'W', 0x10, 0x1234, 2, kLine, ""}, 0x12, {}},
    DataCase{"  .WORD 1,2", {'W', 0x10, 0x00010002, 4, kLine, ""}, 0x14, {}},
    DataCase{"  .WORD 5,-1", {'W', 0x10, 0x0005FFFF, 4, kLine, ""}, 0x14, {}},
    DataCase{"  .WORD 12345H", {'W', 0x10, 0x2345, 2, kLine, ""}, 0x12, {}},
    DataCase{"  .WORD 1,2,3", {'W', 0x10, 0x000100020003LL, 6, kLine, ""}, 0x16, {"2: too much parameters"}},
    DataCase{"  .WORD MISSING", {'W', 0x10, 0, 2, kLine, ""}, 0x12, {"2: Address or expression Expected"}},
    // A qualified name not yet defined is left to pass two without a report.
    DataCase{"  .WORD UNIT.X", {'W', 0x10, 0, 2, ".WORD UNIT.X", ""}, 0x12, {}},
    // ... and its record still covers the operand behind it.
    DataCase{"  .WORD UNIT.X,5", {'W', 0x10, 5, 4, ".WORD UNIT.X,5", ""}, 0x14, {}},
    DataCase{"  .WORD UNIT.X, 5", {'W', 0x10, 5, 4, ".WORD UNIT.X, 5", ""}, 0x14, {}},
    DataCase{"  .WORD UNIT.X,V.Y", {'W', 0x10, 0, 4, ".WORD UNIT.X,V.Y", ""}, 0x14, {}},
    DataCase{"  .WORDD 10000H", {'w', 0x10, 0x10000, 4, kLine, ""}, 0x14, {}},
    DataCase{"  .WORDD 0FFFFFFFFH", {'w', 0x10, 0xFFFFFFFFLL, 4, kLine, ""}, 0x14, {}},
    DataCase{"  .WORDD 1,2", {'w', 0x10, 2, 8, kLine, "", 1}, 0x18, {}},
    DataCase{"  .WORDD UNIT.X,7", {'w', 0x10, 7, 8, ".WORDD UNIT.X,7", ""}, 0x18, {}},
    DataCase{"  .WORDD 1,2,3", {'w', 0x10, 3, 12, kLine, "", 2}, 0x1C, {"2: too much parameters"}}));

INSTANTIATE_TEST_SUITE_P(Addresses, DirectiveData, ::testing::Values(
    DataCase{"  .ADDR 200H", {'A', 0x10, 0x100, 2, kLine, ""}, 0x12, {}},
    DataCase{"  .ADDR 3", {'A', 0x10, 1, 2, kLine, ""}, 0x12, {}},
    DataCase{"  .ADDR U.P", {'A', 0x10, 0, 2, ".ADDR U.P", ""}, 0x12, {}},
    DataCase{"  .ADDR P", {'A', 0x10, 0, 2, kLine, ""}, 0x12, {"2: Address or expression Expected"}},
    DataCase{"  .ADDR 200H 1", {'A', 0x10, 0x100, 2, kLine, ""}, 0x12, {"2: too much parameters"}},
    DataCase{"  .ADDR32 201H", {'a', 0x10, 0x100, 4, kLine, ""}, 0x14, {}},
    DataCase{"  .ADDR32 1FFFFFFFEH", {'a', 0x10, 0x7FFFFFFF, 4, kLine, ""}, 0x14, {}}));

INSTANTIATE_TEST_SUITE_P(Strings, DirectiveData, ::testing::Values(
    DataCase{"  .ASCII \"ABC\"", {'S', 0x10, 0, 3, "\"ABC\"", ""}, 0x13, {}},
    DataCase{"  .ASCII \"\"", {'S', 0x10, 0, 0, "\"\"", ""}, 0x10, {}},
    // The string runs to the end of the line: the ";" and what follows it stay.
    DataCase{"  .ASCII \"a;b\" ; c", {'S', 0x10, 0, 7, "\"a;b\" ; c", ""}, 0x17, {}},
    DataCase{"  .ASCII ABC", {'S', 0x10, 0, 0, kLine, ""}, 0x10,
             {"2: string Expected", "2: too much parameters", "2: string Expected"}},
    DataCase{"  .ASCII", {'S', 0x10, 0, 0, kLine, ""}, 0x10, {"2: string Expected", "2: string Expected"}}));

// The file is only named here: its bytes are counted by the walk and read by
// the output pass.
INSTANTIATE_TEST_SUITE_P(IncludeBin, DirectiveData, ::testing::Values(
    DataCase{"  .INCLUDEBIN \"Boot.bin\",256", {'I', 0x10, 256, 256, "Boot.bin", ""}, 0x10, {}},
    DataCase{"  .INCLUDEBIN \"Boot.bin\", 256", {'I', 0x10, 256, 256, "Boot.bin", ""}, 0x10, {}},
    DataCase{"  .INCLUDEBIN \"A.BIN|B.BIN\",10", {'I', 0x10, 10, 10, "A.BIN|B.BIN", ""}, 0x10, {}},
    DataCase{"  .INCLUDEBIN \"Boot.bin\"", {'I', 0x10, 0, 0, "Boot.bin", ""}, 0x10,
             {"2: Address or expression Expected"}},
    DataCase{"  .INCLUDEBIN BOOT.BIN,256", {'I', 0x10, 0, 0, "", ""}, 0x10,
             {"2: string Expected", "2: Address or expression Expected"}}));

INSTANTIATE_TEST_SUITE_P(TextForPassTwo, DirectiveData, ::testing::Values(
    DataCase{"  .DEB USART", {'d', 0x10, 0, 0, "-USART", ""}, 0x10, {}},
    DataCase{"  .BRANCH A,B", {'b', 0x10, 0, 0, "BRANCH A", "B"}, 0x10, {}},
    DataCase{"  .BRANCH A B", {'b', 0x10, 0, 0, "BRANCH A", "B"}, 0x10, {}},
    DataCase{"  .EXECOFF", {'x', 0x10, 0x10, 0, kLine, ""}, 0x10, {}},
    DataCase{"  .LINE 5", {'D', 0x10, 0, 0, ".LINE 5", ""}, 0x10, {}},
    DataCase{"  .UNIT MAIN", {'D', 0x10, 0, 0, ".UNIT MAIN", ""}, 0x10, {}}));

TEST(DirectiveText, BranchAfterLabelKeepsTheBlanksOfTheLabel) {
    PassOneRun run = RunPassOne("L1: .BRANCH A,B\n", PassOneRun::ReadOnly);
    ASSERT_EQ(run.SourceCount(), 2);
    EXPECT_EQ(run.Source(2).Operands, "   .BRANCH A");
    EXPECT_EQ(run.ctx->stmt.Text2(run.Source(2)), "B");
}

TEST(DirectiveText, InstructionLinesTakeTheUnitNameForPercent) {
    // Also behind a label and behind a character constant.
    PassOneRun run = RunPassOne("  LDI R16,%.X\n  .UNIT MAIN\n  LDI R16,%.X+%.Y\nL1: LDI R17,%.Z\n  ldi r18,'a'+%.W\n",
                                PassOneRun::ReadOnly);
    ASSERT_EQ(run.SourceCount(), 6);
    EXPECT_EQ(run.Source(1).Kind, 'O');
    EXPECT_EQ(run.Source(1).Operands, "LDI R16,.X");
    EXPECT_EQ(run.Source(3).Operands, "LDI R16,MAIN.X+MAIN.Y");
    EXPECT_GT(run.Source(3).InstrIndex, 0);
    EXPECT_EQ(run.Source(5).Operands, "    LDI R17,MAIN.Z");
    EXPECT_EQ(run.Source(6).Operands, "LDI R18,'a'+MAIN.W");
    EXPECT_EQ(run.ctx->layout.UnitName, "MAIN");
}

TEST(DirectiveText, UnknownMnemonicAppendsNothing) {
    PassOneRun run = RunPassOne("  FOO 1\n  SIZE .EQU 10\n", PassOneRun::ReadOnly);
    EXPECT_EQ(run.SourceCount(), 0);
    EXPECT_EQ(run.Errors, (std::vector<std::string>{"1: Mnemonic Expected", "2: Mnemonic Expected"}));
}

}  // namespace
}  // namespace vantor::test
