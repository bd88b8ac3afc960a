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
// written for as long as each is a usual line, its records at the counter and
// its bytes in the stretch of UsualStretchEnd: a plain code record that
// follows the one before, the label before it on its line, a label of its
// own, or no record, the next one being such a record. Nearly every line of a
// run is one. What every such line reads is kept at hand, and the bytes go
// straight into the image, then from there into the HEX records. The first
// line that needs anything else is left untouched to the general steps.
int32_t WriteUsualCodeLines(Context& ctx, int32_t first, int64_t lineCount) {
    OutputState& out = ctx.out;
    LayoutState& lay = ctx.layout;
    const int32_t stop = ctx.stmt.StatementCount;  // the free record
    const int32_t firstLine = ctx.scan.LineNo, loc0 = lay.LocCounter;
    if (out.ImageLen < 0 || lay.BootApp || first < 1 || first >= stop || firstLine > lineCount ||
        loc0 < std::max(lay.FlashCheckEnd, 0) || (loc0 & 0xFFFF) == 0)
        return first;
    const int64_t stretchEnd = UsualStretchEnd(ctx, loc0);
    const TStatement* const records = &ctx.stmt.StatementTable[first];  // made and in place up to `stop`
    const TStatement* const recordsEnd = records + (stop - first);
    const TStatement* c = records;
    const TStatement* lastCode = nullptr;
    uint8_t* const start = out.ImageBuffer.data() + out.ImageLen;
    uint8_t* image = start;
    int32_t loc = loc0;
    int64_t line = firstLine;
    for (; line <= lineCount && c < recordsEnd; ++line) {
        // Short of the stretch's end, no check fires on the record a line looks at.
        if (c->Address != loc || loc >= stretchEnd || !IsUsualLineRecord(*c)) break;
        if (c->SrcLine > line) {  // no record of its own: the line looks at the next one
            MarkByteMode(ctx.stmt, lay, *c);
            continue;
        }
        if (c->SrcLine != line) break;
        const TStatement* code = c;
        if (c->Kind == 'L') {
            if (c + 1 == recordsEnd) break;  // the free record follows: left to the general steps
            if (c[1].SrcLine != line) {       // a label of its own
                MarkByteMode(ctx.stmt, lay, *c);
                ++c;
                continue;
            }
            code = c + 1;
            if (code->Address != loc || !IsPlainCodeRecord(code->Kind, code->Size)) break;
        }
        const int32_t size = code->Size;
        const int64_t end = static_cast<int64_t>(loc) + size;
        if (end > stretchEnd) break;
        MarkByteMode(ctx.stmt, lay, *code);
        PutWordRule(image, static_cast<uint32_t>(code->Value), size);
        image += size;
        loc = static_cast<int32_t>(end);
        lastCode = code;
        c = code + 1;
    }
    ctx.scan.LineNo = static_cast<int32_t>(line);
    if (lastCode) {
        // The HEX records take the same bytes, from the image.
        WriteHexStretch(ctx, start, loc - loc0);
        out.ImageLen += loc - loc0;
        out.CurAddr = loc;
        out.LastByte = static_cast<uint8_t>(lastCode->Value >> 8);  // the high byte of the low word
    }
    return first + static_cast<int32_t>(c - records);
}

}  // namespace vantor
