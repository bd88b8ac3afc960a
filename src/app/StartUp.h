#pragma once

#include <string>

namespace vantor {

struct Context;

enum ExitCode : int {
    ExitOk = 0,        // no errors
    ExitErrors = 1,    // errors were counted (see the ".err" file)
    ExitNoFile = 2,    // no usable file was given
    ExitInternal = 3,  // an internal assembler error
};

// How a run's context ends: freed, or, when the process ends right after the
// run, left whole to the system, which takes it back at once (freeing a large
// run's tables piece by piece takes milliseconds). Its files are closed and
// saved either way.
enum class ContextEnd { Free, LeaveToSystem };

// The whole program for one command line (argv[0] is the program name):
// resolves the file, runs the assembly, writes the debugger-file status and
// gives the exit code. The current directory is restored before it returns.
int RunProgram(int argc, char** argv, ContextEnd end = ContextEnd::Free);

// Sets ctx.app.SourceFileName from the command line's file: ".asm" added to a
// name without extension, or a ".ppro" project's "MainFile" (whose settings it
// reads and whose ".pdpro" file becomes ctx.app.DebugIni). Changes the current
// directory as a project or a name without extension asks. True when the source
// is a file that can be read.
bool ResolveSource(Context& ctx, const std::string& file);

// Runs `assemble` under the guard against unexpected failures. Such a failure is
// shown as "internal assembler error " + LineNo, counted as an error line and the
// finishing step runs; the result is then false.
bool RunGuarded(Context& ctx, void (*assemble)(Context&));

// After a run without errors: "Status"/"Assemble" and the entry word addresses
// into the debugger file, when the run has one.
void WriteDebuggerStatus(Context& ctx);

}  // namespace vantor
