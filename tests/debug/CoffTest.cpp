/*
 * Checks the COFF object writer by filling a Context by hand, letting FinishSections and
 * WriteObjectFile produce a real file, and comparing what CoffFile reads back with numbers worked
 * out in the tests. DebugTables feeds sections and debug directives into the Context, FillImage
 * supplies the image bytes, and WriteAndRead runs the two writer steps in order. The CoffProgram
 * tests share one written file and only read it, while every CoffLayout case writes its own small
 * one. Smaller tests cover byte ranges, the time stamp, a function without a block and an object
 * file that was never opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Context.h"
#include "debug/Coff.h"
#include "debug/CoffBytes.h"
#include "debug/CoffTimeStamp.h"
#include "debug/CoffDebugTables.h"
#include "debug/CoffReader.h"

namespace vantor {
namespace {

using coffreader::CoffFile;
using coffreader::DebugTables;

// Named after the running test as well: CTest runs the cases of one test in
// parallel processes, which must not share a file.
std::string ObjPath(const std::string& name) {
    // The test info is null outside a running test, so this may be called only from a test or its
    // set-up.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have "/" in their suite and test names, which would otherwise be taken
    // as folders that don't exist.
    for (char& c : test)
        if (c == '/') c = '_';
    return (std::filesystem::path(::testing::TempDir()) / ("coff_" + test + "_" + name + ".obj")).string();
}

// FinishSections and WriteObjectFile as the memory-map step runs them, then the file read back.
CoffFile WriteAndRead(Context& ctx, const std::string& name) {
    const std::string path = ObjPath(name);
    // The function returns a value, so the fatal ASSERT macros can't be used here; a failed check
    // is recorded and the run goes on.
    EXPECT_TRUE(ctx.app.ObjFile.Create(path));
    FinishSections(ctx);
    WriteObjectFile(ctx);
    // WriteObjectFile closes the file itself, and the reader depends on that to find all bytes on
    // disk.
    EXPECT_FALSE(ctx.app.ObjFile.IsOpen());
    return CoffFile::FromPath(path);
}

// Gives every byte a value that depends on its position, 1, 8, 15 and so on modulo 256, so that
// shifted raw data shows up. `len` and `bufferSize` are separate because the buffer may be larger
// than the image; only `len` counts as image.
void FillImage(Context& ctx, int32_t len, size_t bufferSize) {
    ctx.out.ImageBuffer.resize(bufferSize);
    for (size_t i = 0; i < bufferSize; ++i) ctx.out.ImageBuffer[i] = static_cast<uint8_t>(i * 7 + 1);
    ctx.out.ImageLen = len;
}

// A range of a table, with zero bytes for the positions past its end.
TEST(CoffBytes, RangeGivesZerosPastTheTable) {
    const std::vector<uint8_t> table = {1, 2, 3, 4};
    const struct {
        size_t from, to;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, 4, {1, 2, 3, 4}}, {1, 3, {2, 3}}, {2, 6, {3, 4, 0, 0}},
        {5, 7, {0, 0}},       {3, 3, {}},     {3, 1, {}},
    };
    for (const auto& c : cases) {
        CoffBytes out;
        // A byte already in the buffer shows that Range appends, and that an empty or reversed
        // range such as 3..1 leaves the buffer as it was.
        out.U8(9);
        out.Range(table, c.from, c.to);
        std::vector<uint8_t> expected = {9};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(out.Data(), expected) << c.from << ".." << c.to;
    }
}

// The expected values count seconds from 1990 with 365-day years and 30-day months, no leap days,
// and the month and day taken from 1. The first day of 1990 is therefore 30 + 1 = 31 days, or
// 2678400 seconds. For 2022-03-14 it is 32 * 365 + 90 + 14 = 11784 days plus 37800 seconds.
TEST(CoffTimeStamp, FollowsTheHeaderFormula) {
    EXPECT_EQ(CoffTimeStamp(2022, 3, 14, 10, 30, 0), 1018175400);
    EXPECT_EQ(CoffTimeStamp(1990, 1, 1, 0, 0, 0), 2678400);
    EXPECT_EQ(CoffTimeStamp(2100, 12, 31, 23, 59, 59), -792138497);  // wraps in 32 bits
}

// Three memory sections (one with a name longer than 8 characters), a source
// file entry, three functions with line numbers, and data symbols with a short
// name, a long name and no auxiliary entry.
class CoffProgram : public ::testing::Test {
protected:
    // Built in the first test's set-up rather than the suite's, so that the file
    // is named after a test: CTest runs each test in a process of its own.
    void SetUp() override {
        if (file_ == nullptr) Build();
    }
    static void Build() {
        static Context ctx;
        DebugTables t(ctx);
        t.Directive(".FILE main.c", 0);
        t.Section("VECTTAB", 0);
        t.Directive(".FUNC reset 5 36", 0);
        t.Directive(".BLOCK 5", 0);
        t.Directive(".LINE 6", 0);
        t.Directive(".ENDFUNC 7", 8);
        t.Section("MAINCODE_X", 8);
        t.Directive(".FUNC main 10 36", 8);
        t.Directive(".BLOCK 10", 8);
        t.Directive(".LINE 11", 8);
        t.Directive(".LINE 12", 0xC);
        t.Directive(".ENDFUNC 13", 0x10);
        t.Directive(".FUNC uart_put_character_long 20 36", 0x10);
        t.Directive(".BLOCK 20", 0x10);
        t.Directive(".LINE 21", 0x10);
        t.Directive(".ENDFUNC 22", 0x14);
        t.Section("CONST4", 0x20);
        t.Directive(".SYM counter 256 4 2", 0x20);
        t.Directive(".SYM buffer_index 258 12 2", 0x20);
        t.Directive(".SYM flags 259 20 3", 0x20);
        // The last section starts at 0x20, so an image length of 0x26 leaves it 6 bytes. The other
        // 0x1A bytes of the buffer must not reach the file.
        FillImage(ctx, 0x26, 0x40);
        ctx.dbg.EntryPoint = 0x10;
        ctx.layout.ResetAddress = 0x08;
        // A fixed time keeps the file header predictable.
        ctx.coff.TimeStamp = CoffTimeStamp(2022, 3, 14, 10, 30, 0);
        file_ = new CoffFile(WriteAndRead(ctx, "program"));
    }
    static void TearDownTestSuite() {
        delete file_;
        file_ = nullptr;
    }

    // File header, optional header, four section headers, then the image.
    static constexpr int32_t LineTable = 20 + 28 + 4 * 40 + 0x26;  // 246
    static constexpr int32_t SymbolTable = LineTable + 7 * 6;    // 288
    static CoffFile* file_;
};
CoffFile* CoffProgram::file_ = nullptr;

TEST_F(CoffProgram, FileAndOptionalHeaders) {
    const auto& h = file_->File;
    EXPECT_EQ(h.Magic, 0x0A12);
    EXPECT_EQ(h.SectionCount, 4);
    EXPECT_EQ(h.TimeStamp, 1018175400);
    EXPECT_EQ(h.SymbolTablePos, SymbolTable);
    // ".file" takes 2 entries, three functions take 6 each, four sections 2 each, and the data
    // symbols 2 + 2 + 1, since "flags" has no auxiliary entry.
    EXPECT_EQ(h.SymbolCount, 33);
    EXPECT_EQ(h.OptHeaderSize, 28);
    EXPECT_EQ(h.Flags, 0x0213);

    const auto& o = file_->Opt;
    EXPECT_EQ(o.Magic, 0x0108);
    EXPECT_EQ(o.Version, 0x01F4);
    // The text size is that of the first section after ".bss", here VECTTAB, and not the sum of
    // the code sections. The data size and start come from the last section.
    EXPECT_EQ(o.TextSize, 8);
    EXPECT_EQ(o.DataSize, 6);
    EXPECT_EQ(o.BssSize, 0);
    EXPECT_EQ(o.EntryPoint, 0x10);
    EXPECT_EQ(o.TextStart, 0x08);
    EXPECT_EQ(o.DataStart, 0x20);
}

TEST_F(CoffProgram, SectionHeaders) {
    struct Expected {
        const char* name;
        int32_t addr, size, raw, linePos;
        uint16_t lines, flags;
    };
    // A section reaches to the start of the next one, so MAINCODE has 0x20 - 8 = 0x18 bytes, and
    // its raw data lies at 208 plus its start. Line counts include one entry for each function
    // itself: 3 for "main" and 2 for the long name make 5.
    const Expected expected[] = {
        {".bss", 0, 0, 0, 0, 0, 0x80},
        {"VECTTAB", 0, 8, 208, LineTable, 2, 0x20},
        {"MAINCODE", 8, 0x18, 216, LineTable + 2 * 6, 5, 0x20},  // first 8 characters
        {"CONST4", 0x20, 6, 240, 0, 0, 0x40},                   // last: size from the image
    };
    ASSERT_EQ(file_->Sections.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& s = file_->Sections[i];
        EXPECT_EQ(s.Name, expected[i].name);
        EXPECT_EQ(s.PAddr, expected[i].addr);
        EXPECT_EQ(s.VAddr, expected[i].addr);
        EXPECT_EQ(s.Size, expected[i].size);
        EXPECT_EQ(s.RawData, expected[i].raw);
        EXPECT_EQ(s.RelPos, 0);
        EXPECT_EQ(s.LinePos, expected[i].linePos);
        EXPECT_EQ(s.RelCount, 0);
        EXPECT_EQ(s.LineCount, expected[i].lines);
        EXPECT_EQ(s.Flags, expected[i].flags);
        EXPECT_EQ(s.Reserved, 0);
        EXPECT_EQ(s.Page, 0);
    }
}

TEST_F(CoffProgram, RawDataIsTheImage) {
    const auto raw = file_->Bytes(208, 0x26);
    for (size_t i = 0; i < raw.size(); ++i) EXPECT_EQ(raw[i], static_cast<uint8_t>(i * 7 + 1)) << i;
}

TEST_F(CoffProgram, LineNumbersStartEachFunctionWithItsSymbol) {
    const auto lines = file_->Lines(LineTable, 7);
    const std::pair<int32_t, uint16_t> expected[] = {{2, 0}, {0, 2}, {8, 0}, {8, 2}, {0xC, 3}, {14, 0}, {0x10, 2}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[i].Addr, expected[i].first) << i;
        EXPECT_EQ(lines[i].Num, expected[i].second) << i;
    }
    EXPECT_EQ(file_->SymbolAt(lines[2].Addr).Name, "main");
    // Each section's line pointer and count cover exactly its functions' entries.
    const auto& code = file_->Sections[2];
    EXPECT_EQ(file_->Lines(code.LinePos, 1)[0].Addr, 8);
    // MAINCODE is the last section with lines, so its entries must end where the symbol table
    // begins: 258 + 5 * 6 = 288.
    EXPECT_EQ(code.LinePos + 6 * code.LineCount, SymbolTable);
}

TEST_F(CoffProgram, SymbolsWithAuxiliaryEntries) {
    struct Expected {
        int index;
        const char* name;
        bool longName;
        int32_t value;
        int16_t sect;
        uint16_t type;
        uint8_t storClass, aux;
    };
    // Indexes count auxiliary entries, hence the steps of two. Function names go to the string
    // table whatever their length, as "reset" and "main" show, while section and data names go
    // there only when they are longer than 8 characters. Data symbols belong to section 1, ".bss",
    // and ".file" has the special section number -2.
    const Expected expected[] = {
        {0, ".file", false, 1, -2, 0, 103, 1},
        {2, "reset", true, 0, 2, 0x24, 2, 1},
        {4, ".bf", false, 0, 2, 0, 101, 1},
        {6, ".ef", false, 8, 2, 0, 101, 1},
        {8, "main", true, 8, 3, 0x24, 2, 1},
        {14, "uart_put_character_long", true, 0x10, 3, 0x24, 2, 1},
        {20, ".bss", false, 0, 1, 0, 3, 1},
        {22, "VECTTAB", false, 0, 2, 0, 3, 1},
        {24, "MAINCODE_X", true, 8, 3, 0, 3, 1},
        {26, "CONST4", false, 0x20, 4, 0, 3, 1},
        {28, "counter", false, 0x100, 1, 4, 2, 1},
        {30, "buffer_index", true, 0x102, 1, 12, 2, 1},
        {32, "flags", false, 0x103, 1, 20, 3, 0},
    };
    // The reader keeps an auxiliary entry with its symbol: 33 entries less 16 auxiliary ones are
    // 17. The table above leaves out the ".bf" and ".ef" of the last two functions.
    EXPECT_EQ(file_->Symbols.size(), 17u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const auto& s = file_->SymbolAt(e.index);
        EXPECT_EQ(s.Name, e.name);
        EXPECT_EQ(s.LongName, e.longName);
        EXPECT_EQ(s.Value, e.value);
        EXPECT_EQ(s.SectNr, e.sect);
        EXPECT_EQ(s.Type, e.type);
        EXPECT_EQ(s.StorClass, e.storClass);
        EXPECT_EQ(s.AuxCount, e.aux);
    }

    using A = CoffFile;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file_->SymbolAt(0).Aux.data())), "main.c");
    struct AuxField {
        int index;
        size_t pos, width;
        uint32_t value;
    };
    // For "main" the size is 0x10 - 8 = 8, from its block to its ".ENDFUNC". Its line numbers
    // start after the two entries of "reset", and index 14 is where the next function begins.
    const AuxField fields[] = {
        // function "main": size, file position of its line numbers, index after its ".ef"
        {8, 0, 4, 0}, {8, 4, 4, 8}, {8, 8, 4, LineTable + 2 * 6}, {8, 12, 4, 14},
        {14, 8, 4, LineTable + 5 * 6}, {14, 4, 4, 4}, {14, 12, 4, 20},
        // its ".bf": first line, line count, end index; its ".ef": last line
        {10, 4, 2, 10}, {10, 6, 2, 2}, {10, 12, 4, 14}, {12, 4, 2, 13},
        // section symbols: size and line-number count
        {22, 0, 4, 8}, {22, 6, 2, 2}, {24, 0, 4, 0x18}, {24, 6, 2, 5}, {26, 0, 4, 6},
        // data symbols: width in bits
        {28, 4, 1, 16}, {30, 4, 1, 8},
    };
    for (const AuxField& f : fields)
        EXPECT_EQ(A::Aux(file_->SymbolAt(f.index), f.pos, f.width), f.value) << f.index << " @" << f.pos;
    EXPECT_EQ(file_->SymbolAt(A::Aux(file_->SymbolAt(8), 12, 4) - 2).Name, ".ef");
}

TEST_F(CoffProgram, StringTableEndsTheFile) {
    // Each symbol or auxiliary entry is 18 bytes, so the strings start at 288 + 594 = 882.
    EXPECT_EQ(file_->StringTablePos, static_cast<size_t>(SymbolTable + 33 * 18));
    // the debug names (reset, main, uart_put_character_long, buffer_index), then the section name
    EXPECT_EQ(file_->StringTableLen, 4 + 6 + 5 + 24 + 13 + 11);
    EXPECT_EQ(file_->String(4), "reset");
    // Offsets count the 4-byte length at the front, and each name ends in a zero byte: 4 + 6 + 5 +
    // 24 + 13 = 52.
    EXPECT_EQ(file_->String(52), "MAINCODE_X");
    EXPECT_EQ(file_->Size(), file_->StringTablePos + static_cast<size_t>(file_->StringTableLen));
}

// Programs without debug directives: the last section's size and the layout.
struct LayoutCase {
    // Also becomes the name of the test case, so it must differ from the others even after its
    // blanks and signs turn into "_".
    const char* what;
    std::vector<std::pair<const char*, int32_t>> sections;  // name, start
    int32_t imageLen;
    int64_t romStart;
    bool flashCheck;
    int32_t lastSize;
    int32_t lastRaw;
};

class CoffLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CoffLayout, LastSectionTakesTheRestOfTheImage) {
    const LayoutCase& c = GetParam();
    Context ctx;
    DebugTables t(ctx);
    for (const auto& [name, addr] : c.sections) t.Section(name, addr);
    // The count includes ".bss", which is there without any Section call, and the table is indexed
    // from 1, so entry `n` is the last section.
    const int n = ctx.pass2.SectionCount;
    // With the flash check seen, a size already in the table must stay. The 2 is chosen to differ
    // from the 0x10 that the image length would give.
    if (c.flashCheck) {
        ctx.pass2.FlashCheckSeen = true;
        ctx.pass2.SectionTable[n].SectSize = 2;
    }
    ctx.layout.RomStart = c.romStart;
    FillImage(ctx, c.imageLen, static_cast<size_t>(c.imageLen));
    const CoffFile file = WriteAndRead(ctx, "layout");

    const auto& last = file.Sections.back();
    EXPECT_EQ(last.Size, c.lastSize);
    EXPECT_EQ(last.RawData, c.lastRaw);
    EXPECT_EQ(last.Flags, 0x40);
    EXPECT_EQ(file.Opt.DataSize, c.lastSize);
    EXPECT_EQ(file.Opt.DataStart, last.PAddr);
    // With ".bss" alone there is no code section, and the text size is 0.
    EXPECT_EQ(file.Opt.TextSize, n >= 2 ? file.Sections[1].Size : 0);
    // Without debug names: one section symbol with one auxiliary entry per section, no string table.
    EXPECT_EQ(file.File.SymbolCount, 2 * n);
    EXPECT_EQ(file.File.SymbolTablePos, 48 + 40 * n + c.imageLen);
    EXPECT_EQ(file.Size(), static_cast<size_t>(file.File.SymbolTablePos + 36 * n));
    EXPECT_EQ(ctx.pass2.SectionTable[n].SectSize, c.lastSize);  // the memory map reads the table
}

// The last size is the image length less the ROM start and the section's own start: 0x160 - 0x100
// - 0x40 = 0x20. An image of 0x30 bytes that ends before the start 0x40 gives 0, not a negative
// size. The raw position is 48 + 40 per section + the start, so three sections give 48 + 120 +
// 0x40 = 232.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoffLayout,
    ::testing::Values(
        LayoutCase{"one section holds the whole image", {{"ORG1", 0}}, 0x100, 0, false, 0x100, 128},
        LayoutCase{"three sections", {{"ORG1", 0}, {"CONST2", 0x40}}, 0x50, 0, false, 0x10, 232},
        LayoutCase{"code start subtracted", {{"ORG1", 0}, {"ORG2", 0x40}}, 0x100 + 0x60, 0x100, false, 0x20, 232},
        LayoutCase{"flash check keeps sizes", {{"ORG1", 0}, {"ORG2", 0x40}}, 0x50, 0, true, 2, 232},
        LayoutCase{"image shorter than sections", {{"ORG1", 0}, {"ORG2", 0x40}}, 0x30, 0, false, 0, 232},
        LayoutCase{"only .bss carries the image", {}, 6, 0, false, 6, 88}),
    [](const auto& info) {
        std::string name = info.param.what;
        // Test names may contain only letters, digits and underscores.
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Function "a" has no lines, so its own entry is its whole share; "b" adds its own entry and one
// ".LINE". The section's pointer is the start of the table, after 128 header bytes and 4 image
// bytes, because the entry of "a" comes first.
TEST(CoffObjectFile, FunctionWithoutBlockCountsOnlyItsOwnEntry) {
    Context ctx;
    DebugTables t(ctx);
    t.Section("ORG1", 0);
    t.Directive(".FUNC a 1 36", 0);  // no ".BLOCK": the next entry is the next function
    t.Directive(".FUNC b 3 36", 2);
    t.Directive(".BLOCK 3", 2);
    t.Directive(".LINE 4", 2);
    t.Directive(".ENDFUNC 5", 4);
    FillImage(ctx, 4, 4);
    const CoffFile file = WriteAndRead(ctx, "noblock");
    EXPECT_EQ(file.Sections[1].LineCount, 1 + 2);
    EXPECT_EQ(file.Sections[1].LinePos, 48 + 80 + 4);
}

// The symbol counts are still worked out without an open file: two sections, ".bss" and ORG1, with
// one auxiliary entry each make 4.
TEST(CoffObjectFile, NothingIsWrittenWhenTheFileIsNotOpen) {
    Context ctx;
    DebugTables(ctx).Section("ORG1", 0);
    FillImage(ctx, 2, 2);
    FinishSections(ctx);
    WriteObjectFile(ctx);
    EXPECT_FALSE(ctx.app.ObjFile.IsOpen());
    EXPECT_EQ(ctx.coff.SectionSymbolCount, 2);
    EXPECT_EQ(ctx.coff.FileHeader.SymbolCount, 4);
}

}  // namespace
}  // namespace vantor
