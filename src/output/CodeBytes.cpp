#include "asm/Statement.h"
#include "common/Context.h"
#include "common/HexText.h"
#include "output/OutputSteps.h"

namespace vantor {

namespace {

// Bit position of byte k (counted down from the item's size to 1) under the
// word rule: words low byte first, the word in bits 16-31 first.
int WordRuleShift(int32_t k) {
    switch (k) {
        case 4: return 16;
        case 3: return 24;
        case 2: return 0;
        case 1: return 8;
        default: return 32;  // no such byte in a 32-bit value: writes 0
    }
}

// Bit position of byte j (0-based, in writing order) of a record's Value.
int ValueShift(char kind, int32_t size, int32_t j) {
    if (size == 1) return 0;
    if (size == 3 && kind == 'A') return 8 * j;  // 24-bit code address
    if (size == 3 && kind == 'B') {               // three operands in source order
        static const int order[] = {16, 24, 0};
        return order[j];
    }
    if (size == 4 && kind == 'a') return 8 * j;
    return WordRuleShift(size - j);
}

uint8_t ByteAt(uint32_t value, int shift) { return shift >= 32 ? 0 : static_cast<uint8_t>(value >> shift); }

}  // namespace

std::string WriteCodeRecord(Context& ctx, TStatement& c) {
    const HexState& h = ctx.hex;
    if (c.Kind == '*') {
        // Every address below the check end counts, a missing byte as FFh.
        const uint32_t sum = (static_cast<uint32_t>(ctx.layout.FlashCheckEnd) - h.FlashCount) * 255u + h.FlashSum;
        c.Value = static_cast<int32_t>(sum);
    } else if (c.Kind == '!') {
        c.Value = h.BootSum;
    }

    std::string column;
    if (c.Size > 4) {  // a ".WORDD" with two items: the first one stands in Extra
        const int32_t n = c.Size - 4;
        const auto extra = static_cast<uint32_t>(c.Extra);
        column = HexDigits(extra, 2 * n);
        ctx.out.CurAddr = c.Address;
        for (int32_t k = n; k >= 1; --k) EmitNextByte(ctx, ByteAt(extra, WordRuleShift(k)));
        c.Address = ctx.out.CurAddr;
        c.Size = 4;
    }
    const auto value = static_cast<uint32_t>(c.Value);
    column += HexDigits(value, 2 * c.Size);
    ctx.out.CurAddr = c.Address;
    for (int32_t j = 0; j < c.Size; ++j) EmitNextByte(ctx, ByteAt(value, ValueShift(c.Kind, c.Size, j)));
    return column;
}

std::string WriteAsciiRecord(Context& ctx, const TStatement& c) {
    std::string column;
    ctx.out.CurAddr = c.Address;
    for (int32_t k = 1; k <= c.Size; ++k) {
        // Character 1 of Operands is the opening quote.
        const auto byte = static_cast<size_t>(k) < c.Operands.size()
                              ? static_cast<uint8_t>(c.Operands[static_cast<size_t>(k)])
                              : uint8_t{0};
        EmitNextByte(ctx, byte);
        if (k <= 5) column += HexDigits(byte, 2);
    }
    return column;
}

}  // namespace vantor
