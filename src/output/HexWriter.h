#pragma once

#include <cstdint>

namespace vantor {

struct Context;

// Adds one byte; true when it does not follow the previous byte.
bool WriteHexByte(Context& ctx, int32_t address, uint8_t byte);
void FinishHexFile(Context& ctx);

}  // namespace vantor
