/*
 * Loads the debug lines kept from an earlier run and saves the full list again, with ".CODESTART"
 * as the border between the kept lines and the new ones.
 */
#include "app/DebugFile.h"

#include <algorithm>

#include "app/FileNames.h"
#include "common/Platform.h"
#include "common/SourceReader.h"

namespace vantor {

void LoadDebugLines(const std::string& fileName, std::vector<std::string>& lines) {
    SourceReader file;
    if (file.Open(fileName)) {
        lines.clear();
        std::string line;
        while (file.ReadLine(line)) lines.push_back(line);
    }
    // Everything from the mark on is this run's to write anew.
    const auto mark = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return UpperCase(l) == ".CODESTART"; });
    // Without a mark this erases nothing. Lines "A", ".codestart", "B" become "A", ".CODESTART".
    lines.erase(mark, lines.end());
    lines.push_back(".CODESTART");
}

bool SaveDebugLines(const std::string& fileName, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return ReplaceFileAtomically(fileName, text);
}

}  // namespace vantor
