#include "output/HexWriter.h"

#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"

namespace vantor {

namespace {

// Extended segment address records reach 1 MiB; nothing above can be addressed.
constexpr int32_t kHexAddressLimit = 0x100000;

std::string Hex2(int32_t v) { return HexDigits(static_cast<uint32_t>(v) & 0xFF, 2); }

// Appends the two digits of a byte: the record text is built in place.
void AppendHex2(std::string& text, uint32_t byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    text.push_back(kDigits[(byte >> 4) & 0xF]);
    text.push_back(kDigits[byte & 0xF]);
}

void CountStatistics(Context& ctx, int32_t address, uint8_t byte) {
    HexState& h = ctx.hex;
    const LayoutState& lay = ctx.layout;
    if (address < lay.FlashCheckEnd) {
        ++h.FlashCount;
        h.FlashSum = static_cast<uint16_t>(h.FlashSum + byte);
    }
    if (address >= lay.BootStart || lay.BootApp) {
        ++h.BootCount;
        h.BootSum = static_cast<uint16_t>(h.BootSum + byte);
    }
}

void WriteDataRecord(Context& ctx) {
    const HexState& h = ctx.hex;
    std::string line;
    line.reserve(h.HexRecord.size() + 5);
    line.push_back(':');
    AppendHex2(line, static_cast<uint32_t>(h.HexCount));
    line += h.HexRecord;
    AppendHex2(line, static_cast<uint32_t>(0 - (h.HexSum + h.HexCount)));
    ctx.app.HexFile.WriteLine(line);
}

void StartRecord(Context& ctx, int32_t address) {
    HexState& h = ctx.hex;
    if (h.HexRecord != "000000") WriteDataRecord(ctx);
    h.HexRecStart = address & 0xFFFF;
    if ((address >> 16) != h.HexSegment) {
        h.HexSegment = address >> 16;
        const int32_t v = (h.HexSegment * 0x1000) & 0xFFFF;
        ctx.app.HexFile.WriteLine(":02000002" + HexDigits(static_cast<uint32_t>(v), 4) +
                                  Hex2(0 - (4 + (v & 0xFF) + (v >> 8))));
    }
    h.HexRecord.clear();  // keeps its room: no allocation per record
    AppendHex2(h.HexRecord, static_cast<uint32_t>(h.HexRecStart) >> 8);
    AppendHex2(h.HexRecord, static_cast<uint32_t>(h.HexRecStart));
    h.HexRecord += "00";
    h.HexSum = (h.HexRecStart & 0xFF) + (h.HexRecStart >> 8);
    h.HexCount = 0;
    ctx.layout.LocCounter = address;
}

}  // namespace

bool WriteHexByte(Context& ctx, int32_t address, uint8_t byte) {
    HexState& h = ctx.hex;
    int32_t& loc = ctx.layout.LocCounter;
    CountStatistics(ctx, address, byte);
    const bool gap = address != loc;

    if (address < 0 || address >= kHexAddressLimit) {
        // Segment records cannot express the address: the byte stays out of the
        // file (reported once), while the counters go on as for any byte.
        if (!h.HexRangeReported) {
            h.HexRangeReported = true;
            ReportError(ctx, "HEX file address [$" + Hex6(address) + "] beyond 1 MiB");
        }
        loc = static_cast<int32_t>(static_cast<uint32_t>(address) + 1u);
        return gap;
    }

    // A record also ends at a 64 KiB boundary, so its offsets stay in one segment.
    if (gap || h.HexCount >= 16 || (address & 0xFFFF) == 0) StartRecord(ctx, address);
    ++loc;
    AppendHex2(h.HexRecord, byte);
    h.HexSum += byte;
    ++h.HexCount;
    return gap;
}

void FinishHexFile(Context& ctx) {
    WriteDataRecord(ctx);
    ctx.app.HexFile.WriteLine(":00000001FF");
}

}  // namespace vantor
