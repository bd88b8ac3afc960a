/*
 * Turns the argument list into run settings: the first argument is taken as the file whatever it
 * looks like, and switches count only after it.
 */
#include "app/CommandLine.h"

#include "app/FileNames.h"

namespace vantor {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    if (args.empty()) return cl;
    cl.File = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string sw = UpperCase(args[i]);
        if (sw == "-H") cl.WriteHexFile = true;
        if (sw == "-L") cl.WriteListFile = true;
        if (sw == "-R") cl.ShowRunM = false;
    }
    return cl;
}

}  // namespace vantor
