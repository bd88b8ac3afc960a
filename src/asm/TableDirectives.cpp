// Vector and trap tables, ROM structures, the ends of code and the flash
// check words. The address walk and pass two complete these records.
#include <string>

#include "asm/DirectiveHandlers.h"
#include "asm/DirectiveUtil.h"
#include "asm/Expression.h"
#include "asm/StatementFill.h"
#include "common/Context.h"

namespace vantor {

// The operand is evaluated by pass two, which may move the structure to the
// next 64 KiB boundary.
void ProcessRomStruct(Context& ctx) { AppendRomStructRecord(ctx); }

// A vector table's start ('V') or last address ('U'). The boot table's
// addresses are taken from this reading of the line only; its records share
// the kinds of the application table.
static void MarkVectorTable(Context& ctx, int32_t& address, bool atEnd) {
    address = atEnd ? PreviousAddress(ctx.layout.LocCounter) : ctx.layout.LocCounter;
    AppendLineKind(ctx, atEnd ? 'U' : 'V');
}

void ProcessVectTab(Context& ctx) { MarkVectorTable(ctx, ctx.layout.VectTab, false); }
void ProcessVectTabEnd(Context& ctx) { MarkVectorTable(ctx, ctx.layout.VectTabe, true); }
void ProcessBootVectTab(Context& ctx) { MarkVectorTable(ctx, ctx.layout.VectTab_B, false); }
void ProcessBootVectTabEnd(Context& ctx) { MarkVectorTable(ctx, ctx.layout.VectTabe_B, true); }

// Trap slots exist only in a boot-loader application: 19 unless the operand
// says otherwise. They are reserved at the next ".STARTCODE".
void ProcessTrapTab(Context& ctx) {
    auto& lay = ctx.layout;
    lay.TrapTab = lay.LocCounter;
    int64_t slots = 0;
    if (lay.BootApp) {
        std::string token;
        if (!EvaluateExpression(ctx, slots, token)) slots = 19;
    }
    lay.TrapCount = Low32(slots);
    AppendLineKind(ctx, 'T').Size = lay.TrapCount;
}

void ProcessEndCode(Context& ctx) {
    ctx.layout.CodeEnd = PreviousAddress(ctx.layout.LocCounter);
    AppendLineKind(ctx, 'X');
}

void ProcessEndBoot(Context& ctx) {
    ctx.layout.EndBoot = PreviousAddress(Low32(ctx.layout.RomEnd));
    AppendLineKind(ctx, 'Y');
}

void ProcessExitBoot(Context& ctx) { AppendLineKind(ctx, 'Z'); }

// 0 asks for the check word to cover the code up to its end. The line leaves
// an empty record behind.
void ProcessFlashCheckEnd(Context& ctx) {
    auto& lay = ctx.layout;
    int64_t value = 0;
    EvaluateOperand(ctx, value);
    if (value == 0) {
        value = 0xFFFFFF;
        lay.FlashCheckAuto = true;
    }
    lay.FlashCheckEnd = Low32(value);
    NewStatement(ctx).SrcLine = 0;
    CommitStatement(ctx);
}

// The operand is only checked; the word covers the area up to FlashCheckEnd.
void ProcessFlashCheck(Context& ctx) {
    int64_t value = 0;
    std::string token;
    EvaluateOperand(ctx, value, token);
    TStatement& r = NewCounterRecord(ctx, '*', ctx.layout.FlashCheckEnd);
    r.Operands = token;
    r.Size = 2;
    CommitStatement(ctx);
}

// The boot block's check word, at the address given.
void ProcessFlashCheckBoot(Context& ctx) {
    int64_t value = 0;
    std::string token;
    EvaluateOperand(ctx, value, token);
    TStatement& r = NewStatement(ctx);
    r.Kind = '!';
    r.Address = Low32(value);
    r.Operands = token;
    r.Size = 2;
    CommitStatement(ctx);
}

}  // namespace vantor
