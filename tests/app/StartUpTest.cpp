/*
 * Tests the way from command line to finished run: switch parsing, the choice of source or project
 * file, the debugger status file and the handling of an unexpected exception. Whole runs go
 * through RunIn, which calls the program in this process from a temporary directory, and are
 * judged by exit code and files. The last two tests skip the command line and call one start-up
 * step on a Context they fill themselves.
 */
#include "app/StartUp.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/CommandLine.h"
#include "common/Context.h"
#include "common/Platform.h"
#include "e2e/RunTool.h"

namespace vantor {

namespace {

// Runs the program in-process inside `dir` with `args` (after the program name).
int RunIn(const test::TempDir& dir, std::vector<std::string> args) {
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    const std::string back = CurrentDirectory();
    ChangeDirectory(dir.Path().string());
    std::vector<char*> argv{const_cast<char*>("vantor-asm")};
    // The pointers lead into the strings of `args`, which is this function's own copy and outlives
    // the call.
    for (std::string& a : args) argv.push_back(a.data());
    const int code = RunProgram(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(CurrentDirectory(), dir.Path().string());  // restored by the program
    ChangeDirectory(back);
    return code;
}

// MainFile names a ".c" file, yet the runs below assemble "main.asm" beside it: the extension is
// replaced. HexName asks for a copy of the HEX file as "fw.hex".
const char* const kProject =
    "[MainParams]\r\nMainFile=src/main.c\r\n"
    "[Error_File]\r\nNLeftDelim=\r\nTLeftDelim=:\r\n"
    "[Output Paths]\r\nHexName=fw\r\n";

}  // namespace

// The second parse shows that ShowRunM is true unless "-r" clears it, and that an unknown switch
// leaves it alone.
TEST(CommandLine, SwitchesInAnyCaseAndUnknownIgnored) {
    const CommandLine cl = ParseCommandLine({"a.asm", "-h", "-x", "-l", "-r"});
    EXPECT_EQ(cl.File, "a.asm");
    EXPECT_TRUE(cl.WriteHexFile);
    EXPECT_TRUE(cl.WriteListFile);
    EXPECT_FALSE(cl.ShowRunM);
    EXPECT_TRUE(ParseCommandLine({"a.asm", "-Q"}).ShowRunM);
    EXPECT_EQ(ParseCommandLine({}).File, "");
}

// The run starts one level above the project, so finding "src/main.asm" under "proj" shows that
// MainFile is taken relative to the project file, not to the current directory.
TEST(StartUp, LowerCaseProjectRunsItsMainFile) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "proj" / "src");
    dir.Write("proj/demo.ppro", kProject);
    dir.Write("proj/src/main.asm", "");

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunIn(dir, {"proj/demo.ppro", "-R", "-l", "-h"}), ExitOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // "-R": no progress line

    EXPECT_EQ(dir.Read("proj/demo.ppro"), kProject);  // only read
    EXPECT_TRUE(dir.Has("proj/src/main.lst"));
    EXPECT_EQ(dir.Read("proj/src/fw.hex"), dir.Read("proj/src/main.hex"));
    EXPECT_EQ(dir.Read("proj/demo.pdpro"),
              "[Status]\r\nAssemble=true\r\n[Entries]\r\nMainEntry=0\r\nUnitEntry=0\r\nBootEntry=0\r\n");
}

// The status file starts with "Assemble=false". A successful run would write true, so the
// unchanged text shows that a run with errors does not touch it.
TEST(StartUp, ProjectRunWithErrorsLeavesNoStatus) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "src");
    dir.Write("demo.PPRO", kProject);
    dir.Write("src/main.asm", "  FOO\r\n");
    dir.Write("demo.pdpro", "[Status]\r\nAssemble=false\r\n");
    EXPECT_EQ(RunIn(dir, {"demo.PPRO", "-R"}), ExitErrors);
    EXPECT_EQ(dir.Read("demo.pdpro"), "[Status]\r\nAssemble=false\r\n");
    // The project's delimiters shape the error line.
    EXPECT_EQ(dir.Read("src/main.err").rfind("src/main.asm 1,", 0), 0u);
    EXPECT_NE(dir.Read("src/main.err").find(": Error: Mnemonic Expected\r\n"), std::string::npos);
}

// Both "sub/p" and "sub/p.asm" exist, so the run has to prefer the name with the extension added
// over the exact match.
TEST(StartUp, NameWithoutExtensionGetsAsm) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    dir.Write("sub/p.asm", "");
    dir.Write("sub/p", "not the source");
    EXPECT_EQ(RunIn(dir, {"sub/p", "-R"}), ExitOk);
    EXPECT_TRUE(dir.Has("sub/p.err"));
    EXPECT_TRUE(dir.Has("sub/p.Rept"));
    // Any other extension is used unchanged.
    dir.Write("q.src", "");
    EXPECT_EQ(RunIn(dir, {"q.src", "-R"}), ExitOk);
    EXPECT_TRUE(dir.Has("q.err"));
}

// Byte addresses are halved by division: 1001 gives 500, and 0x1F000, which is 126976, gives
// 63488. A right shift would turn -3 into -2 instead of the -1 expected here.
TEST(StartUp, EntryAddressesBecomeWordAddresses) {
    test::TempDir dir;
    Context ctx;
    ctx.app.DebugIni = std::make_unique<TQuillonIniFile>(dir / "d.pdpro");
    ctx.dbg.EntryMain = 1001;
    ctx.dbg.EntryUnit = -3;
    ctx.dbg.EntryBoot = 0x1F000;
    WriteDebuggerStatus(ctx);
    EXPECT_EQ(ctx.app.DebugIni->ReadString("Entries", "MainEntry", ""), "500");
    EXPECT_EQ(ctx.app.DebugIni->ReadString("Entries", "UnitEntry", ""), "-1");  // toward zero
    EXPECT_EQ(ctx.app.DebugIni->ReadString("Entries", "BootEntry", ""), "63488");

    Context plain;  // a plain-source run has no debugger file
    // Nothing to compare: the call only has to return although DebugIni is not set.
    WriteDebuggerStatus(plain);
}

TEST(StartUp, InternalErrorIsShownCountedAndReported) {
    test::TempDir dir;
    dir.Write("p.asm", "");
    auto ctx = std::make_unique<Context>();
    ctx->err.EchoToStderr = false;
    ctx->app.SourceFileName = dir / "p.asm";
    ::testing::internal::CaptureStderr();
    const bool ok = RunGuarded(*ctx, [](Context& c) {
        // The error file is created by hand, since the usual opening step is not part of this test
        // and the error line needs a place to go. Dropping 4 characters removes ".asm".
        c.app.ErrFile.Create(c.app.SourceFileName.substr(0, c.app.SourceFileName.size() - 4) + ".err");
        // The number that must appear in the message on stderr.
        c.scan.LineNo = 7;
        throw std::runtime_error("boom");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "internal assembler error 7\n  (boom)\n");
    // Ending the context saves the report that is read below.
    ctx.reset();
    EXPECT_NE(dir.Read("p.err").find("Error: internal assembler error\r\n"), std::string::npos);
    EXPECT_NE(dir.Read("p.Rept").find("Errors=1\r\n"), std::string::npos);
}

}  // namespace vantor
