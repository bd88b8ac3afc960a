#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Console stand-ins for the program's windows; everything goes to stderr.

// The main window, shown when there is no usable file: title, version, usage.
// `given` is the file named on the command line ("" when none).
void ShowMainWindow(const std::string& versionText, const std::string& given);
// The progress window: one status line.
void ShowProgress(const std::string& sourceFileName);
// The message box of an unexpected failure during the run.
void ShowInternalError(int32_t lineNo, const std::string& detail);

}  // namespace vantor
