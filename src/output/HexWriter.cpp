#include "output/HexWriter.h"

#include <algorithm>

#include "common/Context.h"
#include "common/Errout.h"
#include "common/HexText.h"

namespace vantor {

namespace {

// ":" + count, offset, type, 16 data bytes and the checksum as hex pairs, then CR LF.
constexpr size_t kMaxLineLength = 1 + 2 * (1 + 2 + 1 + HexState::RecordCapacity + 1) + 2;

// The two upper-case hexadecimal digits of every byte value, made by the
// compiler: no start-up work and no guard on each look-up.
struct HexPairTable {
    char Pairs[256][2];
};

constexpr HexPairTable MakeHexPairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    HexPairTable t{};
    for (size_t b = 0; b < 256; ++b) {
        t.Pairs[b][0] = kDigits[b >> 4];
        t.Pairs[b][1] = kDigits[b & 0xF];
    }
    return t;
}

constexpr HexPairTable kHexPairs = MakeHexPairs();

inline char* PutHex2(char* p, uint32_t byte) {
    std::memcpy(p, kHexPairs.Pairs[byte & 0xFF], 2);
    return p + 2;
}

// Puts one record line at `p`: its bytes with the two's-complement checksum;
// returns its end. Inline, so that a whole record's count is a constant.
inline char* PutRecordLine(char* p, uint32_t type, uint32_t offset, const uint8_t* bytes, int32_t count) {
    *p++ = ':';
    uint32_t sum = static_cast<uint32_t>(count) + (offset >> 8) + (offset & 0xFF) + type;
    p = PutHex2(p, static_cast<uint32_t>(count));
    p = PutHex2(p, offset >> 8);
    p = PutHex2(p, offset);
    p = PutHex2(p, type);
    for (int32_t i = 0; i < count; ++i) {
        sum += bytes[i];
        p = PutHex2(p, bytes[i]);
    }
    p = PutHex2(p, 0u - sum);
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

void WriteRecordLine(Context& ctx, uint32_t type, uint32_t offset, const uint8_t* bytes, int32_t count) {
    char line[kMaxLineLength];
    const char* const end = PutRecordLine(line, type, offset, bytes, count);
    ctx.app.HexFile.Write(line, static_cast<size_t>(end - line));
}

// Writes `count` full data records of `bytes`, the first at `offset`, all in
// one segment: their lines go to the file a batch at a time.
void WriteFullRecords(Context& ctx, uint32_t offset, const uint8_t* bytes, int32_t count) {
    constexpr int32_t kBatch = 32;
    char text[kBatch * kMaxLineLength];
    while (count > 0) {
        const int32_t n = std::min(count, kBatch);
        char* p = text;
        for (int32_t i = 0; i < n; ++i) {
            p = PutRecordLine(p, 0, offset, bytes, HexState::RecordCapacity);
            offset += HexState::RecordCapacity;
            bytes += HexState::RecordCapacity;
        }
        ctx.app.HexFile.Write(text, static_cast<size_t>(p - text));
        count -= n;
    }
}

void WriteDataRecord(Context& ctx) {
    const HexState& h = ctx.hex;
    const auto offset = static_cast<uint32_t>(h.HexRecStart);
    // Nearly every record ends full: its count is then a constant.
    if (h.HexCount == HexState::RecordCapacity) {
        WriteFullRecords(ctx, offset, h.HexBytes, 1);
    } else {
        WriteRecordLine(ctx, 0, offset, h.HexBytes, h.HexCount);
    }
}

void StartRecord(Context& ctx, int32_t address) {
    HexState& h = ctx.hex;
    if (h.HexRecordStarted) WriteDataRecord(ctx);
    h.HexRecordStarted = true;
    h.HexRecStart = address & 0xFFFF;
    if ((address >> 16) != h.HexSegment) {
        h.HexSegment = address >> 16;
        // The segment base (address bits 16-19 times 1000h), high byte first.
        const uint8_t base[2] = {static_cast<uint8_t>((h.HexSegment << 4) & 0xF0), 0};
        WriteRecordLine(ctx, 2, 0, base, 2);
    }
    h.HexCount = 0;
    ctx.layout.LocCounter = address;
}

// A byte at an address below the limit.
inline void AddByte(Context& ctx, int32_t address, uint8_t byte, bool gap) {
    HexState& h = ctx.hex;
    // A record also ends at a 64 KiB boundary, so its offsets stay in one segment.
    if (gap || h.HexCount >= HexState::RecordCapacity || (address & 0xFFFF) == 0) StartRecord(ctx, address);
    ++ctx.layout.LocCounter;
    h.HexBytes[h.HexCount++] = byte;
}

}  // namespace

// The bytes below the check end are the run's first ones, those from the
// boot start on its last ones.
void SumRunStatistics(HexState& h, const LayoutState& lay, int32_t address, const uint8_t* bytes, int32_t count) {
    if (count <= 0) return;
    const auto clamped = [count](int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, count)); };
    const int32_t flash = clamped(static_cast<int64_t>(lay.FlashCheckEnd) - address);
    const int32_t boot = lay.BootApp ? count : count - clamped(static_cast<int64_t>(lay.BootStart) - address);
    uint32_t flashSum = h.FlashSum, bootSum = h.BootSum;
    for (int32_t i = 0; i < flash; ++i) flashSum += bytes[i];
    for (int32_t i = count - boot; i < count; ++i) bootSum += bytes[i];
    h.FlashCount += static_cast<uint32_t>(flash);
    h.FlashSum = static_cast<uint16_t>(flashSum);
    h.BootCount += static_cast<uint32_t>(boot);
    h.BootSum = static_cast<uint16_t>(bootSum);
}

bool WriteHexByte(Context& ctx, int32_t address, uint8_t byte) {
    HexState& h = ctx.hex;
    int32_t& loc = ctx.layout.LocCounter;
    CountRunStatistics(h, ctx.layout, address, &byte, 1);
    const bool gap = address != loc;

    if (address < 0 || address >= HexState::AddressLimit) {
        // Segment records cannot express the address: the byte stays out of the
        // file (reported once), while the counters go on as for any byte.
        if (!h.HexRangeReported) {
            h.HexRangeReported = true;
            ReportError(ctx, "HEX file address [$" + Hex6(address) + "] beyond 1 MiB");
        }
        loc = static_cast<int32_t>(static_cast<uint32_t>(address) + 1u);
        return gap;
    }
    AddByte(ctx, address, byte, gap);
    return gap;
}

bool WriteHexRun(Context& ctx, int32_t address, const uint8_t* bytes, int32_t count) {
    if (AppendToOpenRecord(ctx.hex, ctx.layout, address, bytes, count)) return false;
    const bool gap = address != ctx.layout.LocCounter;
    CountRunStatistics(ctx.hex, ctx.layout, address, bytes, count);
    // The bytes go into the record in pieces that fill it up or reach a 64 KiB boundary.
    HexState& h = ctx.hex;
    for (int32_t i = 0; i < count;) {
        const int32_t a = address + i;
        if ((gap && i == 0) || h.HexCount >= HexState::RecordCapacity || (a & 0xFFFF) == 0) StartRecord(ctx, a);
        const int32_t n = std::min({count - i, HexState::RecordCapacity - h.HexCount, 0x10000 - (a & 0xFFFF)});
        uint8_t* to = h.HexBytes + h.HexCount;
        for (int32_t k = 0; k < n; ++k) to[k] = bytes[i + k];
        h.HexCount += n;
        ctx.layout.LocCounter += n;
        i += n;
    }
    return gap;
}

void WriteHexStretch(Context& ctx, const uint8_t* bytes, int32_t count) {
    HexState& h = ctx.hex;
    int32_t address = ctx.layout.LocCounter;
    const int32_t fits = std::min(HexState::RecordCapacity - h.HexCount, count);
    std::memcpy(h.HexBytes + h.HexCount, bytes, static_cast<size_t>(fits));
    h.HexCount += fits;
    address += fits;
    bytes += fits;
    count -= fits;
    if (count > 0) {
        // The open record is full and more bytes follow: it goes out.
        StartRecord(ctx, address);
        // Those full records that more bytes follow go out as well; the last
        // bytes stay open.
        const int32_t full = (count - 1) / HexState::RecordCapacity;
        WriteFullRecords(ctx, static_cast<uint32_t>(address & 0xFFFF), bytes, full);
        address += full * HexState::RecordCapacity;
        bytes += full * HexState::RecordCapacity;
        count -= full * HexState::RecordCapacity;
        h.HexRecStart = address & 0xFFFF;
        std::memcpy(h.HexBytes, bytes, static_cast<size_t>(count));
        h.HexCount = count;
        address += count;
    }
    ctx.layout.LocCounter = address;
}

void FinishHexFile(Context& ctx) {
    WriteDataRecord(ctx);
    ctx.app.HexFile.Write(":00000001FF\r\n", 13);
}

}  // namespace vantor
