// The usual code lines of the output pass, kept apart from the general steps
// so that their loop has the registers to itself.
#include <algorithm>
#include <cstring>

#include "asm/Statement.h"
#include "common/Context.h"
#include "output/HexWriter.h"
#include "output/OutputSteps.h"

namespace vantor {

namespace {

// The end (exclusive) of the addresses that WriteUsualCodeLines may fill from
// `loc` on: no check refuses a record there and no check sum counts its bytes,
// the bytes stay in one 64 KiB segment, short of its end so the next run does
// not open one, and in the image buffer as it stands, with a byte to spare.
int64_t UsualStretchEnd(const Context& ctx, int32_t loc) {
    const LayoutState& lay = ctx.layout;
    const OutputState& out = ctx.out;
    const int64_t imageRoom = std::min<int64_t>(static_cast<int64_t>(out.ImageBuffer.size()),
                                                OutputState::ImageCapacity - 1) - out.ImageLen;
    const int64_t segmentEnd = (static_cast<int64_t>(loc) | 0xFFFF) + 1;
    return std::min<int64_t>({lay.BootStart, HexState::AddressLimit, lay.RomEnd + 1, segmentEnd - 1, loc + imageRoom});
}

}  // namespace

// The lines from the present one (ctx.scan.LineNo) and record `first` on are
// written for as long as each holds a plain code record that follows the one
// before, the bytes in the stretch of UsualStretchEnd: nearly every line of a
// run. What every such line reads is kept at hand, and the bytes go straight
// into the image, then from there into the HEX records. The first line that needs anything
// else is left untouched to the general steps.
int32_t WriteUsualCodeLines(Context& ctx, int32_t first, int64_t lineCount) {
    OutputState& out = ctx.out;
    LayoutState& lay = ctx.layout;
    const int32_t stop = ctx.stmt.StatementCount;  // the free record
    const int32_t firstLine = ctx.scan.LineNo, loc0 = lay.LocCounter;
    if (out.ImageLen < 0 || lay.BootApp || first < 1 || first >= stop || firstLine > lineCount ||
        loc0 < std::max(lay.FlashCheckEnd, 0) || (loc0 & 0xFFFF) == 0)
        return 0;
    const int64_t stretchEnd = UsualStretchEnd(ctx, loc0);
    const int64_t count = std::min<int64_t>(stop - first, lineCount - firstLine + 1);
    const TStatement* const records = &ctx.stmt.StatementTable[first];  // made and in place up to `stop`
    uint8_t* const start = out.ImageBuffer.data() + out.ImageLen;
    uint8_t* image = start;
    int32_t loc = loc0;
    int32_t n = 0;
    for (; n < count; ++n) {
        const TStatement& c = records[n];
        const int32_t size = c.Size;
        const int64_t end = static_cast<int64_t>(c.Address) + size;
        if (c.SrcLine != firstLine + n || c.Address != loc || end > stretchEnd || !IsPlainCodeRecord(c.Kind, size))
            break;
        if (c.Tag.data()[0] == '#' && c.Tag == "#") lay.ByteMode = true;
        PutWordRule(image, static_cast<uint32_t>(c.Value), size);
        image += size;
        loc = static_cast<int32_t>(end);
    }
    if (n == 0) return 0;
    // The HEX records take the same bytes, from the image.
    WriteHexStretch(ctx, start, loc - loc0);
    out.ImageLen += loc - loc0;
    out.CurAddr = loc;
    out.LastByte = static_cast<uint8_t>(records[n - 1].Value >> 8);  // the high byte of the low word
    ctx.scan.LineNo = firstLine + n;
    return n;
}

}  // namespace vantor
