// The output files of whole runs, byte for byte, against files checked by hand.

#include <gtest/gtest.h>

#include "e2e/RunTool.h"
#include "output/OutputTestKit.h"

namespace vantor {
namespace {

const std::string kFolder = std::string(VANTOR_FIXTURES) + "/output/e2e/";

struct FilesCase {
    const char* stem;
    int exitCode;
    std::vector<std::string> outputs;  // extensions compared with expected/<stem><ext>
};

class OutputFiles : public ::testing::TestWithParam<FilesCase> {};

TEST_P(OutputFiles, MatchTheExpectedFiles) {
    const FilesCase& p = GetParam();
    const std::map<std::string, std::string> includes{
        {"one.bin", test::TempDir::ReadBytes(kFolder + "one.bin")},
        {"two.bin", test::TempDir::ReadBytes(kFolder + "two.bin")}};
    const test::ToolResult r = test::RunTool(std::string("output/e2e/") + p.stem + ".asm", {"-H", "-L", "-R"}, includes);

    EXPECT_EQ(r.ExitCode, p.exitCode) << r.StdErr;
    for (const std::string& ext : p.outputs)
        EXPECT_EQ(r.Out(ext), test::TempDir::ReadBytes(kFolder + "expected/" + p.stem + ext)) << p.stem << ext;
    testkit::ExpectAcceptedBySrecord(*r.Dir / (r.Stem + ".hex"));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, OutputFiles,
    ::testing::Values(
        // every data kind, image padding, two included files, a check word, constants
        FilesCase{"listing", 0, {".lst", ".hex", ".x", ".u"}},
        // trap listing of a boot application, code start behind the trap slots
        FilesCase{"bootapp", 0, {".lst", ".hex", ".x", ".u", ".traps"}},
        // boot-block and ROM-size messages, overlapping sections from both sides
        FilesCase{"errors", 1, {".err", ".lst"}}),
    [](const auto& info) { return std::string(info.param.stem); });

// Without a list file the output pass counts the source lines instead of
// reading them: the trap listing and the messages of the lines stay the same.
TEST(OutputFiles, UnlistedRunWritesTheSameTrapsAndMessages) {
    const std::map<std::string, std::string> includes{
        {"one.bin", test::TempDir::ReadBytes(kFolder + "one.bin")},
        {"two.bin", test::TempDir::ReadBytes(kFolder + "two.bin")}};
    for (const FilesCase& c : {FilesCase{"bootapp", 0, {".traps"}}, FilesCase{"errors", 1, {".err"}}}) {
        const test::ToolResult r = test::RunTool(std::string("output/e2e/") + c.stem + ".asm", {"-H", "-R"}, includes);
        EXPECT_EQ(r.ExitCode, c.exitCode) << r.StdErr;
        EXPECT_FALSE(r.Has(".lst")) << c.stem;
        for (const std::string& ext : c.outputs)
            EXPECT_EQ(r.Out(ext), test::TempDir::ReadBytes(kFolder + "expected/" + c.stem + ext)) << c.stem << ext;
    }
}

// An unlisted run takes the usual lines (labels, lines without a record,
// plain code) in one loop, a listed run line by line: both write the same
// bytes and messages, also where a record or segment ends, at the end of
// program memory, and on a line that only looks at the next record.
TEST(OutputFiles, UnlistedRunWritesWhatAListedRunWrites) {
    const char* const sources[] = {
        "        .ROMEND 1FFFFH\n        .ORG 0\nSTART:\n        LDI R16, 1\n; a comment\n\n"
        "LOOP:   JMP START\n        NOP\nA:\nB:\n        CALL LOOP\n        .BYTE 1, 2, 3\n"
        "        NOP\n        .ORG 0FFF0H\nC:      NOP\n        JMP C\n; before the segment end\n"
        "        JMP C\n        JMP C\n        NOP\nD:\n        RJMP D\nE:\n",
        "        .ROMEND 1FFH\n        .ORG 1F8H\n        NOP\nF:      NOP\n        NOP\n        NOP\n"
        "        NOP\n; beyond the end of program memory\n        NOP\nG:\n        NOP\n        NOP\n",
    };
    for (const char* source : sources) {
        const test::ToolResult listed = test::RunToolOnText("t.asm", source, {"-H", "-L", "-R"});
        const test::ToolResult unlisted = test::RunToolOnText("t.asm", source, {"-H", "-R"});
        EXPECT_EQ(unlisted.ExitCode, listed.ExitCode) << source;
        for (const char* ext : {".hex", ".x", ".err", ".u"}) EXPECT_EQ(unlisted.Out(ext), listed.Out(ext)) << ext << source;
    }
}

TEST(OutputFiles, NoTrapListingWithoutTrapTable) {
    const test::ToolResult r = test::RunToolOnText("t.asm", "        .ORG 0, CODE_START\n        NOP\n");
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_FALSE(r.Has(".traps"));
}

TEST(OutputFiles, BundledExampleAssemblesIntoEveryFile) {
    const std::string example = std::string(VANTOR_FIXTURES) + "/../../examples/blink.asm";
    const test::ToolResult r = test::RunToolOnText("blink.asm", test::TempDir::ReadBytes(example));
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_EQ(r.Out(".err"), "");
    for (const char* ext : {".hex", ".lst", ".obj", ".x", ".u"}) EXPECT_NE(r.Out(ext), "") << ext;
    const std::string hex = *r.Dir / "blink.hex";
    testkit::ExpectAcceptedBySrecord(hex);
    testkit::ExpectHexHoldsImage(hex, r.Out(".x"));  // code and constants follow each other from 0
}

}  // namespace
}  // namespace vantor
