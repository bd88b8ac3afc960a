// Faults of the file system around a run: folders that cannot be written, a full
// disk, files that are missing, projects that are empty or broken. Each run ends in
// its error line and exit code 1, or in exit code 2 when no usable file was given;
// files of earlier runs are never left half-written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "e2e/RunTool.h"
#include "hardening/ScratchDevice.h"

namespace vantor::test {
namespace {

const std::string kSource = "  .ROMEND 7FFFH\r\n  NOP\r\n";

void ExpectErrorLine(const ToolResult& r, const std::string& line) {
    EXPECT_EQ(r.ExitCode, 1) << r.StdErr;
    EXPECT_NE(r.Out(".err").find(line + "\r\n"), std::string::npos) << r.Out(".err") << r.StdErr;
    EXPECT_NE(r.Out(".Rept").find("[Status]\r\nErrors="), std::string::npos) << r.Out(".Rept");
    EXPECT_EQ(r.Out(".Rept").find("Errors=0\r\n"), std::string::npos);
}

TEST(FileSystemFault, OutputsThatCannotBeCreatedAreErrorLines) {
    auto dir = std::make_shared<TempDir>();
    dir->Write("t.asm", kSource);
    for (const char* blocked : {"t.obj", "t.hex", "t.lst"})
        std::filesystem::create_directories(dir->Path() / blocked / "x");  // neither deleted nor created
    const ToolResult r = RunToolIn(dir, "t", {"t.asm", "-H", "-L", "-R"});
    ExpectErrorLine(r, "t.asm 3,1 Error: File t.obj not writeable");
    EXPECT_NE(r.Out(".err").find("Error: Hexfile t.hex not writeable\r\n"), std::string::npos);
    EXPECT_NE(r.Out(".err").find("Error: List file t.lst not writeable\r\n"), std::string::npos);
}

TEST(FileSystemFault, IncludeBinOfAMissingFile) {
    const ToolResult r = RunToolOnText("t.asm", kSource + "  .INCLUDEBIN \"nothere.bin\", 4\r\n");
    ExpectErrorLine(r, "t.asm 3,1 Error: File not found: nothere.bin");
}

TEST(FileSystemFault, HexPathNamingAMissingFolder) {
    auto dir = std::make_shared<TempDir>();
    dir->Write("t.asm", kSource);
    dir->Write("t.ppro", "[MainParams]\r\nMainFile=t.asm\r\n[Output Paths]\r\nHexPath=" + (*dir / "nofolder/") + "\r\n");
    const ToolResult r = RunToolIn(dir, "t", {"t.ppro", "-H", "-R"});
    ExpectErrorLine(r, "Error: Hexfile " + (*dir / "nofolder/t.hex") + " not writeable");
    EXPECT_NE(r.Out(".hex").find(":00000001FF"), std::string::npos);  // the HEX file itself is whole
    EXPECT_EQ(r.Out(".pdpro").find("Assemble=true"), std::string::npos);
}

struct UnusableCase {
    const char* name;
    std::map<std::string, std::string> files;
    std::string arg;
};

class UnusableFile : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableFile, EndsWithExitCode2AndWritesNothing) {
    const UnusableCase& c = GetParam();
    auto dir = std::make_shared<TempDir>();
    for (const auto& [name, bytes] : c.files) dir->Write(name, bytes);
    std::filesystem::create_directory(dir->Path() / "folder.asm");
    std::filesystem::create_symlink("nowhere/t.asm", dir->Path() / "dangling.asm");
    const size_t before = c.files.size() + 2;
    const ToolResult r = RunToolIn(dir, "", {c.arg, "-H", "-L", "-R"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.StdErr.find("no usable file: " + c.arg + "\n"), std::string::npos) << r.StdErr;
    const auto entries = std::filesystem::directory_iterator(dir->Path());
    EXPECT_EQ(static_cast<size_t>(std::distance(begin(entries), end(entries))), before);  // no output at all
}

INSTANTIATE_TEST_SUITE_P(
    Hardening, UnusableFile,
    ::testing::Values(
        UnusableCase{"EmptyProject", {{"p.ppro", ""}}, "p.ppro"},
        UnusableCase{"MalformedProject", {{"p.ppro", std::string("\0\xff[[[=\r\nMainFile\r\n[MainParams\r\nMainFile=t.asm", 42)}, {"t.asm", kSource}}, "p.ppro"},
        UnusableCase{"ProjectNamingAMissingSource", {{"p.ppro", "[MainParams]\r\nMainFile=gone.asm\r\n"}}, "p.ppro"},
        UnusableCase{"ProjectNamingAFolder", {{"p.ppro", "[MainParams]\r\nMainFile=folder.asm\r\n"}}, "p.ppro"},
        UnusableCase{"SourceThatIsAFolder", {}, "folder.asm"},
        UnusableCase{"SourceThatCannotBeOpened", {}, "dangling.asm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileSystemFault, UnreadableSource) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: file modes do not stop reading (dangling.asm covers a source that cannot be opened)";
    auto dir = std::make_shared<TempDir>();
    dir->Write("t.asm", kSource);
    std::filesystem::permissions(dir->Path() / "t.asm", std::filesystem::perms::none);
    const ToolResult r = RunToolIn(dir, "t", {"t.asm", "-R"});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_FALSE(r.Has(".err") || r.Has(".Rept"));
}

// A folder the run cannot write in: every file it would create is an error line,
// echoed to stderr since the error file itself cannot be created; the run still
// ends cleanly, and the ".u" file of an earlier run stays as it was.
TEST(FileSystemFault, ReadOnlyOutputFolder) {
    TempDir dir;
    ScratchDevice dev(dir);
    const bool asRoot = geteuid() == 0;
    if (asRoot && !dev.Mounted()) GTEST_SKIP() << "running as root without the right to mount: no read-only folder";
    const std::string oldU = "HEAD\r\n.CODESTART\r\nold\r\nENDCODE\r\n";
    std::ofstream(dev / "t.asm", std::ios::binary) << kSource;
    std::ofstream(dev / "t.u", std::ios::binary) << oldU;
    if (asRoot) {
        ASSERT_TRUE(dev.MakeReadOnly());
    } else {
        std::filesystem::permissions(dev.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    auto runDir = std::make_shared<TempDir>();
    const ToolResult r = RunToolIn(runDir, "t", {dev / "t.asm", "-H", "-L", "-R"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.StdErr.find("error: File " + (dev / "t.err") + " not writeable\n"), std::string::npos) << r.StdErr;
    EXPECT_NE(r.StdErr.find("error: File " + (dev / "t.x") + " not writeable\n"), std::string::npos);
    EXPECT_EQ(TempDir::ReadBytes(dev / "t.u"), oldU);
    if (!asRoot) std::filesystem::permissions(dev.Path(), std::filesystem::perms::owner_all);
}

// A disk that fills up: the run fails loudly, and the files it replaces whole (".u",
// report, debugger file) keep their earlier contents instead of a truncated new one.
TEST(FileSystemFault, FullDiskLosesNoData) {
    TempDir dir;
    ScratchDevice dev(dir);
    if (!dev.Mounted()) GTEST_SKIP() << "no right to mount a small file system to fill";
    const std::map<std::string, std::string> old{
        {"t.u", "HEAD\r\n.CODESTART\r\nold\r\nENDCODE\r\n"},
        {"t.Rept", "[Status]\r\nErrors=7\r\n"},
        {"t.pdpro", "[Status]\r\nAssemble=false\r\n[Keep]\r\nMe=1\r\n"},
    };
    std::ofstream(dev / "t.asm", std::ios::binary) << kSource + std::string(64, ';') + "\r\n";
    std::ofstream(dev / "t.ppro", std::ios::binary) << "[MainParams]\r\nMainFile=t.asm\r\n";
    for (const auto& [name, bytes] : old) std::ofstream(dev / name, std::ios::binary) << bytes;
    dev.Fill();

    auto runDir = std::make_shared<TempDir>();
    const ToolResult r = RunToolIn(runDir, "t", {dev / "t.ppro", "-H", "-L", "-R"});
    EXPECT_EQ(r.ExitCode, 1) << r.StdErr;
    EXPECT_NE(r.StdErr.find(" not writeable\n"), std::string::npos) << r.StdErr;
    for (const auto& [name, bytes] : old) EXPECT_EQ(TempDir::ReadBytes(dev / name), bytes) << name;
}

}  // namespace
}  // namespace vantor::test
