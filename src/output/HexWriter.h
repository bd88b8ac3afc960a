#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "asm/LayoutState.h"
#include "output/OutputState.h"

namespace vantor {

struct Context;

// Adds one byte; true when it does not follow the previous byte.
bool WriteHexByte(Context& ctx, int32_t address, uint8_t byte);
// WriteHexByte for `count` bytes at consecutive addresses from `address`, all
// below HexState::AddressLimit; true when the first does not follow the previous byte.
bool WriteHexRun(Context& ctx, int32_t address, const uint8_t* bytes, int32_t count);
void FinishHexFile(Context& ctx);
// WriteHexRun for `count` bytes from the location counter on that stay in its
// 64 KiB segment without reaching the segment's end, and that no check sum
// counts: the usual code lines. Whole records amid them go out straight from
// `bytes`.
void WriteHexStretch(Context& ctx, const uint8_t* bytes, int32_t count);

// The check-sum statistics of a run of bytes at `address`, for a run that has
// a byte to count.
void SumRunStatistics(HexState& h, const LayoutState& lay, int32_t address, const uint8_t* bytes, int32_t count);

// The check-sum statistics of a run of bytes at `address`. Most code lies above
// the check end and below the boot start: the inline test is cheaper than the sum.
inline void CountRunStatistics(HexState& h, const LayoutState& lay, int32_t address, const uint8_t* bytes,
                               int32_t count) {
    if (static_cast<int64_t>(address) < lay.FlashCheckEnd || lay.BootApp ||
        static_cast<int64_t>(lay.BootStart) - address < count) {
        SumRunStatistics(h, lay, address, bytes, count);
    }
}

// The usual case of WriteHexRun, kept inline for the output pass: bytes that
// follow the previous ones and fit into the open record are added, and true
// is returned; otherwise nothing changes and false is returned.
inline bool AppendToOpenRecord(HexState& h, LayoutState& lay, int32_t address, const uint8_t* bytes, int32_t count) {
    const int64_t end = static_cast<int64_t>(address) + count;
    const int32_t offset = address & 0xFFFF;
    if (address != lay.LocCounter || offset == 0 || h.HexCount + count > HexState::RecordCapacity ||
        offset + count > 0x10000 || address < 0 || end > HexState::AddressLimit || count <= 0)
        return false;
    std::memcpy(h.HexBytes + h.HexCount, bytes, static_cast<size_t>(count));
    CountRunStatistics(h, lay, address, bytes, count);
    h.HexCount += count;
    lay.LocCounter = static_cast<int32_t>(end);
    return true;
}

// Appends `count` (at least 1) bytes to an image buffer that has room for
// them; CurAddr moves on.
inline void PutImageRun(OutputState& out, const uint8_t* bytes, int32_t count) {
    std::memcpy(out.ImageBuffer.data() + out.ImageLen, bytes, static_cast<size_t>(count));
    out.ImageLen += count;
    out.LastByte = bytes[count - 1];
    out.CurAddr += count;
}

// The usual case of the output pass's bytes: a run that follows the one before
// and fits into the open HEX record and into the image buffer as it stands goes
// to both, CurAddr moves on, and true is returned; otherwise nothing changes.
// Then there is no pad byte and nothing to refuse.
inline bool AppendUsualRun(OutputState& out, HexState& h, LayoutState& lay, const uint8_t* bytes, int32_t count) {
    const bool fits = out.ImageLen >= 0 &&
                      static_cast<size_t>(out.ImageLen) + static_cast<size_t>(count) <= out.ImageBuffer.size();
    if (!fits || !AppendToOpenRecord(h, lay, out.CurAddr, bytes, count)) return false;
    PutImageRun(out, bytes, count);
    return true;
}

}  // namespace vantor
