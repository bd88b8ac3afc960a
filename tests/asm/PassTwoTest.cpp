// Pass two on small sources: final addresses, sections, completed records,
// errors, and the debug records it hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/PassTwoKit.h"
#include "isa/Encoder.h"

namespace vantor {
namespace {

using test::PassTwoRun;
using Lines = std::vector<std::string>;

std::vector<std::string> SectionNames(const PassTwoRun& run) {
    std::vector<std::string> names;
    for (int n = 1; n <= run.ctx.pass2.SectionCount; ++n) names.push_back(run.Section(n).sName);
    return names;
}

TEST(PassTwo, WithoutLayoutRecordsOnlyTheRamSectionExists) {
    PassTwoRun run("        NOP\nL1:     RJMP L1\n");
    EXPECT_EQ(SectionNames(run), Lines{".bss"});
    EXPECT_EQ(run.Symbol("L1").Address, 2);
    // The free record after the last one gets the final counter.
    EXPECT_EQ(run.ctx.stmt.StatementTable[run.ctx.stmt.StatementCount].Address, 4);
}

TEST(PassTwo, SectionNamesAndSizes) {
    PassTwoRun run(
        "        .ORG 0\n"
        "        NOP\n"
        "        NOP\n"
        "        NOP\n"
        "        .ORG 100H, VECTTAB\n"
        "        NOP\n"
        "        .ORG 200H AB\n"
        "        .ORG 300H\n"
        "        .CONST 5\n"
        "        .ORG 400H\n"
        "        .CONST 0\n"
        "        .ORG 2000H CODE_START\n");
    EXPECT_EQ(SectionNames(run), (Lines{".bss", "ORG1", "VECTTAB", "ORG3", "CONST5", "CONST5", "CODE_START"}));
    EXPECT_EQ(run.Section(2).PSectAdr, 0);
    EXPECT_EQ(run.Section(2).SectSize, 6);  // where the second ".ORG" stood, not 100h
    EXPECT_EQ(run.Section(3).PSectAdr, 0x100);
    EXPECT_EQ(run.Section(3).VSectAdr, 0x100);
    EXPECT_EQ(run.Section(3).SectSize, 2);
    EXPECT_EQ(run.Section(3).Flags, 0x20);
    EXPECT_EQ(run.Section(5).FPLineEntry, 8);  // a constant section keeps its line
    EXPECT_EQ(run.Section(6).SectSize, 0);  // closed where the counter stood, not at the next ".ORG"
    EXPECT_EQ(run.Errors(), "");
}

TEST(PassTwo, BootPhaseOpensNamedSection) {
    PassTwoRun run(
        "        .ORG 0\n"
        "        NOP\n"
        "        .PHASE 7000H BOOT\n"
        "        NOP\n"
        "        NOP\n"
        "        .DEPHASE\n"
        "        NOP\n");
    EXPECT_EQ(SectionNames(run), (Lines{".bss", "ORG1", "BOOT", "ORG3"}));
    EXPECT_EQ(run.Section(2).SectSize, 2);
    EXPECT_EQ(run.Section(3).PSectAdr, 0x7000);
    EXPECT_EQ(run.Section(3).SectSize, 4);
    EXPECT_EQ(run.Section(4).PSectAdr, 2);
    EXPECT_EQ(run.Record(7, 'O').Address, 2);
}

TEST(PassTwo, RomStructMovesToTheNextPageOnlyWhenItWouldCrossIt) {
    const struct { const char* org; int32_t after; } cases[] = {
        {"1FF80H", 0x20000}, {"1FE00H", 0x1FE00}, {"1FF00H", 0x20000},
    };
    for (const auto& c : cases) {
        PassTwoRun run(std::string("        .ORG ") + c.org + "\n        .ROMSTRUCT 100H\nHERE:   NOP\n");
        EXPECT_EQ(run.Symbol("HERE").Address, c.after) << c.org;
        EXPECT_EQ(run.Record(2, 'R').Size, 0);
        EXPECT_TRUE(run.Record(2, 'R').Operands.empty());
    }
}

// The walk before pass two knows nothing of the page move; the jump and the
// data word must still reach the label where pass two puts it.
TEST(PassTwo, ForwardReferenceAcrossRomStructPageMoveSeesFinalAddress) {
    PassTwoRun run(
        "        .ROMEND 3FFFFH\n"
        "        .ORG 1FF80H\n"
        "        RJMP M.TARGET\n"
        "        .WORDD M.TARGET\n"
        "        .ROMSTRUCT 100H\n"
        "M.TARGET: NOP\n"
        "        RJMP M.TARGET\n");
    EXPECT_EQ(run.Symbol("M.TARGET").Address, 0x20000);
    EXPECT_EQ(run.Record(3, 'O').Value, 0xC03F);  // (20000h - 1FF80h - 2) / 2 words
    EXPECT_EQ(run.Record(4, 'w').Value, 0x20000);
    EXPECT_EQ(run.Record(7, 'O').Value, 0xCFFE);  // backward, as always
    EXPECT_EQ(run.Errors(), "");
}

TEST(PassTwo, ForwardWordAddressEquateGetsFinalWordAddress) {
    PassTwoRun run(
        "P       .ADDRI M.LAB\n"
        "        LDI R16,P AND 0FFH\n"
        "        NOP\n"
        "M.LAB:  NOP\n");
    EXPECT_EQ(run.Symbol("M.LAB").Address, 4);
    EXPECT_EQ(run.Symbol("P").Address, 2);
    EXPECT_EQ(run.Symbol("P").Value, 2);
    EXPECT_EQ(run.Record(2, 'O').Value, 0xE002);
    EXPECT_EQ(run.Errors(), "");
}

TEST(PassTwo, DataAndInstructionsUseFinalLabelAddresses) {
    PassTwoRun run(
        "        .ORG 10H\n"
        "        .WORD M.L1,M.L2\n"
        "        .ADDR M.L2\n"
        "        .ADDR32 M.L2\n"
        "        RCALL M.L2\n"
        "M.L1:   NOP\n"
        "M.L2:   RET\n");
    EXPECT_EQ(run.Symbol("M.L1").Address, 0x1C);
    EXPECT_EQ(run.Symbol("M.L2").Address, 0x1E);
    EXPECT_EQ(run.Record(2, 'W').Value, 0x001C001E);
    EXPECT_EQ(run.Record(3, 'A').Value, 0xF);
    EXPECT_EQ(run.Record(4, 'a').Value, 0xF);
    EXPECT_EQ(run.Record(5, 'O').Value, 0xD001);
    EXPECT_EQ(run.Errors(), "");
}

TEST(PassTwo, FailingInstructionReportsParameterErrorAtItsOwnLine) {
    PassTwoRun run(
        "        NOP\n"
        "        LDI R5,5\n"
        "        BRNE FAR\n"
        "        .ORG 400H\n"
        "FAR:    NOP\n");
    const std::string errors = run.Errors();
    EXPECT_NE(errors.find("t.asm 2,"), std::string::npos) << errors;
    EXPECT_NE(errors.find("t.asm 3,"), std::string::npos) << errors;  // out of range only with FAR's address
    EXPECT_EQ(run.ctx.err.ErrorCount, 2);
    EXPECT_NE(errors.find("Error: parameter error"), std::string::npos);
    EXPECT_FALSE(run.Record(3, 'O').Operands.empty());
}

// The settling walks encode too, but only the final walk may report: the
// evaluator's own message for the broken operand comes once from pass two.
TEST(PassTwo, SettlingWalksReportNothing) {
    PassTwoRun run("        LDI R16,NOTB\n");
    const std::string errors = run.Errors();
    size_t atLine1 = 0;
    for (size_t at = errors.find("t.asm 1,"); at != std::string::npos; at = errors.find("t.asm 1,", at + 1)) ++atLine1;
    EXPECT_EQ(atLine1, 2u) << errors;  // "Address or expression Expected", then "parameter error"
}

// The final walk takes over what the last settling walk encoded, unless the
// text could make the evaluator report: the record, its errors and the state
// the encoder leaves must be those of encoding it afresh.
TEST(PassTwo, FinalWalkEndsAsAFreshEncoding) {
    struct Case {
        const char* source;  // the instruction on line 1, a label M.L behind it
        int64_t value;
        const char* errors;
        const char* lineText;
        int32_t linePos;
        const char* mnemonic;
        char lastSymKind;
        bool addrUsed;
    };
    const Case cases[] = {
        {"        RJMP M.L\n        NOP\nM.L:    NOP\n", 0xC001, "", " M.L", 5, "RJMP", 'L', true},
        {"        LDI R30,M.L AND 0FFH\nM.L:    NOP\n", 0xE0E2, "", " R30,M.L AND 0FFH", 18, "LDI", 'L', true},
        {"        LDI R31,M.L SHRB 8\nM.L:    NOP\n", 0xE0F0, "", " R31,M.L SHRB 8", 16, "LDI", 'L', true},
        {"        LDI R30,NOTB M.L\nM.L:    NOP\n", 0xEFED, "", " R30,NOTB M.L", 14, "LDI", 'L', true},
        // a named operator without an operand: the final walk reports it
        {"        LDI R30,M.L AND (1)\nM.L:    NOP\n", 0,
         "t.asm 3,14 Error: Address or expression Expected\r\n"
         "t.asm 1,14 Error: Address or expression Expected\r\n"
         "t.asm 1,6 Error: parameter error\r\n",
         " R30,M.L AND (1)", 6, "LDI", 'L', true},
    };
    for (const Case& c : cases) {
        PassTwoRun run(c.source);
        EXPECT_EQ(run.Record(1, 'O').Value, c.value) << c.source;
        EXPECT_EQ(run.Errors(), c.errors) << c.source;
        EXPECT_EQ(EncodedOperandText(run.ctx), c.lineText) << c.source;
        EXPECT_EQ(run.ctx.scan.LinePos, c.linePos) << c.source;
        EXPECT_EQ(EncodedMnemonic(run.ctx), c.mnemonic) << c.source;
        EXPECT_EQ(run.ctx.expr.LastSymKind, c.lastSymKind) << c.source;
        EXPECT_EQ(run.ctx.expr.AddrUsed, c.addrUsed) << c.source;
    }
}

TEST(PassTwo, TypicalFunctionGivesItsDebugLines) {
    PassTwoRun run(
        "        .ORG 100H\n"
        "        .FUNC MAIN 10 36\n"
        "        .BLOCK 10\n"
        "        .LINE 11\n"
        "        NOP\n"
        "        NOP\n"
        "        .LINE 12\n"
        "        NOP\n"
        "        NOP\n"
        "        .ENDFUNC 14\n");
    EXPECT_EQ(run.ctx.dbg.DebugLines, (Lines{"FUNC MAIN, 10, $000100", "ENTRY  $000100", "LINE 11, $000100, 4",
                                             "LINE 12, $000104, 7", "ENDFUNC 14, $000106"}));
    ASSERT_EQ(run.ctx.dbg.FunctionSymbolCount, 3);
    EXPECT_EQ(run.ctx.dbg.FunctionSymbols[1].SectNr, 2);  // the section being filled
    EXPECT_EQ(run.ctx.dbg.FunctionSymbols[1].AuxData[4], 8);
}

TEST(PassTwo, DebuggerFileEntries) {
    PassTwoRun run(
        "        NOP\n"
        "        .EXECOFF\n"
        "        NOP\n"
        "        .EXECON\n"
        "        .ENTRY\n"
        "        .EXECOFF\n"
        "        .DEB USART_0\n"
        "        .DEB TIMER1\n"
        "        NOP\n"
        "        .ENTRY\n"
        "        .ENTRYMAIN 1001\n"
        "        .ENTRYMAIN 2\n",
        true);
    EXPECT_EQ(run.Ini("-Execute", "off0"), "$000002");
    EXPECT_EQ(run.Ini("-Execute", "on0"), "$000004");
    EXPECT_EQ(run.Ini("-Execute", "off1"), "$000004");
    EXPECT_EQ(run.Ini("-USART_X", "-USART_0"), "$000004");
    EXPECT_EQ(run.Ini("-TIMER1", "PC"), "$000004");
    EXPECT_EQ(run.Ini("Entries", "Library"), "$000004");
    EXPECT_EQ(run.ctx.dbg.EntryPoint, 4);
    EXPECT_EQ(run.ctx.dbg.EntryMain, 1001);
    EXPECT_EQ(run.Errors(), "");
}

TEST(PassTwo, RunWithoutDebuggerFileStillAssembles) {
    PassTwoRun run("        .EXECOFF\n        .DEB TIMER1\n        .ENTRY\n        NOP\n");
    EXPECT_EQ(run.Record(4, 'O').Address, 0);
    EXPECT_EQ(run.Errors(), "");
}

// A ".ROMSTRUCT" whose size depends on a label behind it that its own move
// shifts: the addresses never settle, which ends in an error line.
TEST(PassTwo, AddressesThatNeverSettleAreReported) {
    PassTwoRun run(
        "        .ORG 0FFF0H\n"
        "        .ROMSTRUCT LAB AND 20H\n"
        "LAB:    NOP\n");
    const std::string errors = run.Errors();
    EXPECT_EQ(run.ctx.err.ErrorCount, 1);
    EXPECT_NE(errors.find("do not settle"), std::string::npos) << errors;
    EXPECT_NE(errors.find("t.asm 3,"), std::string::npos) << errors;  // the label that still moves
    EXPECT_FALSE(run.aborted);
}

TEST(PassTwo, MoreThan99SectionsEndInAnErrorLine) {
    std::string source;
    for (int i = 0; i < 120; ++i) source += "        .ORG " + std::to_string(i * 2) + "\n        NOP\n";
    PassTwoRun run(source);
    EXPECT_EQ(run.ctx.pass2.SectionCount, 100);
    EXPECT_EQ(run.ctx.err.ErrorCount, 1);
    EXPECT_NE(run.Errors().find("t.asm 199,"), std::string::npos);  // the 100th ".ORG"
}

TEST(PassTwo, DebugTableOverflowFromSourceEndsInAnErrorLine) {
    std::string source;
    for (int i = 0; i < 4001; ++i) source += "        .SYM S" + std::to_string(i) + " 1 4 2\n";
    PassTwoRun run(source);
    EXPECT_EQ(run.ctx.dbg.DataSymbolCount, 4000);
    EXPECT_EQ(run.ctx.err.ErrorCount, 1);
    EXPECT_NE(run.Errors().find("t.asm 4001,"), std::string::npos);
    EXPECT_FALSE(run.aborted);
}

}  // namespace
}  // namespace vantor
