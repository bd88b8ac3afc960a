// The program as a command-line tool: exit codes and the files of a run.
#include <gtest/gtest.h>

#include <algorithm>

#include "Version.h"
#include "e2e/RunTool.h"

namespace vantor::test {

TEST(AppRun, WithoutUsableFileShowsUsageAndExits2) {
    auto dir = std::make_shared<TempDir>();
    std::filesystem::create_directory(dir->Path() / "folder.asm");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"missing.asm"}, {"folder.asm"}, {"missing.ppro"}}) {
        const ToolResult r = RunToolIn(dir, "", args);
        EXPECT_EQ(r.ExitCode, 2) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(r.StdErr.rfind("Vantor AVR Assembler\nVersion " VANTOR_VERSION_TEXT "\n", 0), 0u);
    }
}

TEST(AppRun, CleanRunWritesItsFiles) {
    const ToolResult r = RunToolOnText("p.asm", "; nothing to assemble\r\n", {});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    EXPECT_EQ(r.StdErr, "Vantor AVR Assembler: assembling p.asm\n");  // the progress line
    EXPECT_EQ(r.Out(".err"), "");
    EXPECT_EQ(r.Out(".u").rfind(".CODESTART\r\n", 0), 0u);
    EXPECT_TRUE(r.Has(".x") && r.Has(".obj") && r.Has(".Rept"));
    EXPECT_EQ(r.Out(".hex"), "");  // without "-H" the HEX file stays empty
    EXPECT_FALSE(r.Has(".lst"));
}

TEST(AppRun, TenthErrorEndsTheRunWithExit1) {
    const ToolResult r = RunTool("app/twelve_errors.asm");
    EXPECT_EQ(r.ExitCode, 1);
    const std::string err = r.Out(".err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 10);
    EXPECT_NE(err.find("twelve_errors.asm 11,"), std::string::npos);  // the tenth error, on line 11
    EXPECT_EQ(err.find("twelve_errors.asm 12,"), std::string::npos);
    EXPECT_NE(r.Out(".Rept").find("Errors=10\r\n"), std::string::npos);
    EXPECT_FALSE(r.Has(".obj") || r.Has(".hex") || r.Has(".lst"));
    EXPECT_NE(r.StdErr.find("twelve_errors.asm:2:"), std::string::npos);  // also echoed in compiler form
    EXPECT_NE(r.StdErr.find(": error: Mnemonic Expected\n"), std::string::npos);
}

}  // namespace vantor::test
