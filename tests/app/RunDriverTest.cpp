/*
 * Drives a run's opening, output and finishing steps by hand on a small source and compares the
 * files left on disk. A test fills the Context directly with errors, counters, image bytes or HEX
 * text in place of a real assembly, so each expected file follows from a few set values.
 * OpenRunFiles comes first, CreateOutputFiles follows where the object, HEX or list files matter,
 * and FinishAssembly closes the run. The report is saved when the Context ends, so tests that read
 * it call End before looking.
 */
#include "app/RunDriver.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/RunSteps.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "e2e/RunTool.h"

namespace vantor {

namespace {

// A run's context on "p.asm" in a fresh directory, driven step by step.
struct DriverRun {
    test::TempDir dir;
    std::unique_ptr<Context> ctx = std::make_unique<Context>();
    // The source must exist on disk before its name is handed to the context. Echoing is turned
    // off so that errors provoked on purpose stay out of the test's own output.
    DriverRun() {
        dir.Write("p.asm", "");
        ctx->app.SourceFileName = dir / "p.asm";
        ctx->err.EchoToStderr = false;
    }
    // Ends the context, which saves the report.
    void End() { ctx.reset(); }
};

// One earlier ".u" file and the content expected after a run that adds the single debug line "L1".
struct DebugFileCase {
    const char* name;
    const char* before;  // nullptr: no ".u" file
    const char* after;
};

class DebugFileCut : public ::testing::TestWithParam<DebugFileCase> {};

}  // namespace

// Lines ahead of the code start mark survive, while the mark and everything after it are written
// anew. In "EarlierRun", "old" gives way to "L1", the mark found in lower case comes back in
// capitals, and the bare line feed after "head2" becomes a CR LF pair.
TEST_P(DebugFileCut, KeepsTheHeadAndRewritesFromCodeStart) {
    DriverRun run;
    if (GetParam().before) run.dir.Write("p.u", GetParam().before);
    OpenRunFiles(*run.ctx);
    AddDebugLine(*run.ctx, "L1");
    FinishAssembly(*run.ctx);
    EXPECT_EQ(run.dir.Read("p.u"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    RunDriver, DebugFileCut,
    ::testing::Values(
        DebugFileCase{"EarlierRun", "head1\r\nhead2\n.codestart\r\nold\r\nENDCODE\r\n",
                      "head1\r\nhead2\r\n.CODESTART\r\nL1\r\nENDCODE\r\n"},
        DebugFileCase{"MarkFirst", ".CodeStart\r\nold\r\n", ".CODESTART\r\nL1\r\nENDCODE\r\n"},
        DebugFileCase{"NoFile", nullptr, ".CODESTART\r\nL1\r\nENDCODE\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The run is ended by an exception from ReportError itself, and the error that triggers it must
// still be written and counted.
TEST(RunDriver, TenthErrorEndsTheRun) {
    DriverRun run;
    OpenRunFiles(*run.ctx);
    int reported = 0;
    try {
        // The bound of 12 only stops the loop if nothing is thrown. The increment runs after a
        // call returns, so a throw from the tenth call leaves the count at 9.
        for (; reported < 12; ++reported) ReportError(*run.ctx, "E" + std::to_string(reported + 1));
    } catch (const RunAborted&) {
    }
    EXPECT_EQ(reported, 9);  // the tenth call threw
    // Has to be read before End, which destroys the context.
    EXPECT_TRUE(run.ctx->app.Finished);
    run.End();

    const std::string err = run.dir.Read("p.err");
    size_t lines = 0;
    // Counts line ends, stepping 2 past each match to get beyond the CR LF pair just found.
    for (size_t at = err.find("\r\n"); at != std::string::npos; at = err.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 10u);
    EXPECT_NE(err.find("Error: E10\r\n"), std::string::npos);
    EXPECT_NE(run.dir.Read("p.Rept").find("[Status]\r\nErrors=10\r\n"), std::string::npos);
    EXPECT_FALSE(run.dir.Has("p.obj") || run.dir.Has("p.hex") || run.dir.Has("p.lst"));
    EXPECT_EQ(run.dir.Read("p.x"), "");
}

// Compares the whole report, so a change in key order, spelling or line ends fails here. The
// "[Project]" section written beforehand must stay in front, untouched.
TEST(RunDriver, ReportKeysInOrder) {
    DriverRun run;
    run.dir.Write("p.Rept", "[Project]\r\nName=demo\r\n");
    OpenRunFiles(*run.ctx);
    // 0x120 is 288, the decimal number expected under both CodeEnd and ProgEnd.
    run.ctx->layout.LocCounter = 0x120;
    run.ctx->layout.VectTab_B = 8;
    run.ctx->layout.VectTabe_B = 16;
    run.ctx->layout.VectTab = 2;
    run.ctx->layout.VectTabe = 4;
    FinishAssembly(*run.ctx);
    run.End();
    EXPECT_EQ(run.dir.Read("p.Rept"),
              "[Project]\r\nName=demo\r\n"
              "[Status]\r\nErrors=0\r\nAssembler=Rev Version " VANTOR_VERSION_TEXT "\r\nAssemble=true\r\n"
              "[ROM]\r\nCodeEnd=288\r\nVectTab_B=8\r\nVectTabe_B=16\r\nVectTab=2\r\nVectTabe=4\r\n"
              "ProgEnd=288\r\n");
}

TEST(RunDriver, SideFileHoldsTheImage) {
    DriverRun run;
    OpenRunFiles(*run.ctx);
    // The buffer holds one byte more than ImageLen counts: the 4 must not reach the file, as only
    // the first ImageLen bytes belong to the image.
    run.ctx->out.ImageBuffer = {1, 2, 3, 4};
    run.ctx->out.ImageLen = 3;
    FinishAssembly(*run.ctx);
    EXPECT_EQ(run.dir.Read("p.x"), std::string("\x01\x02\x03", 3));
}

// Outputs that cannot be created must end as error lines, with the run still reaching its finish.
TEST(RunDriver, UnwritableOutputsAreErrorLines) {
    DriverRun run;
    for (const char* blocked : {"p.obj", "p.hex", "p.lst"})
        std::filesystem::create_directories(run.dir.Path() / blocked / "x");  // cannot be deleted or created
    run.ctx->app.WriteListFile = true;
    OpenRunFiles(*run.ctx);
    CreateOutputFiles(*run.ctx);
    FinishAssembly(*run.ctx);
    const std::string err = run.dir.Read("p.err");
    EXPECT_NE(err.find("Error: File " + (run.dir / "p.obj") + " not writeable"), std::string::npos);
    EXPECT_NE(err.find("Error: Hexfile p.hex not writeable"), std::string::npos);
    EXPECT_NE(err.find("Error: List file " + (run.dir / "p.lst") + " not writeable"), std::string::npos);
    EXPECT_EQ(run.ctx->err.ErrorCount, 4);  // the HEX file: not deleted, then not created
}

namespace {

// One combination of the HEX switch, path and name. The name is given without extension: "fw"
// yields "fw.hex", and an empty name keeps "p.hex".
struct HexCopyCase {
    const char* name;
    bool writeHex;
    const char* hexPath;  // relative to the run's directory, "" for none
    const char* hexName;
    const char* target;  // where the copy must be, "" for none
};

class HexCopy : public ::testing::TestWithParam<HexCopyCase> {};

}  // namespace

// The "stale" files stand where copies may land, so an overwritten one proves that a copy was made
// and an unchanged one that none was. "OntoItself" names the HEX file as its own target, and its
// content must survive that.
TEST_P(HexCopy, PlacesTheCopyAsTheProjectAsks) {
    const HexCopyCase& c = GetParam();
    DriverRun run;
    std::filesystem::create_directory(run.dir.Path() / "out");
    run.dir.Write("out/p.hex", "stale");
    run.dir.Write("fw.hex", "stale");
    run.ctx->app.WriteHexFile = c.writeHex;
    // An empty path has to stay empty; joined to the directory it would count as a path that was
    // set.
    run.ctx->app.HexPath = *c.hexPath ? (run.dir / c.hexPath) : "";
    run.ctx->app.HexName = c.hexName;
    OpenRunFiles(*run.ctx);
    CreateOutputFiles(*run.ctx);
    // Stands in for the output pass, which does not run here. Without the switch this line must
    // leave nothing in "p.hex".
    run.ctx->app.HexFile.WriteLine(":00000001FF");
    FinishAssembly(*run.ctx);

    const std::string hex = c.writeHex ? ":00000001FF\r\n" : "";
    EXPECT_EQ(run.dir.Read("p.hex"), hex);
    // Cases with an empty target check "p.hex" alone here.
    if (*c.target) {
        EXPECT_EQ(run.dir.Read(c.target), hex) << c.target;
    }
    // Without "-H" the HEX file was closed at once: copies of earlier runs stay.
    if (!c.writeHex) {
        EXPECT_EQ(run.dir.Read("out/p.hex"), "stale");
    }
}

INSTANTIATE_TEST_SUITE_P(
    RunDriver, HexCopy,
    ::testing::Values(HexCopyCase{"IntoHexPath", true, "out/", "", "out/p.hex"},
                      HexCopyCase{"IntoHexPathRenamed", true, "out/", "fw", "out/fw.hex"},
                      HexCopyCase{"RenamedBeside", true, "", "fw", "fw.hex"},
                      HexCopyCase{"OntoItself", true, "", "p", ""},
                      HexCopyCase{"NoCopy", true, "", "", ""},
                      HexCopyCase{"WithoutSwitch", false, "out/", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The explicit length of 3 keeps the zero byte and the "y" behind it in the test data, so a copy
// that stopped at a zero would show. The old target is longer than the source, which would expose
// leftover bytes at its end. A missing source gives false and must not create an empty target.
TEST(RunDriver, CopyWholeFileReplacesTheTarget) {
    test::TempDir dir;
    dir.Write("a", std::string("x\0y", 3));
    dir.Write("b", "longer old content");
    EXPECT_TRUE(CopyWholeFile(dir / "a", dir / "b"));
    EXPECT_EQ(dir.Read("b"), std::string("x\0y", 3));
    EXPECT_FALSE(CopyWholeFile(dir / "missing", dir / "c"));
    EXPECT_FALSE(dir.Has("c"));
}

}  // namespace vantor
