// File names as the IDE hands them over: project paths written the system's way,
// names with 8-bit letters, a HEX copy that lands on the HEX file itself. Under
// scripts/test-windows these runs go to the Windows program (ExeIsWindows()).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/RunTool.h"

namespace vantor::test {
namespace {

const std::string kSource = "        .ROMEND 7FFFH\n        .ORG 0, CODE_START\n        LDI R16, 90\n        NOP\n";

// `path` (a Linux path or a relative one) as the program under test spells it:
// Wine shows the Linux root as drive Z: and separates with "\".
std::string SystemPath(std::string path) {
    if (!ExeIsWindows()) return path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path[0] == '\\' ? "Z:" + path : path;
}

std::string Project(const std::string& mainFile, const std::string& hexPath, const std::string& hexName) {
    return "[MainParams]\r\nMainFile=" + mainFile + "\r\n[Output Paths]\r\nHexPath=" + hexPath +
           "\r\nHexName=" + hexName + "\r\n";
}

TEST(FileNamesRun, ProjectPathsInTheSystemsFormReachSourceAndHexCopy) {
    auto dir = std::make_shared<TempDir>();
    std::filesystem::create_directories(dir->Path() / "src");
    std::filesystem::create_directories(dir->Path() / "hexout");
    dir->Write("src/prog.asm", kSource);
    const std::string root = dir->Path().string();
    // relative and full names; MainFile's extension is replaced by ".asm"
    for (const auto& [mainFile, hexPath] :
         {std::pair<std::string, std::string>{"src/prog.c", "hexout/"},
          {root + "/src/prog.c", root + "/hexout/"}}) {
        std::filesystem::remove(dir->Path() / "hexout" / "final.hex");
        dir->Write("prog.ppro", Project(SystemPath(mainFile), SystemPath(hexPath), "final"));
        // the project named on the command line as the source is named in it
        const std::string project = mainFile[0] == '/' ? SystemPath(root + "/prog.ppro") : "prog.ppro";
        const ToolResult r = RunToolIn(dir, "prog", {project, "-H", "-R"});
        ASSERT_EQ(r.ExitCode, 0) << mainFile << "\n" << r.StdErr;
        const std::string hex = dir->Read("src/prog.hex");
        EXPECT_NE(hex, "") << mainFile;
        EXPECT_EQ(dir->Read("hexout/final.hex"), hex) << mainFile;
        EXPECT_TRUE(r.Has(".pdpro")) << mainFile;
    }
}

TEST(FileNamesRun, HexCopyOntoTheHexFileItselfKeepsIt) {
    auto dir = std::make_shared<TempDir>();
    std::filesystem::create_directories(dir->Path() / "src");
    dir->Write("src/prog.asm", kSource);
    // The same folder spelled another way; Windows also ignores the letter case.
    const std::string folder = ExeIsWindows() ? "SRC\\" : "src/../src/";
    dir->Write("prog.ppro", Project(SystemPath("src/prog.asm"), folder, ""));
    const ToolResult r = RunToolIn(dir, "prog", {"prog.ppro", "-H", "-R"});
    ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_NE(dir->Read("src/prog.hex").find(":00000001FF"), std::string::npos);
}

// Letters beyond ASCII in the source's name and folder (é, and € which the Windows
// code pages put among the control codes of Latin-1); the run's files take the name.
TEST(FileNamesRun, EightBitLettersInNamesAndFolders) {
    const ToolResult plain = RunToolOnText("plain.asm", kSource);
    ASSERT_EQ(plain.ExitCode, 0) << plain.StdErr;
    for (const std::string stem : {"caf\xC3\xA9", "\xE2\x82\xAC" "uro"}) {
        const ToolResult r = RunToolOnText(stem + ".asm", kSource);
        ASSERT_EQ(r.ExitCode, 0) << stem << "\n" << r.StdErr;
        EXPECT_EQ(r.Out(".hex"), plain.Out(".hex")) << stem;
        for (const char* ext : {".err", ".x", ".obj", ".lst", ".u", ".Rept"}) EXPECT_TRUE(r.Has(ext)) << stem << ext;

        auto dir = std::make_shared<TempDir>();
        std::filesystem::create_directories(dir->Path() / stem);
        dir->Write(stem + "/main.asm", kSource);
        dir->Write(stem + "/" + stem + ".ppro", "[MainParams]\r\nMainFile=main.asm\r\n");
        const ToolResult p = RunToolIn(dir, "", {SystemPath(stem + "/" + stem + ".ppro"), "-H", "-R"});
        ASSERT_EQ(p.ExitCode, 0) << stem << "\n" << p.StdErr;
        EXPECT_EQ(dir->Read(stem + "/main.hex"), plain.Out(".hex")) << stem;
        EXPECT_TRUE(dir->Has(stem + "/main.Rept") && dir->Has(stem + "/" + stem + ".pdpro")) << stem;
    }
}

}  // namespace
}  // namespace vantor::test
