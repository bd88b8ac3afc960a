#include <algorithm>
#include <cstring>

#include "asm/DirectiveUtil.h"
#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"
#include "output/HexWriter.h"
#include "output/OutputSteps.h"

namespace vantor {

namespace {

constexpr int32_t kCapacity = OutputState::ImageCapacity;

// Grows the buffer to hold `size` bytes, a page at a time but never beyond the
// capacity, so appending a byte is a store.
void EnsureImageSize(TRegionBytes& image, size_t size) {
    if (size <= image.size()) return;
    image.resize(std::min<size_t>((size + 4095) / 4096 * 4096, kCapacity));
}

void PutImageByte(Context& ctx, uint8_t byte) {
    OutputState& out = ctx.out;
    // Within the buffer's present size (never beyond the capacity) a byte is a store.
    const auto position = static_cast<uint32_t>(out.ImageLen);
    if (position < out.ImageBuffer.size()) {
        out.ImageBuffer[position] = byte;
        ++out.ImageLen;
        return;
    }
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

// The image has no gaps: after one that follows an odd counter (outside byte
// mode) a 0 byte keeps the words aligned.
bool NeedsPadByte(const Context& ctx, bool gap, int32_t expected) {
    return gap && !ctx.layout.ByteMode && (expected & 1) != 0;
}

}  // namespace

void EmitByte(Context& ctx, int32_t address, uint8_t byte) {
    const int32_t expected = ctx.layout.LocCounter;
    const bool gap = WriteHexByte(ctx, address, byte);
    if (NeedsPadByte(ctx, gap, expected)) PutImageByte(ctx, 0);
    PutImageByte(ctx, byte);
    ctx.out.LastByte = byte;
}

void EmitNextByte(Context& ctx, uint8_t byte) {
    EmitByte(ctx, ctx.out.CurAddr, byte);
    ctx.out.CurAddr = Low32(static_cast<int64_t>(ctx.out.CurAddr) + 1);
}

// Bytes that neither the HEX file nor the image can refuse go in one run;
// otherwise byte by byte, so the refusals come where they always did.
void EmitUnusualRun(Context& ctx, const uint8_t* bytes, int32_t count) {
    OutputState& out = ctx.out;
    const int64_t start = out.CurAddr;
    const int64_t imageEnd = static_cast<int64_t>(out.ImageLen) + count + 1;  // with a possible pad byte
    if (start < 0 || start + count > HexState::AddressLimit || out.ImageLen < 0 || imageEnd > kCapacity) {
        for (int32_t i = 0; i < count; ++i) EmitNextByte(ctx, bytes[i]);
        return;
    }
    const auto needed = static_cast<size_t>(imageEnd);
    if (needed > out.ImageBuffer.size()) EnsureImageSize(out.ImageBuffer, needed);
    const int32_t expected = ctx.layout.LocCounter;
    const bool gap = WriteHexRun(ctx, out.CurAddr, bytes, count);
    if (NeedsPadByte(ctx, gap, expected)) out.ImageBuffer[static_cast<size_t>(out.ImageLen++)] = 0;
    PutImageRun(out, bytes, count);
}

void EmitBytes(Context& ctx, const uint8_t* bytes, int32_t count) {
    if (count <= 0) return;
    if (!AppendUsualRun(ctx.out, ctx.hex, ctx.layout, bytes, count)) EmitUnusualRun(ctx, bytes, count);
}

void ReserveImage(Context& ctx) {
    // Where pass two's counter stopped is about the image's length: a large
    // image takes its whole capacity as a region of its own, a smaller one
    // that much of the heap, so that growing it rarely copies it.
    const size_t expected = std::min<size_t>(static_cast<size_t>(std::max(ctx.layout.LocCounter, 0)), kCapacity);
    ctx.out.ImageBuffer.reserve(expected >= kRegionWorthBytes ? kCapacity : (expected + 4095) / 4096 * 4096);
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
