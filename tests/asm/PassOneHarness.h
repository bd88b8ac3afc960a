#pragma once

// Runs pass one in-process on a source text or a fixture and keeps the
// context for inspection:
//
//   PassOneRun run = RunPassOne("  .BYTE 1,2\n");          // read loop and address walk
//   PassOneRun run = RunPassOne(src, PassOneRun::ReadOnly); // read loop only
//   PassOneRun run = RunPassOneFixture("directives/mixed.asm");
//   run.Source(1)       first record after the 41 predefined register names
//   run.SourceCount()   records appended by the source
//   run.Errors          "LINE: MESSAGE" for every error line, in order
//   run.ctx->layout     the layout variables; run.ctx->dbg.DebugLines

#include <memory>
#include <string>
#include <vector>

#include "asm/PassOne.h"
#include "common/Context.h"
#include "e2e/RunTool.h"

namespace vantor::test {

struct PassOneRun {
    enum Mode { ReadOnly, WithWalk };
    static constexpr int32_t kRegisterRecords = 41;

    std::unique_ptr<Context> ctx = std::make_unique<Context>();
    std::vector<std::string> Errors;

    TStatement& Source(int32_t i) { return ctx->stmt.StatementTable[kRegisterRecords + i]; }
    int32_t SourceCount() const { return ctx->stmt.StatementCount - 1 - kRegisterRecords; }
};

inline PassOneRun RunPassOneOnFile(const std::string& path, PassOneRun::Mode mode = PassOneRun::WithWalk) {
    TempDir dir;
    PassOneRun run;
    Context& ctx = *run.ctx;
    ctx.app.SourceFileName = "T.ASM";
    ctx.err.EchoToStderr = false;
    ctx.app.ErrFile.Create(dir / "T.ERR");
    ctx.app.SourceFile.Open(path);
    ctx.scan.LineNo = 1;
    try {
        ReadSourceLines(ctx);
        if (mode == PassOneRun::WithWalk) AssignAddresses(ctx);
    } catch (const RunAborted&) {
    }
    ctx.app.ErrFile.Close();
    // "T.ASM LINE,COL Error: MESSAGE" becomes "LINE: MESSAGE".
    const std::string text = dir.Read("T.ERR");
    for (size_t p = 0; p < text.size();) {
        size_t end = text.find("\r\n", p);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(p, end - p);
        const size_t comma = line.find(',');
        const size_t msg = line.find(" Error: ");
        if (comma != std::string::npos && msg != std::string::npos) {
            run.Errors.push_back(line.substr(6, comma - 6) + ": " + line.substr(msg + 8));
        }
        p = end + 2;
    }
    return run;
}

inline PassOneRun RunPassOne(const std::string& source, PassOneRun::Mode mode = PassOneRun::WithWalk) {
    TempDir dir;
    dir.Write("T.ASM", source);
    return RunPassOneOnFile(dir / "T.ASM", mode);
}

inline PassOneRun RunPassOneFixture(const std::string& name, PassOneRun::Mode mode = PassOneRun::WithWalk) {
    return RunPassOneOnFile(std::string(VANTOR_FIXTURES) + "/" + name, mode);
}

}  // namespace vantor::test
