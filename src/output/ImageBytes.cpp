#include <algorithm>

#include "asm/DirectiveUtil.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"
#include "output/HexWriter.h"
#include "output/OutputSteps.h"

namespace vantor {

namespace {

constexpr int32_t kCapacity = OutputState::ImageCapacity;

// Grows the buffer to hold `size` bytes, doubling but never beyond the capacity.
// The size grows in the same steps (zero-filled), so appending a byte is a store.
void EnsureImageSize(std::vector<uint8_t>& image, size_t size) {
    if (size <= image.size()) return;
    image.resize(std::min<size_t>(std::max<size_t>({size, 2 * image.size(), 4096}), kCapacity));
}

void PutImageByte(Context& ctx, uint8_t byte) {
    OutputState& out = ctx.out;
    if (out.ImageLen < 0 || out.ImageLen >= kCapacity) {
        if (!out.ImageFullReported) {
            out.ImageFullReported = true;
            ReportError(ctx, "program image exceeds " + std::to_string(kCapacity) + " bytes");
        }
        return;
    }
    EnsureImageSize(out.ImageBuffer, static_cast<size_t>(out.ImageLen) + 1);
    out.ImageBuffer[static_cast<size_t>(out.ImageLen++)] = byte;
}

}  // namespace

void EmitByte(Context& ctx, int32_t address, uint8_t byte) {
    const int32_t expected = ctx.layout.LocCounter;
    const bool gap = WriteHexByte(ctx, address, byte);
    if (gap && !ctx.layout.ByteMode && (expected & 1) != 0) PutImageByte(ctx, 0);
    PutImageByte(ctx, byte);
    ctx.out.LastByte = byte;
}

void EmitNextByte(Context& ctx, uint8_t byte) {
    EmitByte(ctx, ctx.out.CurAddr, byte);
    ctx.out.CurAddr = Low32(static_cast<int64_t>(ctx.out.CurAddr) + 1);
}

void SetImagePosition(Context& ctx, int64_t position) {
    if (position < 0 || position > kCapacity) {
        ReportError(ctx, "code start [$" + Hex6L(position) + "] lies outside the program image (" +
                             std::to_string(kCapacity) + " bytes)");
        return;
    }
    ctx.out.ImageLen = static_cast<int32_t>(position);
    EnsureImageSize(ctx.out.ImageBuffer, static_cast<size_t>(position));
}

}  // namespace vantor
