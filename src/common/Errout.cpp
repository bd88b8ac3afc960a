#include "common/Errout.h"

#include <cstdio>

#include "app/RunDriver.h"
#include "common/Context.h"

namespace vantor {

namespace {

constexpr int32_t kErrorLimit = 10;

// Writes and counts one error line; true when the limit is now reached.
bool WriteErrorLine(Context& ctx, const std::string& message) {
    const std::string line = std::to_string(ctx.scan.LineNo);
    const std::string column = std::to_string(ctx.scan.LinePos);
    ctx.app.ErrFile.WriteLine(ctx.app.SourceFileName + " " + ctx.err.NLeftDelim + line + "," + column +
                              ctx.err.TLeftDelim + " Error: " + message);
    if (ctx.err.EchoToStderr) {
        // The form editors and CI problem matchers understand.
        const std::string echo =
            ctx.app.SourceFileName + ":" + line + ":" + column + ": error: " + message + "\n";
        std::fputs(echo.c_str(), stderr);
    }
    ++ctx.err.ErrorCount;
    return ctx.err.ErrorCount >= kErrorLimit;
}

}  // namespace

void ReportError(Context& ctx, const std::string& message) {
    if (ctx.app.Finished) return;  // the run is over: nothing more is reported
    if (WriteErrorLine(ctx, message)) {
        FinishAssembly(ctx);
        throw RunAborted{};
    }
}

void ReportExpected(Context& ctx, const std::string& what) { ReportError(ctx, what + " Expected"); }

void ReportFatal(Context& ctx, const std::string& message) {
    if (!ctx.app.Finished) WriteErrorLine(ctx, message);
    FinishAssembly(ctx);
    throw RunAborted{};
}

void ReportLateError(Context& ctx, const std::string& message) { WriteErrorLine(ctx, message); }

}  // namespace vantor
