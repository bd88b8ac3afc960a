#include <algorithm>
#include <string_view>

#include "asm/Statement.h"
#include "common/Context.h"
#include "common/HexText.h"
#include "output/HexWriter.h"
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

// Emits `count` bytes, byte i given by byteAt(i), in runs of a small buffer.
template <typename ByteAtIndex>
void EmitGenerated(Context& ctx, int32_t count, ByteAtIndex byteAt) {
    uint8_t run[16];
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min<int32_t>(count - done, static_cast<int32_t>(sizeof run));
        for (int32_t i = 0; i < n; ++i) run[i] = byteAt(done + i);
        EmitBytes(ctx, run, n);
        done += n;
    }
}

}  // namespace

void WriteCodeRecord(Context& ctx, TStatement& c, std::string* column) {
    const HexState& h = ctx.hex;
    if (c.Kind == '*') {
        // Every address below the check end counts, a missing byte as FFh.
        const uint32_t sum = (static_cast<uint32_t>(ctx.layout.FlashCheckEnd) - h.FlashCount) * 255u + h.FlashSum;
        c.Value = static_cast<int32_t>(sum);
    } else if (c.Kind == '!') {
        c.Value = h.BootSum;
    }

    if (c.Size > 4) {  // a ".WORDD" with two items: the first one stands in Extra
        const int32_t n = c.Size - 4;
        const auto extra = static_cast<uint32_t>(c.Extra);
        if (column) *column += HexDigits(extra, 2 * n);
        ctx.out.CurAddr = c.Address;
        EmitGenerated(ctx, n, [&](int32_t i) { return ByteAt(extra, WordRuleShift(n - i)); });
        c.Address = ctx.out.CurAddr;
        c.Size = 4;
    }
    const auto value = static_cast<uint32_t>(c.Value);
    if (column) *column += HexDigits(value, 2 * c.Size);
    ctx.out.CurAddr = c.Address;
    const char kind = c.Kind;
    const int32_t size = c.Size;
    if (FollowsWordRule(kind, size)) {
        EmitWordRule(ctx, value, size);
    } else {
        EmitGenerated(ctx, size, [&](int32_t j) { return ByteAt(value, ValueShift(kind, size, j)); });
    }
}

void WriteAsciiRecord(Context& ctx, const TStatement& c, std::string* column) {
    ctx.out.CurAddr = c.Address;
    // Character 1 of Operands is the opening quote.
    const std::string_view text = c.Operands.view();
    EmitGenerated(ctx, c.Size, [&](int32_t i) {
        const auto k = static_cast<size_t>(i) + 1;
        return k < text.size() ? static_cast<uint8_t>(text[k]) : uint8_t{0};
    });
    if (column) {
        for (int32_t k = 1; k <= c.Size && k <= 5; ++k) {
            const auto at = static_cast<size_t>(k);
            *column += HexDigits(at < text.size() ? static_cast<uint8_t>(text[at]) : 0u, 2);
        }
    }
}

}  // namespace vantor
