#pragma once

#include <string>
#include <vector>

namespace vantor {

// The ".u" file's lines before this run's part: those of `fileName` (when it can
// be read) up to its first ".CODESTART" line, then ".CODESTART". Without a
// readable file, `lines` is kept and ".CODESTART" appended.
void LoadDebugLines(const std::string& fileName, std::vector<std::string>& lines);
// Writes the lines with CR LF ends, replacing the file in one step.
bool SaveDebugLines(const std::string& fileName, const std::vector<std::string>& lines);

}  // namespace vantor
