#pragma once

// Runs pass one's read loop (no address walk) on a source and keeps the
// context and the error file's lines, columns included:
//
//   FrontEndRun run = ReadFrontEnd("A .EQU 1\n");
//   FrontEndRun run = ReadFrontEndFixture("frontend/lines.asm");
//   run.Record(1)      first record after the 41 predefined register names
//   run.ErrorLines     "T.ASM (LINE,COL) : Error: MESSAGE", in order

#include <memory>
#include <string>
#include <vector>

#include "asm/PassOne.h"
#include "common/Context.h"
#include "e2e/RunTool.h"

namespace vantor::test {

struct FrontEndRun {
    static constexpr int32_t kRegisterRecords = 41;
    std::unique_ptr<Context> ctx = std::make_unique<Context>();
    std::vector<std::string> ErrorLines;

    TStatement& Record(int32_t i) { return ctx->stmt.StatementTable[kRegisterRecords + i]; }
    int32_t RecordCount() const { return ctx->stmt.StatementCount - 1 - kRegisterRecords; }
};

inline FrontEndRun ReadFrontEndFile(const std::string& path) {
    TempDir dir;
    FrontEndRun run;
    Context& ctx = *run.ctx;
    ctx.app.SourceFileName = "T.ASM";
    ctx.err.NLeftDelim = "(";
    ctx.err.TLeftDelim = ") :";
    ctx.err.EchoToStderr = false;
    ctx.app.ErrFile.Create(dir / "T.ERR");
    ctx.app.SourceFile.Open(path);
    try {
        ReadSourceLines(ctx);
    } catch (const RunAborted&) {
    }
    ctx.app.ErrFile.Close();
    const std::string text = dir.Read("T.ERR");
    for (size_t p = 0, end; p < text.size(); p = end + 2) {
        end = text.find("\r\n", p);
        if (end == std::string::npos) end = text.size();
        run.ErrorLines.push_back(text.substr(p, end - p));
    }
    return run;
}

inline FrontEndRun ReadFrontEnd(const std::string& source) {
    TempDir dir;
    dir.Write("T.ASM", source);
    return ReadFrontEndFile(dir / "T.ASM");
}

inline FrontEndRun ReadFrontEndFixture(const std::string& name) {
    return ReadFrontEndFile(std::string(VANTOR_FIXTURES) + "/" + name);
}

}  // namespace vantor::test
