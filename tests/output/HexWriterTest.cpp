/*
 * Checks how bytes with addresses become Intel HEX records of at most 16 data bytes, and which
 * counts and sums are kept on the way. Bytes go in singly, as runs with a start address, or as
 * stretches that carry on at the location counter, and the tests hold these ways against each
 * other. All state sits in the Context, so a fresh one starts each comparison. FinishHexFile has
 * to come before the file is closed and read back, because it completes the records.
 */
#include "output/HexWriter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "OutputTestKit.h"
#include "common/Context.h"

namespace vantor {
namespace {

using testkit::TempDir;

struct ByteRun {
    int32_t start;
    std::vector<uint8_t> bytes;
};

// Gives n bytes counting up and wrapping after 0xFF, so a lost or swapped byte shows in the
// records.
std::vector<uint8_t> Counting(uint8_t from, int n) {
    std::vector<uint8_t> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(from + i));
    return v;
}

// The runs are written in this order; lines is the whole file expected, end record included. The
// name becomes part of the gtest name, so it must be unique and free of blanks.
struct HexCase {
    const char* name;
    std::vector<ByteRun> runs;
    std::vector<std::string> lines;
};

class HexWriterFile : public ::testing::TestWithParam<HexCase> {};

// The output pass hands over a statement's bytes as one run; both ways give
// the same records.
TEST_P(HexWriterFile, WritesTheExpectedRecords) {
    for (const bool asRuns : {false, true}) {
        TempDir dir;
        Context ctx;
        const std::string hex = dir / "t.hex";
        ASSERT_TRUE(ctx.app.HexFile.Create(hex));
        for (const ByteRun& run : GetParam().runs) {
            if (asRuns) {
                WriteHexRun(ctx, run.start, run.bytes.data(), static_cast<int32_t>(run.bytes.size()));
                continue;
            }
            for (size_t i = 0; i < run.bytes.size(); ++i)
                WriteHexByte(ctx, run.start + static_cast<int32_t>(i), run.bytes[i]);
        }
        FinishHexFile(ctx);
        ctx.app.HexFile.Close();
        EXPECT_EQ(testkit::ReadLines(hex), GetParam().lines) << (asRuns ? "runs" : "bytes");
        EXPECT_EQ(ctx.err.ErrorCount, 0);
        if (!asRuns) testkit::ExpectAcceptedBySrecord(hex);
    }
}

// The checksum brings the byte sum to zero modulo 256: 02 + 0C + 94 is A2, so 5E follows. A type
// 02 record sets a segment, whose value times 16 is added to later offsets: 1000 with offset F000
// stands for 0x1F000. A run at 0xFFF8 has eight bytes left in its segment, so the other eight
// follow the segment record at offset 0000. With no bytes at all, an empty data record still
// precedes the end record.
INSTANTIATE_TEST_SUITE_P(
    Records, HexWriterFile,
    ::testing::Values(
        HexCase{"TwoBytes", {{0, {0x0C, 0x94}}}, {":020000000C945E", ":00000001FF"}},
        HexCase{"SeventeenBytesSplit",
                {{0, Counting(0, 17)}},
                {":10000000000102030405060708090A0B0C0D0E0F78", ":0100100010DF", ":00000001FF"}},
        HexCase{"StartInSegmentOne",
                {{0x1F000, {0xAA}}},
                {":020000021000EC", ":01F00000AA65", ":00000001FF"}},
        HexCase{"FullRecordAtSegmentEnd",
                {{0xFFF0, Counting(0, 32)}},
                {":10FFF000000102030405060708090A0B0C0D0E0F89", ":020000021000EC",
                 ":10000000101112131415161718191A1B1C1D1E1F78", ":00000001FF"}},
        HexCase{"RunAcrossSegmentEndIsSplit",
                {{0xFFF8, Counting(0, 16)}},
                {":08FFF8000001020304050607E5", ":020000021000EC", ":0800000008090A0B0C0D0E0F9C",
                 ":00000001FF"}},
        HexCase{"BackToSegmentZero",
                {{0x10000, {0x11}}, {0, {0x22}}},
                {":020000021000EC", ":0100000011EE", ":020000020000FC", ":0100000022DD", ":00000001FF"}},
        HexCase{"GapStartsRecord",
                {{0xFF, {1, 2}}, {0x102, {3}}},
                {":0200FF000102FC", ":0101020003F9", ":00000001FF"}},
        HexCase{"EmptyStream", {}, {":0000000000", ":00000001FF"}}),
    [](const auto& info) { return std::string(info.param.name); });

// True means the byte leaves a gap: 0x100 follows 0xFF and gives false, 0x102 skips 0x101 and
// gives true. The first byte, at 0, gives false as well.
TEST(HexWriter, ReportsOnlyBytesThatDoNotFollow) {
    Context ctx;  // no HEX file open: the result and the counter still develop
    EXPECT_FALSE(WriteHexByte(ctx, 0, 1));
    EXPECT_TRUE(WriteHexByte(ctx, 0xFF, 2));
    EXPECT_FALSE(WriteHexByte(ctx, 0x100, 3));
    EXPECT_TRUE(WriteHexByte(ctx, 0x102, 4));
    for (int32_t a = 0x103; a < 0x103 + 40; ++a) EXPECT_FALSE(WriteHexByte(ctx, a, 5)) << a;  // full records
    EXPECT_EQ(ctx.layout.LocCounter, 0x103 + 40);

    const uint8_t bytes[3] = {6, 7, 8};
    EXPECT_FALSE(WriteHexRun(ctx, 0x103 + 40, bytes, 3));
    // The run before ended at 0x12D, so the counter stood at 0x12E and 0x200 is a gap.
    EXPECT_TRUE(WriteHexRun(ctx, 0x200, bytes, 3));
    EXPECT_EQ(ctx.layout.LocCounter, 0x203);
}

TEST(HexWriter, KeepsFlashAndBootStatistics) {
    Context ctx;
    ctx.layout.FlashCheckEnd = 0x10;
    ctx.layout.BootStart = 0x0E;
    // The check end is exclusive, so 0x00 to 0x0F make 16 bytes; the boot start is inclusive, so
    // 0x0E to 0x11 make four. 0x0E and 0x0F go into both sums.
    for (int32_t a = 0; a < 0x12; ++a) WriteHexByte(ctx, a, 0xF0);
    EXPECT_EQ(ctx.hex.FlashCount, 0x10u);
    EXPECT_EQ(ctx.hex.FlashSum, static_cast<uint16_t>(0x10 * 0xF0));
    EXPECT_EQ(ctx.hex.BootCount, 4u);
    EXPECT_EQ(ctx.hex.BootSum, 4 * 0xF0);

    Context app;
    // With BootApp set, all 600 bytes count for the boot statistics although they lie below
    // BootStart.
    app.layout.BootApp = true;
    app.layout.BootStart = 0x1000;
    for (int32_t a = 0; a < 600; ++a) WriteHexByte(app, a, 0xFF);
    EXPECT_EQ(app.hex.BootCount, 600u);
    EXPECT_EQ(app.hex.BootSum, static_cast<uint16_t>(600 * 0xFF));  // modulo 65536

    Context run;  // the same through runs
    run.layout.FlashCheckEnd = 0x10;
    run.layout.BootStart = 0x0E;
    const std::vector<uint8_t> bytes(0x12, 0xF0);
    WriteHexRun(run, 0, bytes.data(), 5);
    WriteHexRun(run, 5, bytes.data() + 5, 0x12 - 5);
    EXPECT_EQ(run.hex.FlashCount, 0x10u);
    EXPECT_EQ(run.hex.FlashSum, static_cast<uint16_t>(0x10 * 0xF0));
    EXPECT_EQ(run.hex.BootCount, 4u);
    EXPECT_EQ(run.hex.BootSum, 4 * 0xF0);
}

// A run counts the same bytes as its single bytes would, also where it
// crosses the check end or the boot start, whether it starts a record or
// continues the open one.
TEST(HexWriter, RunStatisticsCountTheBytesOnEachSideOfTheLimits) {
    // In the first row, 0x0C to 0x13, four bytes lie below the check end and six from the boot
    // start on. In the fifth, bootApp makes all five count for boot, two of them also for the
    // check.
    const struct {
        int32_t address, count, flashEnd, bootStart;
        bool bootApp;
    } cases[] = {
        {0x0C, 8, 0x10, 0x0E, false}, {0x10, 4, 0x10, 0x0E, false}, {0x08, 4, 0x10, 0x20, false},
        {0x1E, 6, 0x10, 0x20, false}, {0x00, 5, 0x02, 0x1000, true}, {0x30, 3, 0x10, 0x31, false},
        {0x12, 2, 0x10, 0x20, false}, {0x22, 4, 0x10, 0x20, false}, {0x04, 3, 0x10, 0x1000, true},
        {0x0C, 4, 0x10, 0x20, false}, {0x20, 2, 0x10, 0x20, false}, {0x0E, 4, 0x10, 0x20, false},
    };
    for (const auto& c : cases) {
        for (const bool follows : {false, true}) {
            Context single, run;
            for (Context* ctx : {&single, &run}) {
                ctx->layout.FlashCheckEnd = c.flashEnd;
                ctx->layout.BootStart = c.bootStart;
                ctx->layout.BootApp = c.bootApp;
                // The byte just before the address leaves a record open for the run to continue.
                // Address 0 has none before it, so both rounds are alike there.
                if (follows && c.address > 0) WriteHexByte(*ctx, c.address - 1, 0x5A);
            }
            std::vector<uint8_t> bytes;
            // The bytes of a run all differ, so a sum over the wrong ones cannot agree just
            // because their number is right.
            for (int32_t i = 0; i < c.count; ++i) bytes.push_back(static_cast<uint8_t>(0x11 * (i + 1)));
            for (int32_t i = 0; i < c.count; ++i) WriteHexByte(single, c.address + i, bytes[static_cast<size_t>(i)]);
            WriteHexRun(run, c.address, bytes.data(), c.count);
            EXPECT_EQ(run.hex.FlashCount, single.hex.FlashCount) << c.address << follows;
            EXPECT_EQ(run.hex.FlashSum, single.hex.FlashSum) << c.address << follows;
            EXPECT_EQ(run.hex.BootCount, single.hex.BootCount) << c.address << follows;
            EXPECT_EQ(run.hex.BootSum, single.hex.BootSum) << c.address << follows;
            EXPECT_EQ(run.hex.HexCount, single.hex.HexCount) << c.address << follows;
        }
    }
}

// The usual code lines' bytes give the same records as one run of them,
// whether the open record takes them all, ends full with them, or whole
// records follow.
TEST(HexWriter, StretchWritesTheRecordsOfARun) {
    // A lead of 1 leaves 15 places in the open record, 15 leaves one, and 16 fills it. After a
    // lead of 1, a count of 33 splits into 15, 16 and 2.
    for (const int32_t lead : {1, 15, 16}) {
        for (const int32_t count : {1, 15, 16, 17, 31, 32, 33, 600}) {
            std::vector<std::vector<std::string>> files;
            for (const bool stretch : {false, true}) {
                TempDir dir;
                Context ctx;
                ctx.layout.BootStart = 0x10000;
                const std::string hex = dir / "t.hex";
                ASSERT_TRUE(ctx.app.HexFile.Create(hex));
                const std::vector<uint8_t> bytes = Counting(0x40, lead + count);
                WriteHexRun(ctx, 0x100, bytes.data(), lead);
                if (stretch) {
                    // There is no address to pass: the bytes belong at the counter, which the lead
                    // run left at 0x100 + lead.
                    WriteHexStretch(ctx, bytes.data() + lead, count);
                } else {
                    WriteHexRun(ctx, 0x100 + lead, bytes.data() + lead, count);
                }
                EXPECT_EQ(ctx.layout.LocCounter, 0x100 + lead + count);
                FinishHexFile(ctx);
                ctx.app.HexFile.Close();
                files.push_back(testkit::ReadLines(hex));
            }
            EXPECT_EQ(files[1], files[0]) << lead << " " << count;
        }
    }
}

TEST(HexWriter, RefusesAddressesBeyondOneMebibyte) {
    TempDir dir;
    Context ctx;
    const std::string hex = dir / "t.hex";
    ASSERT_TRUE(ctx.app.HexFile.Create(hex));
    // The last address that fits: segment F000 times 16 is 0xF0000, and offset FFFF makes it
    // 0xFFFFF.
    WriteHexByte(ctx, 0xFFFFF, 0x12);
    EXPECT_FALSE(WriteHexByte(ctx, 0x100000, 0x34));
    WriteHexByte(ctx, 0x100001, 0x56);
    WriteHexByte(ctx, -2, 0x78);
    // A refused byte still moves the counter to the address after it, here -2 + 1.
    EXPECT_EQ(ctx.layout.LocCounter, -1);
    FinishHexFile(ctx);
    ctx.app.HexFile.Close();
    EXPECT_EQ(ctx.err.ErrorCount, 1);  // one error line, however many bytes
    EXPECT_EQ(testkit::ReadLines(hex),
              (std::vector<std::string>{":02000002F0000C", ":01FFFF0012EF", ":00000001FF"}));
    testkit::ExpectAcceptedBySrecord(hex);
}

}  // namespace
}  // namespace vantor
