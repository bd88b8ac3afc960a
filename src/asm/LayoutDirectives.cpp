// Origins and phases: ".ORG", ".CONST", ".STARTCODE", ".ROMCONST", ".PHASE",
// ".DEPHASE" and ".RESET". In pass one they set the location counter; they
// never advance it.
#include <string>

#include "app/RunDriver.h"
#include "asm/DirectiveHandlers.h"
#include "asm/DirectiveUtil.h"
#include "asm/Expression.h"
#include "asm/Scanner.h"
#include "asm/StatementFill.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"

namespace vantor {

namespace {

// LocCounter := the operand's low 32 bits, aligned.
void SetOrigin(Context& ctx, int64_t value) { ctx.layout.LocCounter = AlignWord(ctx, Low32(value)); }

}  // namespace

// ".ORG" e [[,] name]: the name, any word, names the memory section.
void ProcessOrg(Context& ctx) {
    int64_t value = 0;
    std::string section;
    if (EvaluateOperand(ctx, value)) {
        SetOrigin(ctx, value);
        if (CurrentChar(ctx) == ',') ++ctx.scan.LinePos;
        NextToken(ctx, section);
        if (section == "CODE_START") ctx.layout.RomStart = ctx.layout.LocCounter;
    }
    ctx.stmt.SetText2(NewCounterRecord(ctx, '$', value), section);
    CommitStatement(ctx);
}

// Marks the record before it (normally a ".ORG") as a constant section.
void ProcessConst(Context& ctx) {
    int64_t value = 0;
    std::string token;
    if (!EvaluateExpression(ctx, value, token)) value = 0;
    TStatement& last = ctx.stmt.StatementTable[ctx.stmt.StatementCount - 1];
    ctx.stmt.SetText2(last, "CONST");
    last.Extra = Low32(value);
}

void ProcessStartCode(Context& ctx) {
    int64_t value = 0;
    if (EvaluateOperand(ctx, value)) {
        SetOrigin(ctx, value);
        CheckSurplusText(ctx);
    }
    NewCounterRecord(ctx, '%', value);
    CommitStatement(ctx);
    AddDebugLine(ctx, "STARTCODE $" + Hex6L(value));
}

// From here on no address is rounded to even. An operand written "$" is kept
// as text: the address walk then places the constants where the code ends.
void ProcessRomConst(Context& ctx) {
    ctx.layout.ByteMode = true;
    int64_t value = 0;
    std::string token;
    if (EvaluateOperand(ctx, value, token)) {
        ctx.layout.LocCounter = Low32(value);
        CheckSurplusText(ctx);
    }
    TStatement& r = NewCounterRecord(ctx, '#', value);
    r.Operands = token;
    ctx.stmt.SetText2(r, "ROMC");
    CommitStatement(ctx);
}

// ".PHASE" e ["BOOT"]: code assembled for e while placed at the saved counter.
void ProcessPhase(Context& ctx) {
    auto& lay = ctx.layout;
    int64_t value = 0;
    std::string qualifier;
    if (EvaluateOperand(ctx, value)) {
        lay.PhaseSave = lay.LocCounter;
        SetOrigin(ctx, value);
        NextToken(ctx, qualifier);
        if (qualifier == "BOOT") {
            lay.BootStart = lay.LocCounter;
        } else if (!qualifier.empty()) {
            ReportError(ctx, "too much parameters");
        }
    }
    ctx.stmt.SetText2(NewCounterRecord(ctx, 'P', value), qualifier);
    CommitStatement(ctx);
    AddDebugLine(ctx, ".PHASE $" + Hex6L(value));
}

void ProcessDephase(Context& ctx) {
    auto& lay = ctx.layout;
    lay.LocCounter = lay.PhaseSave;
    NewCounterRecord(ctx, 'p', lay.LocCounter);
    CommitStatement(ctx);
    AddDebugLine(ctx, "DEPHASE $" + Hex6(lay.LocCounter));
}

// The reset address goes into the object file's optional header.
void ProcessReset(Context& ctx) {
    int64_t value = 0;
    if (EvaluateOperand(ctx, value)) {
        value = AlignWord(ctx, Low32(value));
        CheckSurplusText(ctx);
    }
    ctx.layout.ResetAddress = Low32(value);
    AddDebugLine(ctx, "RESET $" + Hex6(ctx.layout.ResetAddress));
}

}  // namespace vantor
