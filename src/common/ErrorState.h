#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct ErrorState {
    int32_t ErrorCount = 0;
    std::string NLeftDelim;  // before the line number; "(" from a project
    std::string TLeftDelim;  // after the column; ") :" from a project
    bool EchoToStderr = true; // each error line also as FILE:LINE:COL: error: MESSAGE
};

}  // namespace vantor
