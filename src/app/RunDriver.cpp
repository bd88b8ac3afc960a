#include "app/RunDriver.h"

#include <filesystem>

#include "app/DebugFile.h"
#include "app/FileNames.h"
#include "app/RunSteps.h"
#include "asm/PassOne.h"
#include "asm/PassTwo.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/Platform.h"
#include "output/MemoryMap.h"
#include "output/OutputPass.h"

namespace vantor {

namespace {

// Runs one step of the finishing step; a failure skips the rest of that step only.
template <typename Step>
void Guarded(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

std::string RunFileName(const Context& ctx, const std::string& ext) {
    return ChangeFileExt(ctx.app.SourceFileName, ext);
}

}  // namespace

void OpenRunFiles(Context& ctx) {
    ctx.app.SourceFile.Open(ctx.app.SourceFileName);
    ctx.stmt.Clear(ctx.app.SourceFile.FileSize());

    const std::string errName = RunFileName(ctx, ".err");
    if (!ctx.app.ErrFile.Create(errName)) ReportError(ctx, "File " + errName + " not writeable");
    LoadDebugLines(RunFileName(ctx, ".u"), ctx.dbg.DebugLines);
    const std::string sideName = RunFileName(ctx, ".x");
    if (!ctx.app.SideFile.Create(sideName)) ReportError(ctx, "File " + sideName + " not writeable");

    ctx.scan.LineNo = 1;
    ctx.layout.LocCounter = 0;
    ctx.scan.EndSeen = false;
}

void CreateOutputFiles(Context& ctx) {
    const std::string objName = RunFileName(ctx, ctx.app.ObjectExtension);
    if (!ctx.app.ObjFile.Create(objName)) ReportError(ctx, "File " + objName + " not writeable");

    const std::string hexName = RunFileName(ctx, ctx.app.HexExtension);
    const std::string hexMessage = "Hexfile " + ExtractFileName(hexName) + " not writeable";
    std::error_code ec;
    std::filesystem::remove(NativePath(hexName), ec);
    if (ec) ReportError(ctx, hexMessage);
    if (!ctx.app.HexFile.Create(hexName))
        ReportError(ctx, hexMessage);
    else if (!ctx.app.WriteHexFile)
        ctx.app.HexFile.Close();  // left empty

    const std::string listName = RunFileName(ctx, ".lst");
    std::filesystem::remove(NativePath(listName), ec);
    if (ctx.app.WriteListFile && !ctx.app.ListFile.Create(listName))
        ReportError(ctx, "List file " + listName + " not writeable");
}

// The source is read as the passes go: a read that failed midway must not
// pass for the file's end.
static void CheckSourceRead(Context& ctx) {
    if (ctx.app.SourceFile.Failed()) ReportError(ctx, "File " + ctx.app.SourceFileName + " not readable");
}

void AssembleFile(Context& ctx) {
    try {
        OpenRunFiles(ctx);
        ReadSourceLines(ctx);
        CheckSourceRead(ctx);
        AssignAddresses(ctx);
        ctx.app.SourceFile.Close();
        PassTwo(ctx);
        if (ctx.err.ErrorCount == 0) {
            CreateOutputFiles(ctx);
            ctx.app.SourceFile.Open(ctx.app.SourceFileName);
            WriteImage(ctx);
            CheckSourceRead(ctx);
            WriteMemoryMap(ctx);
        }
    } catch (const RunAborted&) {
        // The error limit or a table bound ended the run; the finishing step has run.
    }
    FinishAssembly(ctx);
}

// A file whose writes failed (a full disk) must not pass for written.
void CloseChecked(Context& ctx, OutFile& file) {
    file.Close();
    if (file.Failed()) ReportLateError(ctx, "File " + file.Path() + " not writeable");
}

void CloseHexFile(Context& ctx) {
    if (!ctx.app.HexFile.IsOpen()) return;  // never opened, or closed at once without "-H"
    const std::string hexName = RunFileName(ctx, ctx.app.HexExtension);
    const std::string hexMessage = "Hexfile " + ExtractFileName(hexName) + " not writeable";
    if (!ctx.app.HexFile.Close() || ctx.app.HexFile.Failed()) {
        ReportLateError(ctx, hexMessage);  // a broken HEX file is not copied
        return;
    }
    const std::string target = HexCopyTarget(hexName, ctx.app.HexPath, ctx.app.HexName);
    if (target.empty()) return;
    namespace fs = std::filesystem;
    const fs::path targetPath = NativePath(target), hexPath = NativePath(hexName);
    std::error_code ec;
    // Deleting the target first would delete the HEX file itself. Asking the file
    // system also catches names that differ only in letter case where it ignores
    // case, and links.
    if (fs::equivalent(targetPath, hexPath, ec)) return;
    fs::remove(targetPath, ec);
    if (ctx.app.WriteHexFile && fs::exists(hexPath, ec) && !CopyWholeFile(hexName, target))
        ReportLateError(ctx, "Hexfile " + target + " not writeable");
}

void FinishAssembly(Context& ctx) {
    if (ctx.app.Finished) return;
    ctx.app.Finished = true;

    if (ctx.err.ErrorCount > 0) ErrorBeep();
    // The statement table itself stays with the context: the symbol dictionary
    // points into it, and both go when the run's context ends.
    Guarded([&] { ctx.app.SourceFile.Close(); });
    Guarded([&] {
        AddDebugLine(ctx, "ENDCODE");
        const std::string name = RunFileName(ctx, ".u");
        if (!SaveDebugLines(name, ctx.dbg.DebugLines)) ReportLateError(ctx, "File " + name + " not writeable");
    });
    Guarded([&] {
        const auto& image = ctx.out.ImageBuffer;
        const size_t len = ctx.out.ImageLen > 0 ? static_cast<size_t>(ctx.out.ImageLen) : 0;
        ctx.app.SideFile.Write(image.data(), len < image.size() ? len : image.size());
        CloseChecked(ctx, ctx.app.SideFile);
    });
    // The error file closes after the files whose failures it may still take.
    Guarded([&] { CloseHexFile(ctx); });
    Guarded([&] {
        CloseChecked(ctx, ctx.app.ListFile);
        CloseChecked(ctx, ctx.app.TrapFile);
        CloseChecked(ctx, ctx.app.ObjFile);
    });
    Guarded([&] { ctx.app.ErrFile.Close(); });
    Guarded([&] { WriteReport(ctx); });
}

void AddDebugLine(Context& ctx, const std::string& text) { ctx.dbg.DebugLines.push_back(text); }

bool CopyWholeFile(const std::string& source, const std::string& target) {
    std::string bytes;
    return ReadFileBytes(source, bytes) && ReplaceFileAtomically(target, bytes);
}

}  // namespace vantor
