#pragma once

namespace vantor {

struct Context;

// A label or equate line (LineText trimmed, LinePos = 1).
void DefineLabel(Context& ctx);

}  // namespace vantor
