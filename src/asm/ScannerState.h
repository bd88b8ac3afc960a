#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct ScannerState {
    std::string LineText;
    int32_t LinePos = 1;  // 1-based
    int32_t LineLen = 0;
    int32_t LineNo = 0;
    bool EndSeen = false;
    bool InPassTwo = false;
    // False only while the line reader handles a line it has seen to hold no
    // '%' (the unit-name mark), so that the instruction path need not look
    // for one. True at every other time.
    bool MayHoldPercent = true;

    // The character at 1-based position pos as its code, or 0 outside
    // 1..LineLen (callers may run LinePos past the end of the line).
    unsigned char At(int32_t pos) const {
        if (pos < 1 || pos > LineLen || static_cast<size_t>(pos) > LineText.size()) return 0;
        return static_cast<unsigned char>(LineText[static_cast<size_t>(pos) - 1]);
    }
};

}  // namespace vantor
