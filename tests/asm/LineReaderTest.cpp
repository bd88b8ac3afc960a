#include "asm/LineReader.h"

#include <gtest/gtest.h>

#include "asm/LineReaderHarness.h"
#include "asm/Scanner.h"

namespace vantor {
namespace {

using test::FrontEndRun;
using namespace std::string_view_literals;

TEST(LineReader, CleanSourceLineCutsCommentsAndUpperCases) {
    struct Case { std::string_view line; std::string_view clean; };
    const Case cases[] = {
        {"  ldi r16,5 ; note", "  LDI R16,5"},
        {"  ldi r16,';' ; note", "  LDI R16,';' ; NOTE"},  // the first ";" is the constant
        {"  ldi r16,1 // note", "  LDI R16,1"},
        {"  ldi r16,10/2 // note", "  LDI R16,10/2 // NOTE"},  // the first "/" divides
        {"  .ASCII \"a;b\" ; note \t ", "  .ASCII \"a;b\" ; note"},
        {"  .ascii \"a;b\"", "  .ASCII \"a"},  // ".ASCII" must be upper case
        {"\tldi\tr16,'a'\t", " LDI R16,'a'"},
        {"  .x 'b',\"a\tb\" c", "  .X 'b',\"a\tb\" c"},
        {"  'ab'", "  'AB'"},  // not a three-character constant
        {"lab: ; note", "LAB:"},
        {"; whole line", ""},
        {"\xE9z\xBF", "\xE9Z\xBF"},
        {"a\0b ; c"sv, "A\0B"sv},  // a 0 inside the line is kept
        {"x\0\"y\0\"\t"sv, "X\0\"y\0\""sv},
    };
    for (const Case& c : cases) {
        Context ctx;
        ctx.scan.LineText = c.line;
        ctx.scan.LinePos = 7;
        CleanSourceLine(ctx);
        EXPECT_EQ(ctx.scan.LineText, c.clean) << c.line;
        EXPECT_EQ(ctx.scan.LineLen, static_cast<int32_t>(ctx.scan.LineText.size())) << c.line;
        EXPECT_EQ(ctx.scan.LinePos, 1) << c.line;
    }
}

TEST(LineReader, RegisterNamesComeFirst) {
    FrontEndRun run = test::ReadFrontEnd("");
    Context& ctx = *run.ctx;
    EXPECT_EQ(ctx.stmt.StatementCount, 42);
    struct Name { const char* name; int32_t index; int64_t value; };
    const Name names[] = {{"R0", 1, 0}, {"R16", 17, 16}, {"R31", 32, 31}, {"X", 33, 26}, {"XL", 34, 26},
                          {"XH", 35, 27}, {"Y", 36, 28}, {"YL", 37, 28}, {"YH", 38, 29}, {"Z", 39, 30},
                          {"ZL", 40, 30}, {"ZH", 41, 31}};
    for (const Name& n : names) {
        const TStatement* r = ctx.sym.SymbolDict.at(n.name);
        EXPECT_EQ(r, &ctx.stmt.StatementTable[n.index]) << n.name;
        EXPECT_EQ(r->Kind, 'E') << n.name;
        EXPECT_EQ(ctx.stmt.Tag(*r), n.name);
        EXPECT_EQ(r->Value, n.value) << n.name;
        EXPECT_EQ(r->SrcLine, 0) << n.name;
    }
    EXPECT_EQ(ctx.err.ErrorCount, 0);
    EXPECT_EQ(ctx.scan.LineNo, 1);
}

TEST(LineReader, FixtureLinesAreClassifiedAndHandedOn) {
    FrontEndRun run = test::ReadFrontEndFixture("frontend/lines.asm");
    struct Rec { int32_t line; char kind; const char* tag; };
    const Rec expected[] = {
        {4, 'L', "START"}, {4, 'O', ""},   {5, 'O', ""},     {8, 'E', "SIZE"}, {9, 'L', "LOOP"},
        {9, 'O', ""},      {10, 'E', "R5"}, {11, 'L', "R16"}, {12, 'E', "MASK"}, {13, 'O', ""},
        {14, 'S', ""},     {15, 'L', "COUNT"}, {15, 'D', ""},
    };
    ASSERT_EQ(run.RecordCount(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < run.RecordCount(); ++i) {
        const TStatement& r = run.Record(i + 1);
        EXPECT_EQ(r.SrcLine, expected[i].line) << i;
        EXPECT_EQ(r.Kind, expected[i].kind) << i;
        EXPECT_EQ(run.ctx->stmt.Tag(r), expected[i].tag) << i;
    }
    EXPECT_EQ(run.Record(2).Operands, "       NOP");
    EXPECT_EQ(run.Record(3).Operands, "LDI R16,';' ; KEPT: THE FIRST \";\" is the constant");
    EXPECT_EQ(run.Record(6).Operands, "      RJMP LOOP");
    EXPECT_EQ(run.Record(9).Value, 20);
    EXPECT_EQ(run.Record(10).Operands, "LDI R16,10/2 // KEPT: THE FIRST \"/\" divides");
    EXPECT_EQ(run.Record(13).Operands, "       .EQU 10");

    // R5 and R16 keep their predefined records.
    EXPECT_EQ(run.ctx->sym.SymbolDict.at("R5")->Value, 5);
    EXPECT_EQ(run.ctx->sym.SymbolDict.at("R16")->SrcLine, 0);
    const std::vector<std::string> errors = {
        "T.ASM (10,3) : Error: Duplicate label",
        "T.ASM (11,5) : Error: Duplicate label",
    };
    EXPECT_EQ(run.ErrorLines, errors);
    // ".END" stops the reading after its own line.
    EXPECT_EQ(run.ctx->sym.SymbolDict.count("AFTER"), 0u);
    EXPECT_EQ(run.ctx->scan.LineNo, 17);
}

TEST(LineReader, StatementLinesAreStoredCleaned) {
    struct Case { std::string_view line; char kind; std::string_view operands; };
    const Case cases[] = {
        {"\tnop\t; c", 'O', "NOP"},
        {"\tldi r16,'a' ; c", 'O', "LDI R16,'a'"},
        {"\tnop\0x ; c"sv, 'O', "NOP\0X"sv},
        {"\t.db \"a\tb;\" ; c", 'D', ".DB \"a\tb"},
        {"\t.dx .ascii;y", 'D', ".DX .ASCII;Y"},  // a ".ASCII" line keeps its comment
        {"\t.dx a.b ; c", 'D', ".DX A.B"},
    };
    for (const Case& c : cases) {
        FrontEndRun run = test::ReadFrontEnd(std::string(c.line) + "\n");
        ASSERT_EQ(run.RecordCount(), 1) << c.line;
        EXPECT_EQ(run.Record(1).Kind, c.kind) << c.line;
        EXPECT_EQ(run.Record(1).Operands, c.operands) << c.line;
    }
}

// Lines without marks and quotes (but for a label's colon and a comment) are
// cleaned in the reader's window as their end is found; each must come out as
// the general clean-up gives it, which a ";" after the line, or a "." in its
// comment, calls in.
TEST(LineReader, PlainLinesComeOutAsTheCleanUpGivesThem) {
    const std::string_view lines[] = {
        "\tlsl r14", "\tLsl R14 \t\r", "\tlsl r14\rx", "\t \t\r", "", "lab:\tlsl r14", "lab:",
        "  lab: lsl r14", "lab::", "lab: x: y", "lab .equ 5", "\x0C\tlsl r14", "\xE9z\xBF:",
        "; note", "\tlsl r14 ; a: b", "lab:; c", "  lab ; x: y", "\tlsl r14 \t;;",
        "lab:\tfoo r1", "lab: ,x", "lab: \t", "lab:\t\xBFnop", "r16:", "r16:\tlsl r14", "  r16: nop",
        "\tlsl\r", "lab:\r", "\tlsl r14 \r\r", "\tlsl r14;\r", "\t.byte 1,2", "\t.ascii x;y", "\t.ascii x",
        "\t.byte 1 ; c", "lab: .byte 1", "lab .equ 5 ; c", "\tlsl r14 ; c.d", ".x", "x.y:\tnop",
    };
    for (const std::string_view line : lines) {
        const char* const general = line.find(';') == std::string_view::npos ? ";" : ".";
        for (const char* lineEnd : {"\n", "\r\n"}) {
            const std::string plain = "\tnop\n" + std::string(line) + lineEnd + "\tnop";
            const std::string commented = "\tnop\n" + std::string(line) + general + lineEnd + "\tnop";
            FrontEndRun a = test::ReadFrontEnd(plain);
            FrontEndRun b = test::ReadFrontEnd(commented);
            ASSERT_EQ(a.RecordCount(), b.RecordCount()) << line;
            for (int32_t i = 1; i <= a.RecordCount(); ++i) {
                EXPECT_EQ(a.Record(i).Kind, b.Record(i).Kind) << line;
                EXPECT_EQ(a.ctx->stmt.Tag(a.Record(i)), b.ctx->stmt.Tag(b.Record(i))) << line;
                EXPECT_EQ(a.Record(i).Operands, b.Record(i).Operands) << line;
                EXPECT_EQ(a.Record(i).SrcLine, b.Record(i).SrcLine) << line;
                EXPECT_EQ(a.Record(i).Value, b.Record(i).Value) << line;
            }
            EXPECT_EQ(a.ErrorLines, b.ErrorLines) << line;
        }
    }
}

// Enough lines that one of them runs over the end of the reader's window.
TEST(LineReader, PlainLineAcrossTheWindowEnd) {
    std::string source;
    constexpr int32_t kLines = 8000;  // of 9 bytes: more than 64 KiB
    for (int32_t i = 0; i < kLines; ++i) source += "\tlsl r14\n";
    FrontEndRun run = test::ReadFrontEnd(source);
    ASSERT_EQ(run.RecordCount(), kLines);
    for (int32_t i = 1; i <= kLines; ++i) {
        ASSERT_EQ(run.Record(i).Operands, "LSL R14") << i;
        ASSERT_EQ(run.Record(i).SrcLine, i) << i;
    }
}

// The window path records most instructions without LineText; the last line
// must still be left in the scanner as the general path leaves it, which a
// "." in a comment calls in. LinePos is after the mnemonic, which the window
// path finds while it cleans: it ends at any token end or at the line's end.
TEST(LineReader, LastLineStaysInTheScanner) {
    const std::string_view lines[] = {
        "\tlsl r14", "\tnop", "\tfoo r1", "\t.byte 1", "lab:\tnop", "\t,x", "\tlsl,r14", "\tror(r14)",
        "\tlsl+r14", "\tlsl-r14", "\tnop;", "\tnop\x01", "\tlsl\x01r14", "\tlsl\tr14\x01\t", "\t\xBFnop",
        "lab:", "lab: \t", "lab:\tfoo r1", "lab: ,x", "r16:", "r16:\tnop", "  lab: lsl r14",
        "\tlsl\r", "\tlsl r14\r", "lab:\r", "\tlsl r14 \r", "lab:\t.byte 1", "lab .equ 5",
    };
    for (const std::string_view line : lines) {
        FrontEndRun a = test::ReadFrontEnd("\tnop\n" + std::string(line) + "\n");
        FrontEndRun b = test::ReadFrontEnd("\tnop\n" + std::string(line) + " ;.\n");
        EXPECT_EQ(a.ctx->scan.LineText, b.ctx->scan.LineText) << line;
        EXPECT_EQ(a.ctx->scan.LineLen, b.ctx->scan.LineLen) << line;
        EXPECT_EQ(a.ctx->scan.LinePos, b.ctx->scan.LinePos) << line;
        EXPECT_EQ(a.ErrorLines, b.ErrorLines) << line;
    }
}

TEST(LineReader, LineEndsAndAFinalLineWithoutOne) {
    FrontEndRun run = test::ReadFrontEnd("A .EQU 1\r\nB .EQU 2\n\nC .EQU 3");
    ASSERT_EQ(run.RecordCount(), 3);
    EXPECT_EQ(run.ctx->stmt.Tag(run.Record(2)), "B");
    EXPECT_EQ(run.ctx->stmt.Tag(run.Record(3)), "C");
    EXPECT_EQ(run.Record(3).SrcLine, 4);
    EXPECT_EQ(run.Record(3).Value, 3);
    EXPECT_EQ(run.ctx->scan.LineNo, 5);
}

}  // namespace
}  // namespace vantor
