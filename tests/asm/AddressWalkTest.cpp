// The address walk that ends pass one: provisional addresses, instruction
// sizes and encodings, layout records in their final form, ROM-size checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/PassOneHarness.h"

namespace vantor::test {
namespace {

struct Placed {
    char Kind;
    int32_t Address;
    int32_t Size;
    int64_t Value;
    std::string Operands;  // what is left for pass two
};

TEST(AddressWalk, PlacesAProgramMixingCodeAndData) {
    PassOneRun run = RunPassOneFixture("directives/mixed.asm");
    const std::vector<Placed> expected = {
        {'L', 0, 0, 0, ""},                       // START:
        {'O', 0, 2, 0xE005, ""},                  // LDI R16,5
        {'O', 2, 2, 0xCFFE, "RJMP START"},        // a label operand: encoded again in pass two
        {'B', 4, 1, 1, ""},
        {'L', 6, 0, 0, ""},                       // LAB1: aligned after the odd byte
        {'O', 6, 2, 0, ""},                       // NOP
        {'B', 8, 3, 0x02010003, ""},
        {'O', 12, 4, 0x940E0004, "CALL FAR"},     // aligned; FAR as read (only data counted then)
        {'W', 16, 2, 2, ".WORD LAB1"},            // LAB1's pass-one address, kept for pass two
        {'L', 18, 0, 0, ""},                      // FAR:
        {'O', 18, 4, 0x91000100, ""},             // LDS R16,100H
        {'S', 22, 2, 0, "\"HI\""},
        {'I', 24, 3, 3, "x.bin"},
        {'O', 28, 2, 0x2C12, ""},                 // MOV R1,R2 aligned after the odd include
        {'L', 30, 0, 0, "ENDCODE"},               // .ENDCODE
    };
    ASSERT_EQ(run.SourceCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const TStatement& r = run.Source(static_cast<int32_t>(i) + 1);
        const Placed& e = expected[i];
        SCOPED_TRACE("record " + std::to_string(i + 1) + " line " + std::to_string(r.SrcLine));
        EXPECT_EQ(r.Kind, e.Kind);
        EXPECT_EQ(r.Address, e.Address);
        if (e.Kind != 'L') {
            EXPECT_EQ(r.Size, e.Size);
        }
        if (e.Kind != 'L' && e.Kind != 'S') {
            EXPECT_EQ(r.Value, e.Value);
        }
        EXPECT_EQ(r.Operands, e.Operands);
    }
    EXPECT_EQ(run.ctx->layout.CodeEnd, 30);
    EXPECT_EQ(run.ctx->layout.FlashCheckEnd, 30);
    EXPECT_EQ(run.ctx->layout.LocCounter, 30);
    EXPECT_EQ(run.ctx->sym.SymbolDict.at("ENDCODE"), &run.Source(15));
    EXPECT_TRUE(run.Errors.empty());
}

// Where the statement after a layout line lands, and the counter's origin.
struct WalkCase {
    std::string Source;
    int32_t Index;    // the record checked
    char Kind;        // its kind after the walk
    int32_t Address;  // its address after the walk
    std::string Tag;
    std::vector<std::string> Errors;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.Source; }

class AddressWalkPlaces : public ::testing::TestWithParam<WalkCase> {};

TEST_P(AddressWalkPlaces, RecordAfterTheWalk) {
    const WalkCase& c = GetParam();
    PassOneRun run = RunPassOne(c.Source);
    ASSERT_GE(run.SourceCount(), c.Index);
    const TStatement& r = run.Source(c.Index);
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_EQ(r.Address, c.Address);
    EXPECT_EQ(run.ctx->stmt.Tag(r), c.Tag);
    EXPECT_EQ(run.Errors, c.Errors);
}

INSTANTIATE_TEST_SUITE_P(Alignment, AddressWalkPlaces, ::testing::Values(
    WalkCase{"  .BYTE 1\nL:\n", 2, 'L', 2, "L", {}},
    WalkCase{"  .BYTE 1\n  NOP\n", 2, 'O', 2, "", {}},
    WalkCase{"  .ROMCONST 0\n  .BYTE 1\nL:\n", 3, 'L', 1, "L", {}},
    WalkCase{"  .ROMCONST 0\n  .BYTE 1\n  NOP\n", 3, 'O', 1, "", {}},
    // Data is never aligned.
    WalkCase{"  .BYTE 1\n  .WORD 1\n", 2, 'W', 1, "", {}}));

INSTANTIATE_TEST_SUITE_P(RomConst, AddressWalkPlaces, ::testing::Values(
    // "$" after code: the constants follow the code.
    WalkCase{"  NOP\n  NOP\n  .ROMCONST $\n  .BYTE 1\n", 4, 'B', 4, "", {}},
    WalkCase{"  NOP\n  NOP\n  .ROMCONST $\n", 3, '$', 4, "#", {}},
    // An address below the code moves up to it; one above makes the counter jump.
    WalkCase{"  NOP\n  NOP\n  .ROMCONST 2\n  .BYTE 1\n", 3, '$', 4, "#", {}},
    WalkCase{"  NOP\n  .ROMCONST 101H\n  .BYTE 1\n", 3, 'B', 0x101, "", {}}));

INSTANTIATE_TEST_SUITE_P(CodeStart, AddressWalkPlaces, ::testing::Values(
    WalkCase{"  .TRAPTAB 8\n  .STARTCODE 100H\n", 2, '%', 0x100, "", {}},
    WalkCase{"  .BOOTAPP\n  .TRAPTAB 8\n  .STARTCODE 100H\n", 2, '%', 0x110, "", {}},
    WalkCase{"  .ROMEND 3FFFFH\n  .BOOTAPP\n  .TRAPTAB 8\n  .STARTCODE 100H\n  NOP\n", 3, 'O', 0x120, "", {}},
    WalkCase{"  .ORG 40H\n  NOP\n", 2, 'O', 0x40, "", {}}));

INSTANTIATE_TEST_SUITE_P(Phases, AddressWalkPlaces, ::testing::Values(
    WalkCase{"  .ROMEND 7FFFH\n  NOP\n  .PHASE 7000H\n  NOP\n", 3, 'O', 0x7000, "", {}},
    WalkCase{"  .ROMEND 7FFFH\n  NOP\n  .PHASE 7000H\n", 2, '$', 0x7000, "P", {}},
    WalkCase{"  .ROMEND 7FFFH\n  NOP\n  .PHASE 7000H\n  NOP\n  .DEPHASE\n", 4, '$', 2, "p", {}},
    WalkCase{"  .ROMEND 7FFFH\n  NOP\n  .PHASE 7000H\n  NOP\n  .DEPHASE\n  NOP\n", 5, 'O', 2, "", {}},
    // The phased code ends exactly at the end of program memory: no message.
    WalkCase{"  .ROMEND 7FFFH\n  .PHASE 7FFEH\n  NOP\n  .DEPHASE\n", 3, '$', 0, "p", {}},
    // One word more; the message names the ".DEPHASE" line.
    WalkCase{"  .ROMEND 7FFFH\n  .PHASE 7FFEH\n  NOP\n  NOP\n  .DEPHASE\n  NOP\n", 4, '$', 0, "p",
             {"5: \"Phase\" code exceeds romsize: 08002h > 07FFFh"}}));

// The ends of code carry the line number behind the last line read.
INSTANTIATE_TEST_SUITE_P(EndsOfCode, AddressWalkPlaces, ::testing::Values(
    WalkCase{"  .ROMEND 3\n  NOP\n  NOP\n  .ENDCODE\n", 3, 'L', 4, "", {}},
    WalkCase{"  .ROMEND 3\n  NOP\n  NOP\n  .BYTE 1\n  .ENDCODE\n", 4, 'L', 5, "",
             {"6: Code exceeds romsize: 00005h > 00003h"}},
    // XMEGA application code is limited by ".APPEND", without the + 1.
    WalkCase{"  .XMEGA\n  .ROMEND 7FFFH\n  .APPEND 2\n  NOP\n  NOP\n  .ENDCODE\n", 3, 'L', 4, "",
             {"7: Code exceeds romsize: 00004h > 00002h"}},
    WalkCase{"  .XMEGA\n  .BOOTAPP\n  .ROMEND 7FFFH\n  .APPEND 2\n  NOP\n  NOP\n  .ENDCODE\n", 3, 'L', 4, "", {}},
    WalkCase{"  .ROMEND 7FFFH\n  NOP\n  .ENDBOOT\n", 2, 'L', 2, "", {}}));

TEST(AddressWalk, SecondEndCodeKeepsTheFirstSymbol) {
    PassOneRun run = RunPassOne("  .ROMEND 7FFFH\n  NOP\n  .ENDCODE\n  NOP\n  .ENDCODE\n");
    EXPECT_EQ(run.Source(2).Kind, 'L');
    EXPECT_EQ(run.Source(4).Kind, 'L');
    EXPECT_EQ(run.Source(4).Operands, "ENDCODE");
    EXPECT_EQ(run.ctx->sym.SymbolDict.at("ENDCODE"), &run.Source(2));
    EXPECT_EQ(run.ctx->layout.CodeEnd, 4);
}

TEST(AddressWalk, EndBootBecomesALabelUnderItsName) {
    PassOneRun run = RunPassOne("  .ROMEND 7FFFH\n  NOP\n  .ENDBOOT\n");
    EXPECT_EQ(run.ctx->sym.SymbolDict.at("ENDBOOT"), &run.Source(2));
    EXPECT_EQ(run.ctx->layout.EndBoot, 0x7FFE);
}

TEST(AddressWalk, TablesTakeTheWalksCounter) {
    PassOneRun run = RunPassOne("  .ORG 10H\n  NOP\n  .VECTTAB\n  NOP\n  .VECTTABE\n  .TRAPTAB\n");
    EXPECT_EQ(run.ctx->layout.VectTab, 0x12);
    EXPECT_EQ(run.ctx->layout.VectTabe, 0x13);
    EXPECT_EQ(run.ctx->layout.TrapTab, 0x14);
}

TEST(AddressWalk, AddressEquatesTakeTheWordAddress) {
    PassOneRun run = RunPassOne("  NOP\nLAB:\nP .ADDRI LAB\nQ .ADDRI U.X\n");
    const TStatement& p = run.Source(3);
    EXPECT_EQ(p.Kind, 'c');
    EXPECT_EQ(p.Value, 1);
    EXPECT_EQ(p.Address, 1);
    EXPECT_EQ(p.Operands, "");
    EXPECT_EQ(run.Source(4).Kind, 'C');  // not defined yet: left to pass two
    EXPECT_EQ(run.Source(4).Operands, "U.X");
    EXPECT_TRUE(run.Errors.empty());
}

TEST(AddressWalk, InstructionsThatDoNotEncodeWaitForPassTwo) {
    PassOneRun run = RunPassOne("  LDI R16,LATER\n  LPM\n");
    EXPECT_EQ(run.Source(1).Operands, "LDI R16,LATER");
    EXPECT_EQ(run.Source(2).Address, 2);
    EXPECT_EQ(run.Source(2).Value, 0x95C8);  // the bare form, found by the neighbour row
    EXPECT_EQ(run.Source(2).Operands, "");
    EXPECT_TRUE(run.Errors.empty());
}

// Lines at the edges of what the directives read: each ends in error lines or
// wrapped addresses, never outside a table.
TEST(AddressWalk, OddLinesEndInErrorLinesOnly) {
    PassOneRun run = RunPassOne(
        "  .BYTE ,\n  .INCLUDEBIN \"A\n  .BRANCH\n  .ASCII \"\n"
        "  .ORG 0FFFFFFFFH\n  .BYTE 1,2\n  .ENDCODE\n  .VECTTABE\n"
        "  .BOOTAPP\n  .TRAPTAB 7FFFFFFFH\n  .STARTCODE 0\n  .RESET 0FFFFFFFFH\n  .ROMEND 7FFFFFFFFFFFFFFFH\n"
        "  .PHASE 10H\n  .DEPHASE\n");
    EXPECT_EQ(run.SourceCount(), 12);
    // RomEnd + 1 wraps to the lowest 64-bit number, so no code fits below it.
    EXPECT_EQ(run.Errors, (std::vector<std::string>{
                              "1: Address or expression Expected", "1: Address or expression Expected",
                              "2: Address or expression Expected", "4: string Expected",
                              "16: Code exceeds romsize: 00002h > 7FFFFFFFFFFFFFFFh",
                              "15: \"Phase\" code exceeds romsize: 00010h > 7FFFFFFFFFFFFFFFh"}));
    EXPECT_EQ(run.Source(5).Address, 0);  // FFFFFFFFh rounded up to even wraps to 0
    EXPECT_EQ(run.ctx->layout.VectTabe, 1);
    EXPECT_EQ(run.ctx->layout.ResetAddress, 0);
}

}  // namespace
}  // namespace vantor::test
