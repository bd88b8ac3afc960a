#pragma once

#include <string>
#include <vector>

namespace vantor {

// The command line: the file first, then switches compared after upper-casing.
struct CommandLine {
    std::string File;            // "" when no parameter was given
    bool WriteHexFile = false;   // "-H"
    bool WriteListFile = false;  // "-L"
    bool ShowRunM = true;        // no "-R"
};

// `args` without the program name. Unknown switches are ignored.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace vantor
