#pragma once

#include <string_view>

namespace vantor {

struct Context;

// A label or equate line (LineText trimmed, LinePos = 1).
void DefineLabel(Context& ctx);
// DefineLabel's record for a label "NAME:" whose name the caller has read,
// with LinePos after its colon; the caller deals with the rest of the line.
// False, with nothing done, when the name is taken: DefineLabel reports that.
bool DefineColonLabel(Context& ctx, std::string_view name);

}  // namespace vantor
