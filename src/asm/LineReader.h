#pragma once

namespace vantor {

struct Context;

// One source line in LineText, as read: cut its comment, set LineLen, upper-case
// it outside strings and character constants, turn TABs into blanks, LinePos = 1.
void CleanSourceLine(Context& ctx);

}  // namespace vantor
