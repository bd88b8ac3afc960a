/*
 * Prints the program's messages to stderr, one line at a time through a shared helper, so stdout
 * stays free.
 */
#include "app/Console.h"

#include <cstdio>

namespace vantor {

namespace {

constexpr const char* kTitle = "Vantor AVR Assembler";

// Text and line end go out in one call, so a line is not split between two writes.
void Say(const std::string& text) { std::fputs((text + "\n").c_str(), stderr); }

}  // namespace

void ShowMainWindow(const std::string& versionText, const std::string& given) {
    Say(kTitle);
    Say(versionText);
    if (!given.empty()) Say("no usable file: " + given);
    Say("usage: vantor-asm FILE [-H] [-L] [-R]");
    Say("  FILE  a source file (\".asm\" is added to a name without extension)");
    Say("        or a project file (\".ppro\")");
    Say("  -H    fill the HEX file and place its copy");
    Say("  -L    write the list file");
    Say("  -R    no progress line");
}

void ShowProgress(const std::string& sourceFileName) {
    Say(std::string(kTitle) + ": assembling " + sourceFileName);
}

void ShowInternalError(int32_t lineNo, const std::string& detail) {
    Say("internal assembler error " + std::to_string(lineNo));
    // An exception of unknown type brings no detail, and then the second line is left out.
    if (!detail.empty()) Say("  (" + detail + ")");
}

}  // namespace vantor
