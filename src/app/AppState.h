#pragma once

#include <memory>
#include <string>

#include "common/IniFile.h"
#include "common/OutFile.h"
#include "common/SourceReader.h"
#include "Version.h"

namespace vantor {

// Run-wide settings from the command line and the project file, and the
// files that the run driver owns.
struct AppState {
    ~AppState() { CloseFiles(); }

    // What the end of the state does beyond freeing memory, in this order:
    // the files close, then the report and the debugger file are saved.
    void CloseFiles() {
        for (OutFile* file : {&TrapFile, &ListFile, &HexFile, &ObjFile, &SideFile, &ErrFile}) file->Close();
        SourceFile.Close();
        IniEditor.reset();
        DebugIni.reset();
    }

    std::string SourceFileName;
    bool WriteHexFile = false;  // "-H"
    bool WriteListFile = false; // "-L"
    bool ShowRunM = true;       // no "-R"
    bool BatchRun = false;
    std::string HexPath, HexName;
    std::string ObjectExtension = ".obj";
    std::string HexExtension = ".hex";
    std::string VersionText = "Version " VANTOR_VERSION_TEXT;  // the build's four-number version

    std::unique_ptr<TQuillonIniFile> DebugIni;  // the ".pdpro" file; absent without a project
    std::unique_ptr<TQuillonIniFile> IniEditor; // the ".Rept" report

    bool Finished = false;  // the finishing step has run

    SourceReader SourceFile;
    OutFile ErrFile;   // ".err"
    OutFile SideFile;  // ".x"
    OutFile ObjFile;   // ".obj"
    OutFile HexFile;   // ".hex"
    OutFile ListFile;  // ".lst"
    OutFile TrapFile;  // ".traps"
};

}  // namespace vantor
