/*
 * Fills the ".Rept" report from the error count and the layout's addresses, and leaves it open in
 * the application state, whose closing saves it.
 */
#include <filesystem>
#include <memory>

#include "app/FileNames.h"
#include "app/RunSteps.h"
#include "common/Context.h"
#include "common/Platform.h"

namespace vantor {

void WriteReport(Context& ctx) {
    // An absolute name keeps the later save independent of the current directory.
    const std::string name =
        NarrowName(std::filesystem::absolute(NativePath(ChangeFileExt(ctx.app.SourceFileName, ".Rept"))));
    ctx.app.IniEditor.reset();  // a report held from before is released (and saved) first
    ctx.app.IniEditor = std::make_unique<TQuillonIniFile>(name);
    TQuillonIniFile& ini = *ctx.app.IniEditor;
    LayoutState& layout = ctx.layout;

    ini.WriteInteger("Status", "Errors", ctx.err.ErrorCount);
    ini.WriteString("Status", "Assembler", "Rev " + ctx.app.VersionText);
    // Zero means no code end was recorded, so the final counter stands in, and the layout keeps
    // that value.
    if (layout.CodeEnd == 0) layout.CodeEnd = layout.LocCounter;
    ini.WriteInteger("ROM", "CodeEnd", layout.CodeEnd);
    if (layout.VectTab_B > 0) {
        ini.WriteInteger("ROM", "VectTab_B", layout.VectTab_B);
        ini.WriteInteger("ROM", "VectTabe_B", layout.VectTabe_B);
    }
    ini.WriteInteger("ROM", "VectTab", layout.VectTab);
    ini.WriteInteger("ROM", "VectTabe", layout.VectTabe);
    ini.WriteInteger("ROM", "ProgEnd", layout.LocCounter);
    // The project name is looked up in the report itself, and without one no "Assemble" result is
    // written.
    if (!ini.ReadString("Project", "Name", "").empty())
        ini.WriteString("Status", "Assemble", ctx.err.ErrorCount <= 0 ? "true" : "false");
}

}  // namespace vantor
