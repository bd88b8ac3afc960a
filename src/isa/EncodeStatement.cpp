// Encoding an instruction record, shared by the address walk and pass two.
#include <string>

#include "asm/Scanner.h"
#include "asm/Statement.h"
#include "common/Context.h"
#include "isa/Encoder.h"
#include "isa/InstrTable.h"

namespace vantor {

namespace {

bool EncodeRecord(Context& ctx, TStatement& r) {
    SetLine(ctx, r.Operands);
    SkipBlanks(ctx);
    return EncodeInstruction(ctx, r.Value, r.Extra, r.Size, r.InstrIndex);
}

bool IsRowMnemonic(int row, const std::string& text) {
    return row >= 1 && row <= InstrCount && text == InstrTable[row].Mnemonic;
}

// The text without its surrounding blanks: a label blanked out in front of a
// bare mnemonic ("L: LPM") must not hide it.
std::string WithoutBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The lookup finds the operand form of LPM and ELPM, and the row walk only
// moves forward: a bare mnemonic reaches its row without operands here.
int NeighbourRowStep(const TStatement& r) {
    const std::string mnemonic = WithoutBlanks(r.Operands);
    if (IsRowMnemonic(r.InstrIndex - 1, mnemonic)) return -1;
    if (IsRowMnemonic(r.InstrIndex + 1, mnemonic)) return 1;
    return 0;
}

}  // namespace

bool EncodeStatement(Context& ctx, TStatement& r) {
    bool encoded = EncodeRecord(ctx, r);
    if (!encoded) {
        const int step = NeighbourRowStep(r);
        if (step != 0) {
            ctx.expr.AddrUsed = false;
            r.InstrIndex += step;
            encoded = EncodeRecord(ctx, r);
        }
    }
    if (encoded && !ctx.expr.AddrUsed) r.Operands.clear();
    return encoded;
}

}  // namespace vantor
