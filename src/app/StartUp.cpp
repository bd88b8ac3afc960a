#include "app/StartUp.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/FileNames.h"
#include "app/RunDriver.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/Platform.h"
#include "debug/CoffTimeStamp.h"

namespace vantor {

namespace {

// A name with a folder part becomes a full name and its folder the current
// directory; a relative name would otherwise point past the changed directory.
std::string EnterFolderOf(const std::string& name) {
    if (ExtractFilePath(name).empty()) return name;  // already in the current directory
    const std::string full = NarrowName(std::filesystem::absolute(NativePath(name)));
    ChangeDirectory(ExtractFilePath(full));
    return full;
}

void ReadProject(Context& ctx, const std::string& project) {
    const TQuillonIniFile ini(project);  // only read: the project file stays untouched
    ctx.err.TLeftDelim = ini.ReadStr("Error_File", "TLeftDelim", ") :");
    ctx.err.NLeftDelim = ini.ReadStr("Error_File", "NLeftDelim", "(");
    const std::string mainFile = ini.ReadStr("MainParams", "MainFile", "");
    ctx.app.SourceFileName = mainFile.empty() ? "" : ChangeFileExt(mainFile, ".asm");
    ctx.app.HexPath = ini.ReadStr("Output Paths", "HexPath", "");
    ctx.app.HexName = ini.ReadStr("Output Paths", "HexName", "");
}

bool IsReadableFile(const std::string& name) {
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(NativePath(name), ec)) return false;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// The context left to the system, reachable from here (a store the compiler
// keeps) so that leak checkers see no leak.
Context* volatile leftContext = nullptr;

// Closes and saves the context's files and keeps the rest for the system:
// the process ends right after.
void LeaveToSystem(std::unique_ptr<Context> ctx) {
    ctx->app.CloseFiles();
    leftContext = ctx.release();
}

int RunCommandLine(const std::vector<std::string>& args, ContextEnd end) {
    auto ctx = std::make_unique<Context>();
    const LocalDateTime now = LocalNow();
    ctx->coff.TimeStamp = CoffTimeStamp(now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);

    const CommandLine cl = ParseCommandLine(args);
    ctx->app.BatchRun = !cl.File.empty() && ResolveSource(*ctx, cl.File);
    ctx->app.WriteHexFile = cl.WriteHexFile;
    ctx->app.WriteListFile = cl.WriteListFile;
    ctx->app.ShowRunM = cl.ShowRunM;
    if (!ctx->app.BatchRun) {
        ShowMainWindow(ctx->app.VersionText, cl.File);
        return ExitNoFile;
    }
    if (ctx->app.ShowRunM) ShowProgress(ctx->app.SourceFileName);
    if (!RunGuarded(*ctx, AssembleFile)) return ExitInternal;
    if (ctx->err.ErrorCount == 0) WriteDebuggerStatus(*ctx);
    const int code = ctx->err.ErrorCount > 0 ? ExitErrors : ExitOk;
    if (end == ContextEnd::LeaveToSystem) LeaveToSystem(std::move(ctx));
    return code;
    // Otherwise the context ends here, saving the report and the debugger file.
}

}  // namespace

bool ResolveSource(Context& ctx, const std::string& file) {
    const std::string ext = ExtractFileExt(file);
    if (ext.empty()) {
        ctx.app.SourceFileName = EnterFolderOf(file + ".asm");
    } else if (UpperCase(ext) == ".PPRO") {
        const std::string project = EnterFolderOf(file);
        ReadProject(ctx, project);
        ctx.app.DebugIni = std::make_unique<TQuillonIniFile>(ChangeFileExt(project, ".pdpro"));
    } else {
        ctx.app.SourceFileName = file;
    }
    return IsReadableFile(ctx.app.SourceFileName);
}

bool RunGuarded(Context& ctx, void (*assemble)(Context&)) {
    std::string detail;
    try {
        assemble(ctx);
        return true;
    } catch (const std::exception& e) {
        detail = e.what();
    } catch (...) {
    }
    ShowInternalError(ctx.scan.LineNo, detail);
    // The run must not pass for a success: the failure is counted and reported.
    try {
        ReportError(ctx, "internal assembler error");
    } catch (...) {
    }
    try {
        FinishAssembly(ctx);
    } catch (...) {
    }
    return false;
}

void WriteDebuggerStatus(Context& ctx) {
    if (!ctx.app.DebugIni) return;  // a run on a plain source has no debugger file
    TQuillonIniFile& ini = *ctx.app.DebugIni;
    ini.WriteString("Status", "Assemble", "true");
    // Word addresses: C++ division rounds toward zero.
    ini.WriteInteger("Entries", "MainEntry", ctx.dbg.EntryMain / 2);
    ini.WriteInteger("Entries", "UnitEntry", ctx.dbg.EntryUnit / 2);
    ini.WriteInteger("Entries", "BootEntry", ctx.dbg.EntryBoot / 2);
}

int RunProgram(int argc, char** argv, ContextEnd end) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const std::string startDir = CurrentDirectory();
    int code;
    try {
        code = RunCommandLine(args, end);
    } catch (const std::exception& e) {
        ShowInternalError(0, e.what());
        code = ExitInternal;
    } catch (...) {
        ShowInternalError(0, "");
        code = ExitInternal;
    }
    if (!startDir.empty()) ChangeDirectory(startDir);
    return code;
}

}  // namespace vantor
