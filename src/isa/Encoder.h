#pragma once

#include <cstdint>

namespace vantor {

struct Context;
struct TStatement;

bool EncodeInstruction(Context& ctx, int64_t& Value, int32_t& Extra, int32_t& Size, int32_t InstrIndex);
// Encodes an 'O' record from its Operands (scanner prepared on them), with the
// neighbour-row retry for a bare LPM/ELPM; used by the address walk and pass two.
bool EncodeStatement(Context& ctx, TStatement& r);

}  // namespace vantor
