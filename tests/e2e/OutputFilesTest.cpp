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
