// A project run: the debug records reach the ".u" file and the debugger file.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTool.h"

namespace vantor {
namespace {

TEST(DebugRecordsRun, ProjectRunWritesDebugLinesAndDebuggerEntries) {
    const std::string project = "[MainParams]\r\nMainFile=main.c\r\n";
    const std::string source =
        "        .ROMEND 7FFFH\n"
        "        .FUNC MAIN 10 36\n"
        "        .BLOCK 10\n"
        "        .LINE 11\n"
        "        .ENTRY\n"
        "        .ENTRYMAIN 1001\n"
        "        NOP\n"
        "        .EXECOFF\n"
        "        NOP\n"
        "        .EXECON\n"
        "        .ENDFUNC 12\n";
    const test::ToolResult r = test::RunToolOnText("demo.ppro", project, {"-R"}, {{"main.asm", source}});
    ASSERT_EQ(r.ExitCode, 0) << r.StdErr;

    const std::string u = r.Files.at("main.u");
    EXPECT_NE(u.find("FUNC MAIN, 10, $000000\r\nENTRY  $000000\r\nLINE 11, $000000, 4\r\n"
                     "ENDFUNC 12, $000004\r\n"),
              std::string::npos)
        << u;
    const std::string ini = r.Files.at("demo.pdpro");
    // ".EXECOFF" follows the first NOP and ".EXECON" the second, which gives the addresses 2 and
    // 4. The main entry is written as half of its operand, rounded down: 1001 becomes 500.
    for (const char* entry : {"off0=$000002", "on0=$000004", "Library=$000000", "MainEntry=500"})
        EXPECT_NE(ini.find(entry), std::string::npos) << entry << "\n" << ini;
}

}  // namespace
}  // namespace vantor
