// Program-memory size, memory model and device family: ".ROMEND", ".APPEND",
// ".BOOTAPP", ".SMALL", ".MEDIUM", ".LARGE", ".XMEGA", ".UPDI" and ".END".
// None of them appends a record.
#include "asm/DirectiveHandlers.h"
#include "asm/DirectiveUtil.h"
#include "common/Context.h"

namespace vantor {

// Above 128 KiB the device needs 3-byte addresses.
void ProcessRomEnd(Context& ctx) {
    auto& lay = ctx.layout;
    if (EvaluateOperand(ctx, lay.RomEnd)) lay.LargeModel = lay.RomEnd > 0x1FFFF;
}

void ProcessAppend(Context& ctx) { EvaluateOperand(ctx, ctx.layout.AppendLimit); }

void ProcessBootApp(Context& ctx) { ctx.layout.BootApp = true; }
void ProcessSmall(Context& ctx) { ctx.layout.MemoryModel = 0; }
void ProcessMedium(Context& ctx) { ctx.layout.MemoryModel = 1; }
void ProcessLarge(Context& ctx) { ctx.layout.MemoryModel = 2; }
void ProcessXmega(Context& ctx) { ctx.layout.XmegaMode = true; }
void ProcessUpdi(Context& ctx) { ctx.layout.UpdiMode = true; }

// The read loop stops after this line; the rest of the file is ignored.
void ProcessEnd(Context& ctx) { ctx.scan.EndSeen = true; }

}  // namespace vantor
