// Debug directives of pass two: ".u" lines, debugger-file entries and the COFF
// debug tables, from records built by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Context.h"
#include "common/IniFile.h"
#include "debug/DebugRecords.h"
#include "debug/DebugWords.h"
#include "e2e/RunTool.h"

namespace vantor {
namespace {

using Lines = std::vector<std::string>;

// Reads a little-endian number from the auxiliary bytes, starting with the highest one: 08 00 00
// 00 gives 8. `pos` counts from 0, and `bytes` may be at most 4.
uint32_t Aux(const TSymbTable& e, int pos, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | e.AuxData[pos + i];
    return v;
}

class DebugDirectiveTest : public ::testing::Test {
protected:
    // The error file and the debugger file are set up before StartDebugPass, which also clears
    // "-Execute" entries left in the debugger file. Turning off the echo keeps the expected errors
    // out of the test output.
    DebugDirectiveTest() {
        ctx.app.SourceFileName = "t.asm";
        ctx.err.EchoToStderr = false;
        ctx.app.ErrFile.Create(dir / "t.err");
        ctx.app.DebugIni = std::make_unique<TQuillonIniFile>(dir / "t.pdpro");
        StartDebugPass(ctx);
    }

    // A debug record at `address` on source line `line`, as pass two hands it over.
    void Directive(const std::string& text, int32_t address, int32_t line = 1) {
        TStatement r;
        r.Kind = 'D';
        r.SrcLine = line;
        r.Operands = text;
        // The location counter is what "$" in the operands and the printed addresses refer to, so
        // it has to be set before the call.
        ctx.layout.LocCounter = address;
        ctx.scan.LineNo = line;
        DebugDirective(ctx, r);
    }
    std::string Ini(const std::string& section, const std::string& key) {
        // The default text tells a missing key from an empty one.
        return ctx.app.DebugIni->ReadString(section, key, "<none>");
    }
    std::string Errors() {
        // Closing the file first makes sure its text is on disk, so call this after the last
        // directive whose errors matter.
        ctx.app.ErrFile.Close();
        return dir.Read("t.err");
    }

    // Declared before `ctx` so that the folder exists for as long as the files that `ctx` keeps in
    // it.
    test::TempDir dir;
    Context ctx;
};

TEST_F(DebugDirectiveTest, TypicalFunctionGivesItsLinesAndSymbols) {
    Directive(".FUNC MAIN 10 36", 0x100, 5);
    Directive(".BLOCK 10", 0x100, 6);
    Directive(".LINE 11", 0x100, 7);
    Directive(".LINE 12", 0x104, 9);
    // The ENDFUNC line shows this previous address, 0x106, while the function's size is taken from
    // the location counter: 0x108 - 0x100 = 8.
    ctx.pass2.PrevAddress = 0x106;
    Directive(".ENDFUNC 14", 0x108, 12);

    // The number after the address in a LINE entry is the line in the assembler source; the one
    // before it comes from the directive.
    EXPECT_EQ(ctx.dbg.DebugLines, (Lines{"FUNC MAIN, 10, $000100", "ENTRY  $000100", "LINE 11, $000100, 7",
                                         "LINE 12, $000104, 9", "ENDFUNC 14, $000106"}));
    // The tables are filled from index 1. Symbol indexes inside the entries count from 0 and
    // include auxiliary entries, so three symbols end at index 6.
    const auto& f = ctx.dbg.FunctionSymbols;
    ASSERT_EQ(ctx.dbg.FunctionSymbolCount, 3);
    EXPECT_EQ(f[1].sOffset, 4);
    EXPECT_EQ(f[1].Val, 0x100);
    EXPECT_EQ(f[1].SymType, 36);
    EXPECT_EQ(f[1].StorClass, 2);
    EXPECT_EQ(Aux(f[1], 4, 4), 8u);   // size from the ".bf" to the ".ENDFUNC"
    EXPECT_EQ(Aux(f[1], 8, 4), 0u);   // first line-number entry
    EXPECT_EQ(Aux(f[1], 12, 4), 6u);  // symbol index after the ".ef"
    EXPECT_EQ(f[2].sName, ".bf");
    EXPECT_EQ(Aux(f[2], 4, 2), 10u);
    EXPECT_EQ(Aux(f[2], 6, 2), 2u);  // two ".LINE"
    EXPECT_EQ(Aux(f[2], 12, 4), 6u);
    EXPECT_EQ(f[3].sName, ".ef");
    EXPECT_EQ(f[3].StorClass, 101);
    EXPECT_EQ(Aux(f[3], 4, 2), 14u);

    ASSERT_EQ(ctx.dbg.LineNumberCount, 3);
    EXPECT_EQ(ctx.dbg.LineNumbers[1].LineNum, 0);
    EXPECT_EQ(ctx.dbg.LineNumbers[1].LineAddr, 0);
    EXPECT_EQ(ctx.dbg.LineNumbers[3].LineNum, 3);  // line 12 relative to the block's line 10
    EXPECT_EQ(ctx.dbg.LineNumbers[3].LineAddr, 0x104);
    // The 4 length bytes count as part of the table, so the first name has offset 4, and "MAIN"
    // with its zero byte brings the length to 9.
    EXPECT_EQ(ctx.dbg.StringTableLen, 9);
    EXPECT_EQ(std::string(ctx.dbg.StringTable.begin() + 4, ctx.dbg.StringTable.end()), std::string("MAIN\0", 5));
}

TEST_F(DebugDirectiveTest, LinesOutsideFunctionsAndOtherLineFormats) {
    Directive(".BLOCK 3", 0x20);  // no ".FUNC" before it: nothing
    Directive(".LINE 12", 0x40, 300);
    Directive(".XLINE 0AH", 0x42, 301);
    Directive(".UNIT C:\\SRC\\MAIN.PAS", 0);
    Directive(".END_UNIT MAIN", 0);
    Directive(".INIT_UNIT LIB/IO", 0);
    Directive(".FRAME 16", 0);
    Directive(".SYM COUNTER $ 4 3", 0x1234);  // not in byte mode: no line
    ctx.layout.ByteMode = true;
    Directive(".SYM TABLE,$,4,3", 0x1235);
    // Hexadecimal operands are printed in "$" form, so 0AH becomes $0A. Unit names lose their
    // folder, whether it ends in "\" or "/". A ".SYM" line appears only in byte mode.
    EXPECT_EQ(ctx.dbg.DebugLines, (Lines{"LINE 12, $000040, 300", "XLINE $0A, $000042, 301", "UNIT MAIN.PAS",
                                         "END_UNIT MAIN", "INIT_UNIT IO", "FRAME     16",
                                         "SYM TABLE, $001235"}));
    EXPECT_EQ(ctx.dbg.FunctionSymbolCount, 0);
    // Only ".LINE" adds a line-number entry; ".XLINE" gives just a text line.
    EXPECT_EQ(ctx.dbg.LineNumberCount, 1);
}

TEST_F(DebugDirectiveTest, DataSymbols) {
    // "$" stands for the location counter, so the value is 0x1234.
    Directive(".SYM COUNTER $ 4 3", 0x1234);
    Directive(".SYM LONGNAME9 100 20 2", 0);
    Directive(".SYM B 0FFH 1", 0);
    const auto& d = ctx.dbg.DataSymbols;
    ASSERT_EQ(ctx.dbg.DataSymbolCount, 3);
    EXPECT_EQ(d[1].sName, "COUNTER");
    EXPECT_EQ(d[1].Val, 0x1234);
    EXPECT_EQ(d[1].SectNr, 1);
    EXPECT_EQ(d[1].StorClass, 3);
    EXPECT_EQ(d[1].AuxEnt, 1);
    // The width in bits follows from the type: 16 for type 4, and 8 for type 1 further down.
    EXPECT_EQ(d[1].AuxData[4], 16);
    EXPECT_EQ(d[2].sName, "");  // nine characters go to the string table
    EXPECT_EQ(d[2].sOffset, 4);
    EXPECT_EQ(d[2].Val, 100);
    EXPECT_EQ(d[2].AuxEnt, 0);  // type 20
    EXPECT_EQ(d[3].Val, 255);
    EXPECT_EQ(d[3].StorClass, 255);  // no storage class given: the word reads as -1
    EXPECT_EQ(d[3].AuxData[4], 8);

    // No ".BLOCK" has followed this ".FUNC", so the function head is still open when the next
    // ".SYM" arrives.
    Directive(".FUNC F 1 32", 0);  // inside a function head ".SYM" makes no entry
    Directive(".SYM LOCAL 2 4 1", 0);
    EXPECT_EQ(ctx.dbg.DataSymbolCount, 3);
}

TEST_F(DebugDirectiveTest, FileNamesStayInTheAuxEntryUpToFourteenCharacters) {
    Directive(".FILE ABCDEFGHIJ.PAS", 0);     // 14 characters
    Directive(".FILE ABCDEFGHIJK.PAS", 0);    // 15 characters
    Directive(".PCU C:\\LIB\\MY UNIT.PCU", 0);  // a blank in the name; .PCU keeps the file part
    EXPECT_EQ(ctx.dbg.DebugLines, (Lines{"FILE ABCDEFGHIJ.PAS", "FILE ABCDEFGHIJK.PAS", "FILE MY UNIT.PCU"}));
    const auto& f = ctx.dbg.FunctionSymbols;
    ASSERT_EQ(ctx.dbg.FunctionSymbolCount, 3);
    EXPECT_EQ(f[1].sName, ".file");
    EXPECT_EQ(f[1].SectNr, -2);
    EXPECT_EQ(f[1].StorClass, 103);
    EXPECT_EQ(std::string(f[1].AuxData.begin(), f[1].AuxData.begin() + 14), "ABCDEFGHIJ.PAS");
    // Four zero bytes in place of the name say that it is in the string table, and the next four
    // give its offset. The 15 characters and a zero byte take 16 bytes there; the two shorter
    // names add nothing.
    EXPECT_EQ(Aux(f[2], 0, 4), 0u);
    EXPECT_EQ(Aux(f[2], 4, 4), 4u);
    EXPECT_EQ(ctx.dbg.StringTableLen, 4 + 16);
}

TEST_F(DebugDirectiveTest, OnlyTheFirstEntryOfEachKindCounts) {
    Directive(".ENTRY", 0x10);
    Directive(".ENTRY", 0x20);
    Directive(".ENTRYMAIN 1001", 0);
    Directive(".ENTRYMAIN 2000", 0);
    Directive(".ENTRYBOOT 0100H", 0);
    Directive(".ENTRYUNIT NOWHERE", 0, 42);
    EXPECT_EQ(ctx.dbg.EntryPoint, 0x10);
    EXPECT_EQ(Ini("Entries", "Library"), "$000010");
    EXPECT_EQ(ctx.dbg.EntryMain, 1001);
    EXPECT_EQ(ctx.dbg.EntryBoot, 0x100);
    EXPECT_EQ(ctx.dbg.EntryUnit, 0);
    EXPECT_EQ(ctx.err.ErrorCount, 1);
    EXPECT_NE(Errors().find("t.asm 42,"), std::string::npos);
}

TEST_F(DebugDirectiveTest, ExecuteAndDeviceEntries) {
    // Kind 'x' writes an "off" key and 'y' the "on" key with the same number. The number goes up
    // once a pair is complete, so the second 'x' opens pair 1, which has no "on" yet.
    for (char kind : {'x', 'y', 'x'}) {
        TStatement r;
        r.Kind = kind;
        ctx.layout.LocCounter = kind == 'x' ? 0x10 : 0x30;
        ExecEntry(ctx, r);
    }
    EXPECT_EQ(Ini("-Execute", "off0"), "$000010");
    EXPECT_EQ(Ini("-Execute", "on0"), "$000030");
    EXPECT_EQ(Ini("-Execute", "off1"), "$000010");
    EXPECT_EQ(Ini("-Execute", "on1"), "<none>");

    // USART and ADC devices are gathered in a common section under their own names, while the
    // timer has a section of its own with the address under "PC".
    const struct { const char* name; const char* section; const char* key; } cases[] = {
        {"-USART_0", "-USART_X", "-USART_0"},
        {"-ADCA", "-ADC_X", "-ADCA"},
        {"-TIMER1", "-TIMER1", "PC"},
    };
    for (const auto& c : cases) {
        TStatement r;
        r.Kind = 'd';
        r.Operands = c.name;
        r.Size = 4;
        ctx.layout.LocCounter = 0x200;
        DeviceEntry(ctx, r);
        EXPECT_EQ(Ini(c.section, c.key), "$000200") << c.name;
        // DeviceEntry uses up the record: its operands and size are cleared.
        EXPECT_TRUE(r.Operands.empty());
        EXPECT_EQ(r.Size, 0);
    }

    StartDebugPass(ctx);  // a new pass forgets the earlier "-Execute" entries
    EXPECT_EQ(Ini("-Execute", "off0"), "<none>");
}

TEST_F(DebugDirectiveTest, BranchLineCarriesTheTarget) {
    TStatement r;
    r.Kind = 'b';
    r.Operands = "BRANCH L1";
    // The second text is the branch target. It is evaluated to 0x100, stored as the record's
    // address and printed after the location counter.
    ctx.stmt.SetText2(r, "100H");
    ctx.layout.LocCounter = 0x10;
    BranchLine(ctx, r);
    EXPECT_EQ(ctx.dbg.DebugLines, (Lines{"BRANCH L1, $000010, $000100"}));
    EXPECT_EQ(r.Address, 0x100);
    EXPECT_TRUE(r.Operands.empty());
}

TEST_F(DebugDirectiveTest, RunWithoutDebuggerFileSkipsItsEntries) {
    // Without the debugger file both handlers must pass over the null pointer, yet the entry point
    // is still recorded for the object file.
    ctx.app.DebugIni.reset();
    StartDebugPass(ctx);
    Directive(".ENTRY", 0x10);
    TStatement r;
    r.Kind = 'd';
    r.Operands = "-TIMER1";
    DeviceEntry(ctx, r);
    EXPECT_EQ(ctx.dbg.EntryPoint, 0x10);
}

TEST(DebugWords, SplitAndNumbers) {
    Context ctx;
    TDebugWords w;
    // Several blanks, or a blank after a comma, count as one separator. In "0A5H ,C" the blank
    // already ends the word, so the comma ends a second, empty one. Numbers with a final H are
    // turned into "$" form.
    ASSERT_TRUE(SplitDebugWords(ctx, ".SYM  A,B, 0A5H ,C 0H", w));
    EXPECT_EQ(w.Words, (Lines{".SYM", "A", "B", "$0A5", "", "C", "$0"}));
    // Words that are no number or don't fit read as -1. Eight hexadecimal digits are taken as a
    // 32-bit pattern, so $FFFFFFFF is also -1, while 2147483648 and a ninth hexadecimal digit are
    // out of range.
    const struct { const char* word; int32_t n; } cases[] = {
        {"10", 10},       {"$0A5", 165},         {"$FFFFFFFF", -1}, {"-5", -5},   {"ABC", -1},
        {"", -1},         {"$", -1},             {"2147483648", -1}, {"$100000000", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(DebugWordNumber(c.word), c.n) << c.word;
}

// Bounds of the tables and of a directive's words: one error line, nothing
// written outside a table.
TEST_F(DebugDirectiveTest, TableBoundsEndInAnErrorLine) {
    const std::string longName(300, 'N');
    // Each name takes 251 bytes with its zero byte, so 79 of them use 19829 of the 20000 and the
    // 80th no longer fits.
    for (int i = 0; i < 80; ++i) Directive(".SYM " + longName.substr(0, 250) + " 1 4 2", 0);
    EXPECT_LE(ctx.dbg.StringTableLen, 4 + 20000);
    EXPECT_EQ(ctx.dbg.StringTable.size(), static_cast<size_t>(ctx.dbg.StringTableLen));
    for (int i = 0; i < 4000; ++i) Directive(".SYM S 1 4 2", 0);
    EXPECT_EQ(ctx.dbg.DataSymbolCount, 4000);
    // Each round adds a function and its ".bf", so 2000 rounds fill the table and the last one
    // goes past the end.
    for (int i = 0; i < 2001; ++i) {
        Directive(".FUNC F 1 32", 0);
        Directive(".BLOCK 1", 0);
    }
    EXPECT_EQ(ctx.dbg.FunctionSymbolCount, 4000);
    for (int i = 0; i < 32001; ++i) Directive(".LINE 1", 0);
    EXPECT_EQ(ctx.dbg.LineNumberCount, 32000);
    // One error for each of the four tables, although some directives go on hitting a full table
    // many times.
    EXPECT_EQ(ctx.err.ErrorCount, 4);

    // These two break the limits of a single directive instead: a word of more than 255
    // characters, and more than 8 words.
    Directive(".SYM " + longName + " 1 4 2", 0);
    Directive(".FRAME 1 2 3 4 5 6 7 8", 0);
    EXPECT_EQ(ctx.err.ErrorCount, 6);
    const std::string errors = Errors();
    for (const char* text : {"4000", "32000", "20000", "255", "8"})
        EXPECT_NE(errors.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace vantor
