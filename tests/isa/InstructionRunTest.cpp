// Whole runs of the assembler on instruction lines whose text a careless end
// test or neighbour-row retry would get wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunTool.h"

namespace vantor {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(InstructionRun, BareRowsBehindLabelsAndOneStrayComma) {
    const test::ToolResult r = test::RunTool("isa/bare_rows.asm");
    EXPECT_EQ(r.ExitCode, 0) << r.Out(".err");
    // LPM, ELPM, LPM R3,Z+, LDI R16,5 and NOP, little-endian.
    EXPECT_EQ(r.Out(".x"), std::string("\xC8\x95\xD8\x95\x35\x90\x05\xE0\x00\x00", 10));
}

TEST(InstructionRun, TextAfterTheLastOperandFails) {
    const test::ToolResult r = test::RunTool("isa/trailing_text.asm");
    EXPECT_EQ(r.ExitCode, 1);
    const std::vector<std::string> errors = Lines(r.Out(".err"));
    ASSERT_EQ(errors.size(), 2u) << r.Out(".err");
    EXPECT_EQ(errors[0].rfind("trailing_text.asm 3,", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("trailing_text.asm 4,", 0), 0u) << errors[1];
    for (const std::string& line : errors) EXPECT_NE(line.find(" Error: parameter error"), std::string::npos) << line;
}

}  // namespace
}  // namespace vantor
