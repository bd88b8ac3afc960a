#pragma once

#include <string>

namespace vantor {

struct Context;

// The whole run: returns only after the finishing step has run.
void AssembleFile(Context& ctx);
// The finishing step; runs once per run (later calls do nothing).
void FinishAssembly(Context& ctx);
void AddDebugLine(Context& ctx, const std::string& text);
// Reads the whole source file and writes it as the target, replacing it.
bool CopyWholeFile(const std::string& source, const std::string& target);

}  // namespace vantor
