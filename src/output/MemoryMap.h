#pragma once

namespace vantor {

struct Context;

void WriteMemoryMap(Context& ctx);

}  // namespace vantor
