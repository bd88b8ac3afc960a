// Placeholder bodies until the application shell lands; delete each as it is implemented.
#include "app/RunDriver.h"
#include "common/Context.h"

namespace vantor {

void AssembleFile(Context&) {}
void FinishAssembly(Context&) {}
void AddDebugLine(Context& ctx, const std::string& text) { ctx.dbg.DebugLines.push_back(text); }
bool CopyWholeFile(const std::string&, const std::string&) { return false; }

}  // namespace vantor
