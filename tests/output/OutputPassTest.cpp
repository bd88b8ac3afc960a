/*
 * Checks the pass that walks source lines and statement records side by side and turns them into
 * listing, program image, HEX file, trap listing and error lines. Each test gives OutputRun a
 * source text, adds the records by hand, sets the layout, calls WriteImage and compares what comes
 * out. The slot after the last record holds the end address. Output files are closed before their
 * lines are read back, while values in the Context can be looked at directly.
 */
#include "output/OutputPass.h"

#include <gtest/gtest.h>

#include <functional>

#include "OutputTestKit.h"
#include "common/HexText.h"

namespace vantor {
namespace {

using testkit::OutputRun;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

TEST(OutputPass, ListsEveryLineAndWritesTheBytesOfEachKind) {
    OutputRun run({
        "; listing demo",
        "START:",
        "        CLR R1",
        "        .BYTE 1, 2, 3",
        "LOOP:   RJMP LOOP",
        "        .WORD 1234H",
        "        .ASCII \"Hello, world\"",
        "        CALL LOOP",
        "        .WORDD 1, 2",
        "        .ADDR LOOP",
        "; end",
    });
    run.ctx.layout.LargeModel = true;
    // Add takes line, kind, byte address, value and size. The listing shows word addresses, so
    // 0x34 appears as 001A.
    run.Tag(run.Add(2, 'L', 0x34), "START");
    run.Add(3, 'O', 0x34, 0x2411, 2);
    // The first two bytes sit in the high half, low one first, and the third at the bottom:
    // 0x02010003 gives 01 02 03.
    run.Add(4, 'B', 0x36, 0x02010003, 3);
    run.Tag(run.Add(5, 'L', 0x3A), "LOOP");
    run.Add(5, 'O', 0x3A, 0xCFFF, 2);
    run.Add(6, 'W', 0x3C, 0x1234, 2);
    // A string's bytes come from Operands, not from the value; the listing shows the first five of
    // the twelve.
    run.Add(7, 'S', 0x3E, 0, 12).Operands = "\"Hello, world\"";
    run.Add(8, 'O', 0x4A, 0x940E001D, 4);
    TStatement& wordd = run.Add(9, 'w', 0x4E, 2, 8);
    // Eight bytes need two fields: Extra holds the first four, Value the last four. Each is
    // written high word first, so 1 becomes 00 00 01 00.
    wordd.Extra = 1;
    run.Add(10, 'A', 0x56, 0x1D, 3);
    run.ctx.stmt.StatementTable[run.ctx.stmt.StatementCount].Address = 0x5A;  // pass two's end address

    WriteImage(run.ctx);
    run.CloseFiles();

    EXPECT_EQ(run.Lines(".lst"), (Lines{
        "0001   001A            ; listing demo",
        "0002   001A            START:",
        "0003   001A       2411         CLR R1",
        "0004   001B    2010003         .BYTE 1, 2, 3",  // at least 2 digits per byte,
        "0005   001D       CFFF LOOP:   RJMP LOOP",
        "0006   001E       1234         .WORD 1234H",
        "0007   001F 48656C6C6F         .ASCII \"Hello, world\"",
        "0008   0025   940E001D         CALL LOOP",
        "0009   0027 0000000100000002        .WORDD 1, 2",
        "0010   002B     00001D         .ADDR LOOP",
        "0011   002D            ; end",
    }));
    EXPECT_EQ(run.Image(), (Bytes{
        0x11, 0x24, 0x01, 0x02, 0x03,
        0x00, 0xFF, 0xCF,  // the run after the odd end starts at an even position
        0x34, 0x12, 'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd',
        0x0E, 0x94, 0x1D, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,
        0x1D, 0x00, 0x00,
    }));
    EXPECT_EQ(wordd.Address, 0x52);  // the record now describes its last four bytes
    EXPECT_EQ(wordd.Size, 4);
    EXPECT_EQ(run.ctx.layout.LocCounter, 0x59);
    EXPECT_TRUE(run.Lines(".err").empty());
    testkit::ExpectAcceptedBySrecord(run.dir / "t.hex");
}

// The byte order of a record's Value by kind and size; the word rule's
// forms go the short way.
TEST(OutputPass, WritesTheValueBytesInTheOrderOfKindAndSize) {
    struct Case {
        char kind;
        int32_t size;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {'B', 1, {0x11}},
        {'B', 2, {0x11, 0x22}},
        {'W', 2, {0x11, 0x22}},
        {'O', 2, {0x11, 0x22}},
        {'A', 3, {0x11, 0x22, 0x33}},
        {'B', 3, {0x33, 0x44, 0x11}},
        {'W', 3, {0x44, 0x11, 0x22}},
        {'a', 4, {0x11, 0x22, 0x33, 0x44}},
        {'O', 4, {0x33, 0x44, 0x11, 0x22}},
        {'W', 4, {0x33, 0x44, 0x11, 0x22}},
        {'B', 4, {0x33, 0x44, 0x11, 0x22}},
    };
    for (const Case& c : cases) {
        OutputRun run({"        X"});
        // Counted from the low end, the value's bytes are 11, 22, 33 and 44, so the expected bytes
        // name their own place: 33 44 11 22 is the high word first, each word low byte first.
        run.Add(1, c.kind, 0, 0x44332211, c.size);
        run.ctx.stmt.StatementTable[run.ctx.stmt.StatementCount].Address = c.size;
        WriteImage(run.ctx);
        run.CloseFiles();
        EXPECT_EQ(run.Image(), c.bytes) << c.kind << c.size;
    }
}

TEST(OutputPass, PadsTheImageAfterAnOddEndOutsideByteMode) {
    OutputRun run({
        "        .BYTE 1",
        "        .ORG 100H",
        "        NOP",
        "        .ROMCONST 200H",
        "        .BYTE 5",
        "        .ROMCONST 301H",
        "        .BYTE 7",
    });
    // One byte leaves the image at an odd length, so a 00 comes before the code at 0x100. The
    // address gap itself is not filled.
    run.Add(1, 'B', 0x10, 1, 1);
    run.Add(2, '$', 0x100, 0x100);
    run.Add(3, 'O', 0x100, 0, 2);
    // The # tag switches to byte mode, in which 05 and 07 stand side by side without padding.
    run.Tag(run.Add(4, '$', 0x200, 0x200), "#");
    run.Add(5, 'B', 0x200, 5, 1);
    run.Tag(run.Add(6, '$', 0x301, 0x301), "#");
    run.Add(7, 'B', 0x301, 7, 1);

    WriteImage(run.ctx);

    EXPECT_EQ(run.Image(), (Bytes{0x01, 0x00, 0x00, 0x00, 0x05, 0x07}));
    EXPECT_TRUE(run.ctx.layout.ByteMode);
}

// size is the byte count of the record, which the image must match however long the files are.
struct IncludeCase {
    const char* name;
    std::string list;  // "@" stands for the scratch folder
    int32_t size;
    Bytes image;
    Lines errors;
};

class OutputPassInclude : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(OutputPassInclude, ReadsTheNamedFilesInTurn) {
    const IncludeCase& p = GetParam();
    OutputRun run({"        .INCLUDEBIN \"...\", n"});
    run.dir.Write("a.bin", "\xA0\xA1\xA2\xA3");
    run.dir.Write("b.bin", "\xB0\xB1\xB2\xB3");
    const std::string folder = run.dir.Path().string() + "/";
    std::string list = p.list;
    for (size_t at; (at = list.find('@')) != std::string::npos;) list.replace(at, 1, folder);
    run.Add(1, 'I', 0x20, p.size, p.size).Operands = list;

    WriteImage(run.ctx);
    run.CloseFiles();

    EXPECT_EQ(run.Image(), p.image);
    Lines expected;
    for (const std::string& e : p.errors) expected.push_back("1,1 Error: File not found: " + folder + e);
    EXPECT_EQ(run.ErrorLines(), expected);
    EXPECT_EQ(run.Lines(".lst"), Lines{"0001   0010                    .INCLUDEBIN \"...\", n"});
}

// Files are read in turn until the size is reached: 10 bytes from two files of four leave two
// zeros, while size 6 takes just two bytes of the second. A missing first file gives an error, and
// the next one supplies the bytes instead. A missing later file puts the last byte, A3, once more
// before the zero fill.
INSTANTIATE_TEST_SUITE_P(
    Files, OutputPassInclude,
    ::testing::Values(
        IncludeCase{"TwoFilesAndZeroFill", "@a.bin|@b.bin", 10,
                    {0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3, 0, 0}, {}},
        IncludeCase{"BlanksAroundNames", " @a.bin | @b.bin ", 6, {0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1}, {}},
        IncludeCase{"StopsAtSize", "@a.bin", 2, {0xA0, 0xA1}, {}},
        IncludeCase{"MissingFirstFile", "@none.bin|@b.bin", 5, {0xB0, 0xB1, 0xB2, 0xB3, 0}, {"none.bin"}},
        IncludeCase{"MissingLaterFileRepeatsLastByte", "@a.bin|@none.bin", 6,
                    {0xA0, 0xA1, 0xA2, 0xA3, 0xA3, 0}, {"none.bin"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputPass, WritesTheFlashCheckWords) {
    const std::string text = "\"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\"";
    OutputRun run({
        "        .ASCII " + text,
        "        .FLASHCHECK",
        "        .FLASHCHECKB",
        "        .EXITBOOT",
        "; after",
    });
    run.ctx.layout.FlashCheckEnd = 0x100;
    run.ctx.layout.BootApp = true;  // every byte counts for the boot sum
    run.ctx.pass2.FlashCheckBSeen = true;
    run.Add(1, 'S', 0, 0, 0x20).Operands = text;
    // This reference and the next are read after further records are added, so the statement table
    // must not move its elements.
    TStatement& check = run.Add(2, '*', 0x100, 0, 2);
    TStatement& boot = run.Add(3, '!', 0x102, 0, 2);
    run.Add(4, 'Z', 0x104);

    WriteImage(run.ctx);
    run.CloseFiles();

    int sum = 0;
    for (size_t k = 1; k <= 0x20; ++k) sum += static_cast<uint8_t>(text[k]);
    // The 224 bytes below 0x100 that were not written count as 0xFF each. The text sums to 2318,
    // so the word is 57120 + 2318 = 59438, or 0xE82E.
    const int64_t word = (0x100 - 0x20) * 0xFF + sum;
    EXPECT_EQ(check.Value, word);
    // The boot sum takes in the check word's two bytes but not its own: 2318 + 0x2E + 0xE8 is
    // 2596, or 0x0A24.
    EXPECT_EQ(boot.Value, (sum + (word & 0xFF) + ((word >> 8) & 0xFF)) & 0xFFFF);
    const Bytes image = run.Image();
    ASSERT_EQ(image.size(), 0x24u);
    EXPECT_EQ(image[0x20], word & 0xFF);
    EXPECT_EQ(image[0x21], (word >> 8) & 0xFF);
    const Lines lst = run.Lines(".lst");  // the ".EXITBOOT" line is left out, numbers go on
    ASSERT_EQ(lst.size(), 4u);
    EXPECT_EQ(lst[1], "0002   0080       " + HexDigits(static_cast<uint64_t>(word), 4) + "         .FLASHCHECK");
    EXPECT_EQ(lst[3], "0005   0000            ; after");
}

TEST(OutputPass, ReportsRomOverflowAndBootBlockWrites) {
    OutputRun run({
        "        .PHASE 7000H BOOT",
        "        NOP",
        "        .DEPHASE",
        "        .ORG 7000H",
        "OVER:",
        "        NOP",
        "        NOP",
        "; beyond",
        "        NOP",
    });
    run.ctx.layout.BootStart = 0x7000;
    TStatement& phase = run.Add(1, '$', 0x7000, 0x7000);
    // The P tag with BOOT as second text opens the boot phase, in which the NOP at 0x7000 may
    // write to the boot block. After the p tag the same address is an error.
    run.Tag(phase, "P");
    run.ctx.stmt.SetText2(phase, "BOOT");
    run.Add(2, 'O', 0x7000, 0, 2);
    run.Tag(run.Add(3, '$', 0x100, 0x100), "p");
    run.Add(4, '$', 0x7000, 0x7000);
    run.Tag(run.Add(5, 'L', 0x7000), "OVER");
    run.Add(6, 'O', 0x7000, 0, 2);
    run.Add(7, 'O', 0x7002, 0, 2);
    run.Add(9, 'O', 0x8002, 0, 2);

    WriteImage(run.ctx);
    run.CloseFiles();

    EXPECT_EQ(run.ErrorLines(), (Lines{
        "4,1 Error: current ROM address [$007000] overwrites BootBlock",
        "6,1 Error: current ROM address [$007000] overwrites BootBlock",
        // a record is checked for every line read while it is under the cursor
        "8,1 Error: current ROM address [$008002] exceed device ROM size",
        "9,1 Error: current ROM address [$008002] exceed device ROM size",
    }));
    EXPECT_EQ(run.Image().size(), 8u);  // written all the same
}

// The NOP lines carry their own line number, so a copied range can be told by its text.
Lines TrapSource() {
    Lines source{"; boot application", "        .BOOTAPP", "        RJMP START", "        .TRAPTAB 8"};
    for (int k = 5; k <= 21; ++k) source.push_back("        NOP ; " + std::to_string(k));
    return source;
}

void AddTrapRecords(OutputRun& run) {
    run.Add(3, 'O', 0, 0xC00F, 2);
    run.Add(4, 'T', 2, 0, 8);
    for (int k = 5; k <= 21; ++k) run.Add(k, 'O', 2 * (k - 4), 0, 2);
}

TEST(OutputPass, CopiesTheTrapTableListingWithBootApp) {
    OutputRun run(TrapSource());
    run.dir.Write("t.traps", "stale");
    run.ctx.layout.BootApp = true;
    AddTrapRecords(run);

    WriteImage(run.ctx);
    run.CloseFiles();

    const Lines lst = run.Lines(".lst");
    const Lines traps = run.Lines(".traps");
    EXPECT_EQ(traps, Lines(lst.begin() + 3, lst.begin() + 19));  // 8 slots + 8: from the ".TRAPTAB" line
    EXPECT_EQ(traps.front(), "0004   0001                    .TRAPTAB 8");
    // -1 leaves the file for WriteMemoryMap to finish.
    EXPECT_EQ(run.ctx.out.TrapLines, -1);
}

TEST(OutputPass, WritesNoTrapFileWithoutBootAppOrBootPhase) {
    OutputRun run(TrapSource());
    // The old file has to vanish, or it would pass for output of this run.
    run.dir.Write("t.traps", "stale");
    AddTrapRecords(run);

    WriteImage(run.ctx);

    EXPECT_FALSE(run.dir.Has("t.traps"));
    EXPECT_EQ(run.ctx.out.TrapLines, 0);
}

TEST(OutputPass, KeepsTheImageInsideItsBuffer) {
    const int32_t capacity = OutputState::ImageCapacity;
    OutputRun run({"        .STARTCODE 10000000H", "        .STARTCODE 8FFFFH", "        .BYTE 1, 2", "        .BYTE 3"});
    run.ctx.layout.RomEnd = 0x7FFFFFFF;
    run.Add(1, '%', 0x10000000);
    // The first start address is refused; this one leaves room for a single byte. Of 0x0201 the
    // low byte 01 lands there, 02 is refused with an error, and 03 is dropped without another.
    run.Add(2, '%', capacity - 1);
    run.Add(3, 'B', 0x100, 0x0201, 2);
    run.Add(4, 'B', 0x102, 3, 1);

    WriteImage(run.ctx);
    run.CloseFiles();

    EXPECT_EQ(run.ErrorLines(), (Lines{
        "1,1 Error: code start [$10000000] lies outside the program image (589824 bytes)",
        "3,1 Error: program image exceeds 589824 bytes",  // once, for the first byte refused
    }));
    EXPECT_EQ(run.ctx.out.ImageLen, capacity);
    EXPECT_EQ(run.ctx.out.ImageBuffer.size(), static_cast<size_t>(capacity));
    EXPECT_EQ(run.ctx.out.ImageBuffer.back(), 0x01);
}

// A run without a list whose source lines pass one has counted writes its
// usual code lines in a loop of its own: every output must be what the
// general steps make of the same lines when the count is not known.
TEST(OutputPass, UsualLinesOfACountedSourceGiveTheGeneralOutputs) {
    struct Outputs {
        Lines hex, errors;
        Bytes image;
    };
    // Full and straddled HEX records, a label, data, a check word, a 64 KiB
    // boundary, ROM overflow into lines without records; a full image; a
    // binary include whose second file is missing, which repeats the last byte.
    const std::vector<std::function<void(OutputRun&)>> cases = {
        [](OutputRun& run) {
            run.ctx.layout.RomEnd = 0x10002;
            run.ctx.layout.FlashCheckEnd = 0x10;  // the first bytes count into the check word
            // Codes at 0 to 22: the first eight lie below the check end 0x10, the other four past
            // it.
            for (int k = 1; k <= 12; ++k) run.Add(k, 'O', 2 * (k - 1), 0x1100 + k, 2);
            run.Add(13, 'O', 24, 0x940C0001, 4);
            run.Add(14, 'O', 28, 0x2411, 2);
            // Bytes 30 and 31 fill the record that began at 16; the other two open the next.
            run.Add(15, 'O', 30, 0x940E0002, 4);  // over the end of a record
            run.Tag(run.Add(16, 'L', 34), "X");
            run.Tag(run.Add(17, 'W', 34, 0x1234, 2), "#");
            run.Add(19, '*', 36, 0, 2);
            run.Add(20, 'a', 38, 0x11223344, 4);
            run.Add(21, 'O', 0xFFFE, 0x0001, 2);
            run.Add(22, 'O', 0x10000, 0x0002, 2);
            run.Add(23, 'O', 0x10002, 0x0003, 2);
            run.Add(24, 'O', 0x10004, 0x0004, 2);
            run.ctx.stmt.StatementTable[run.ctx.stmt.StatementCount].Address = 0x10006;
        },
        [](OutputRun& run) {
            // Room for four bytes: the first two codes fit and the third brings the error.
            run.Add(1, '%', OutputState::ImageCapacity - 4);
            for (int k = 2; k <= 5; ++k) run.Add(k, 'O', 0x100 + 2 * k, k, 2);
        },
        [](OutputRun& run) {
            for (int k = 1; k <= 3; ++k) run.Add(k, 'O', 2 * k, 0x940C0000 + 0x1234 * k, 2 * k - 2 * (k / 2));
            run.Add(4, 'I', 12, 0, 2).Operands = "missing.bin|gone.bin";
        },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Both ways need a fresh OutputRun, since WriteImage changes records and layout.
        const auto outputs = [&](bool counted) {
            OutputRun run(Lines(30, "        NOP"));
            run.ctx.app.WriteListFile = false;
            cases[i](run);
            if (counted) {
                std::string line;
                // Reading to the end makes the line count known; opening the file again goes back
                // to its first line and keeps the count.
                while (run.ctx.app.SourceFile.ReadLine(line)) {
                }
                run.ctx.app.SourceFile.Open(run.ctx.app.SourceFileName);
            }
            EXPECT_EQ(run.ctx.app.SourceFile.KnownLineCount(), counted ? 30 : -1);
            WriteImage(run.ctx);
            run.CloseFiles();
            return Outputs{run.Lines(".hex"), run.ErrorLines(), run.Image()};
        };
        const Outputs general = outputs(false), counted = outputs(true);
        EXPECT_EQ(counted.hex, general.hex) << i;
        EXPECT_EQ(counted.errors, general.errors) << i;
        EXPECT_EQ(counted.image, general.image) << i;
        // Each case has to raise an error, otherwise comparing the error lines would prove
        // nothing.
        EXPECT_FALSE(general.errors.empty()) << i;
    }
}

}  // namespace
}  // namespace vantor
