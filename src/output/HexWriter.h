#pragma once

#include <cstdint>

namespace vantor {

struct Context;

// Adds one byte; true when it does not follow the previous byte.
bool WriteHexByte(Context& ctx, int32_t address, uint8_t byte);
// WriteHexByte for `count` bytes at consecutive addresses from `address`, all
// below HexState::AddressLimit; true when the first does not follow the previous byte.
bool WriteHexRun(Context& ctx, int32_t address, const uint8_t* bytes, int32_t count);
void FinishHexFile(Context& ctx);

}  // namespace vantor
