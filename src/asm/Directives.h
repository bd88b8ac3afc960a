#pragma once

namespace vantor {

struct Context;

// An indented statement line, from LinePos on: appends at most one record.
void ProcessStatement(Context& ctx);

}  // namespace vantor
