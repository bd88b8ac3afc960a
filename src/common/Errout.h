#pragma once

#include <string>

namespace vantor {

struct Context;

// Writes one error line to the ".err" file and counts it; the tenth error
// runs the finishing step and throws RunAborted.
void ReportError(Context& ctx, const std::string& message);
// ReportError(what + " Expected").
void ReportExpected(Context& ctx, const std::string& what);
// A bound of the assembler's own tables was passed: the error line is written
// and the run ends at once (finishing step, then RunAborted).
[[noreturn]] void ReportFatal(Context& ctx, const std::string& message);
// An error found by the finishing step itself (an output file that could not be
// written): written and counted like any other, without ending the run again.
void ReportLateError(Context& ctx, const std::string& message);

}  // namespace vantor
