// Directives whose effect shows only in the finished output: whole runs of the
// assembler on small sources.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTool.h"

namespace vantor::test {
namespace {

// A ".WORD" whose first operand is defined only later still places both
// words: the record covers every operand of the line.
TEST(DirectiveEndToEnd, WordWithALaterQualifiedNameKeepsItsSecondOperand) {
    ToolResult r = RunToolOnText("t.asm",
                                 "  .ROMEND 7FFFH\n  .WORD U.Y,5\n  NOP\nU.Y:\n  NOP\n");
    ASSERT_EQ(r.ExitCode, 0) << r.Out(".err");
    // U.Y is at 6: the words 0006h and 0005h, then the two NOPs.
    EXPECT_NE(r.Out(".hex").find(":080000000600050000000000ED"), std::string::npos) << r.Out(".hex");
}

// The file named by ".INCLUDEBIN" is the source's choice, wherever it lies;
// one that cannot be opened is an error line.
TEST(DirectiveEndToEnd, IncludeBinOpensAnyPathAndReportsAMissingFile) {
    TempDir elsewhere;
    elsewhere.Write("four.bin", "ABCD");
    ToolResult found = RunToolOnText("t.asm", "  .ROMEND 7FFFH\n  .INCLUDEBIN \"" + (elsewhere / "four.bin") +
                                                  "\",4\n");
    ASSERT_EQ(found.ExitCode, 0) << found.Out(".err");
    EXPECT_NE(found.Out(".hex").find(":0400000041424344F2"), std::string::npos) << found.Out(".hex");

    ToolResult missing = RunToolOnText("t.asm", "  .ROMEND 7FFFH\n  .INCLUDEBIN \"nothere.bin\",4\n  NOP\n");
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Out(".err"), "t.asm 2,1 Error: File not found: nothere.bin\r\n");
}

}  // namespace
}  // namespace vantor::test
