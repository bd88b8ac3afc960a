#pragma once

namespace vantor {

struct Context;

void PassTwo(Context& ctx);

}  // namespace vantor
