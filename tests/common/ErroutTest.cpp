/*
 * Sends error reports through a Context and checks where they arrive: in the error file, on stderr
 * and in ErrorCount. The file name comes from app.SourceFileName and the position from scan.LineNo
 * and scan.LinePos, so the tests set these first. A fatal report also ends the run by an
 * exception, and reports after it have no effect.
 */
#include "common/Errout.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/Context.h"
#include "e2e/RunTool.h"

namespace vantor {

namespace {

struct DelimCase {
    const char* nLeft;
    const char* tLeft;
    const char* line;
};

class ErrorLineTest : public ::testing::TestWithParam<DelimCase> {};

}  // namespace

// NLeftDelim goes directly before the line number and TLeftDelim directly after the position. With
// "(" and ") :" the pair 12,7 becomes "(12,7) :", and empty delimiters leave it bare.
TEST_P(ErrorLineTest, LayoutFollowsTheDelimiters) {
    test::TempDir dir;
    auto ctx = std::make_unique<Context>();
    ctx->err.EchoToStderr = false;
    ctx->app.SourceFileName = "prog.asm";
    ctx->err.NLeftDelim = GetParam().nLeft;
    ctx->err.TLeftDelim = GetParam().tLeft;
    ASSERT_TRUE(ctx->app.ErrFile.Create(dir / "prog.err"));
    ctx->scan.LineNo = 12;
    ctx->scan.LinePos = 7;
    ReportExpected(*ctx, "Mnemonic");
    // The file is closed before it is read back, so that its content is complete.
    ctx->app.ErrFile.Close();
    EXPECT_EQ(dir.Read("prog.err"), std::string(GetParam().line) + "\r\n");
    EXPECT_EQ(ctx->err.ErrorCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Errout, ErrorLineTest,
    ::testing::Values(DelimCase{"(", ") :", "prog.asm (12,7) : Error: Mnemonic Expected"},
                      DelimCase{"", "", "prog.asm 12,7 Error: Mnemonic Expected"},
                      DelimCase{"", ":", "prog.asm 12,7: Error: Mnemonic Expected"}));

// This form ignores the delimiters and joins name, line and position with colons. Echoing is on
// unless switched off, which is why the other tests clear EchoToStderr.
TEST(Errout, EchoesToStderrInCompilerForm) {
    auto ctx = std::make_unique<Context>();
    ctx->app.SourceFileName = "dir/prog.asm";
    ctx->scan.LineNo = 3;
    ctx->scan.LinePos = 9;
    ::testing::internal::CaptureStderr();
    ReportError(*ctx, "Duplicate label");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "dir/prog.asm:3:9: error: Duplicate label\n");
}

TEST(Errout, FatalErrorFinishesTheRunAtOnce) {
    test::TempDir dir;
    auto ctx = std::make_unique<Context>();
    ctx->err.EchoToStderr = false;
    ctx->app.SourceFileName = dir / "p.asm";
    ASSERT_TRUE(ctx->app.ErrFile.Create(dir / "p.err"));
    EXPECT_THROW(ReportFatal(*ctx, "table full"), RunAborted);
    EXPECT_TRUE(ctx->app.Finished);
    EXPECT_EQ(ctx->err.ErrorCount, 1);
    ReportError(*ctx, "after the end");  // ignored: the run is over
    EXPECT_EQ(ctx->err.ErrorCount, 1);
    // Destroying the context first lets its teardown finish the files that are read next. The
    // position 0,1 is that of a context which has read no line.
    ctx.reset();
    EXPECT_EQ(dir.Read("p.err"), dir / "p.asm" + " 0,1 Error: table full\r\n");
    EXPECT_NE(dir.Read("p.Rept").find("Errors=1\r\n"), std::string::npos);
}

}  // namespace vantor
