#include "debug/CoffTimeStamp.h"

namespace vantor {

int32_t CoffTimeStamp(int year, int month, int day, int hour, int minute, int second) {
    // Unsigned arithmetic gives the 32-bit wrap-around without overflow.
    uint32_t t = static_cast<uint32_t>(year - 1990) * 365u + static_cast<uint32_t>(month) * 30u +
                 static_cast<uint32_t>(day);
    t = t * 24u + static_cast<uint32_t>(hour);
    t = t * 60u + static_cast<uint32_t>(minute);
    t = t * 60u + static_cast<uint32_t>(second);
    return static_cast<int32_t>(t);
}

}  // namespace vantor
