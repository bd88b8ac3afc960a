// The debug records of pass two that are not debug directives: the start of
// the pass, the "-Execute" and device entries of the debugger file, and the
// branch lines of the ".u" file.
#include "debug/DebugRecords.h"

#include "app/RunDriver.h"
#include "asm/Expression.h"
#include "common/Context.h"
#include "common/HexText.h"

namespace vantor {

// A run without a project has no debugger file; its entries are then dropped.
static void WriteDebugIni(Context& ctx, const std::string& section, const std::string& key,
                          const std::string& value) {
    if (ctx.app.DebugIni) ctx.app.DebugIni->WriteString(section, key, value);
}

void StartDebugPass(Context& ctx) {
    if (ctx.app.DebugIni) ctx.app.DebugIni->EraseSection("-Execute");
    DebugState& d = ctx.dbg;
    d.EntrySeen = d.EntryUnitSeen = d.EntryMainSeen = d.EntryBootSeen = false;
    d.PendingFunc.clear();
    d.FuncEntry = 0;
    d.InFuncHead = false;
    d.FuncLines = 0;
    d.FuncBaseLine = 0;
}

void ExecEntry(Context& ctx, TStatement& r) {
    DebugState& d = ctx.dbg;
    const std::string value = "$" + Hex6(ctx.layout.LocCounter);
    if (r.Kind == 'x') {
        WriteDebugIni(ctx, "-Execute", "off" + std::to_string(d.ExecCount), value);
    } else {
        WriteDebugIni(ctx, "-Execute", "on" + std::to_string(d.ExecCount), value);
        ++d.ExecCount;
    }
}

void DeviceEntry(Context& ctx, TStatement& r) {
    const std::string& t = r.Operands;
    const std::string value = "$" + Hex6(ctx.layout.LocCounter);
    if (t.find("-USART_") != std::string::npos)
        WriteDebugIni(ctx, "-USART_X", t, value);
    else if (t.find("-ADCA") != std::string::npos || t.find("-ADCB") != std::string::npos)
        WriteDebugIni(ctx, "-ADC_X", t, value);
    else
        WriteDebugIni(ctx, t, "PC", value);
    r.Size = 0;
    r.Value = 0;
    r.Operands.clear();
}

void BranchLine(Context& ctx, TStatement& r) {
    int64_t target = 0;
    if (ParseNumber(ctx, std::string(ctx.stmt.Text2(r)), target)) {
        r.Address = static_cast<int32_t>(target);
    } else {
        r.Address = 0;
        target = 0;
    }
    AddDebugLine(ctx, r.Operands + ", $" + Hex6(ctx.layout.LocCounter) + ", $" + Hex6L(target));
    r.Size = 0;
    r.Value = 0;
    r.Operands.clear();
}

}  // namespace vantor
