#pragma once

#include <cstdint>

namespace vantor {

// The object file's time stamp for a local date and time (month and day
// counted from 1): ((((year - 1990) * 365 + month * 30 + day) * 24 + hour)
// * 60 + minute) * 60 + second, wrapping in 32 bits.
int32_t CoffTimeStamp(int year, int month, int day, int hour, int minute, int second);

}  // namespace vantor
