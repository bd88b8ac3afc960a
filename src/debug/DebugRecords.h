/*
 * Declares pass two's debug handlers; StartDebugPass clears pass state that the others then build
 * up.
 */
#pragma once

namespace vantor {

struct Context;
struct TStatement;

void StartDebugPass(Context& ctx);
void ExecEntry(Context& ctx, TStatement& r);
void DeviceEntry(Context& ctx, TStatement& r);
void BranchLine(Context& ctx, TStatement& r);
void DebugDirective(Context& ctx, TStatement& r);

}  // namespace vantor
