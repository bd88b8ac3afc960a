#pragma once

namespace vantor {

struct Context;

// Row of InstrTable (1-based) for `name` at or above `lower` that fits the
// device flags; 0 when there is none.
int FindMnemonic(const Context& ctx, const char* name, int lower);
int FindPattern(int number, int from);
int FindField(int number, int from);

}  // namespace vantor
