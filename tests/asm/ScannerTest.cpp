/*
 * Drives the line scanner through the state in ctx.scan: SetLine loads a line, and the readers
 * then work from LinePos up to LineLen. Positions count from 1, so a reader that used up the line
 * leaves LinePos at LineLen + 1. The token and quoted-string readers return false and empty their
 * output when nothing fits at the position. The last tests cover two helpers, one for copying text
 * that may overlap its target and one for rounding addresses.
 */
#include "asm/Scanner.h"

#include <gtest/gtest.h>

#include "common/Context.h"

namespace vantor {
namespace {

using namespace std::string_view_literals;

// Leading blanks are skipped before the token starts, and endPos is the position just after it. In
// "  'x' ,1" the constant fills positions 3 to 5, so LinePos ends at 6. A separator at the start
// gives no token and is not consumed: ",X" leaves LinePos at 1.
TEST(Scanner, NextTokenStopsAtTokenEndsAndTakesQuotedConstantsWhole) {
    struct Case { std::string_view line; int32_t start; bool ok; std::string_view token; int32_t endPos; };
    const Case cases[] = {
        {"  'x' ,1", 1, true, "'x'", 6},
        {"R16,R17", 1, true, "R16", 4},
        {"R16,R17", 5, true, "R17", 8},
        {"LDI(5)", 1, true, "LDI", 4},
        {"A+B-C/D:E;F", 3, true, "B", 4},
        {"A\tB", 1, true, "A", 2},
        {"' ,'X", 1, true, "' ,'", 5},
        {"'abc", 1, true, "'abc", 5},  // unterminated: the rest of the line
        {"\xBFNAME X", 1, true, "NAME", 6},
        {"\xBF", 1, true, "\xBF", 2},  // the last character is not stepped over
        {"  ", 1, false, "", 3},
        {",X", 1, false, "", 1},
        {"AB", 3, false, "", 3},
        {"AB", 0, false, "", 0},
        {" AB  ", 2, true, "AB", 4},
        {"A\0B C"sv, 1, true, "A\0B"sv, 4},  // a 0 inside the line is part of a token
        {"\0A,"sv, 1, true, "\0A"sv, 3},
        {"AB\0"sv, 1, true, "AB\0"sv, 4},
    };
    for (const Case& c : cases) {
        Context ctx;
        SetLine(ctx, c.line);
        ctx.scan.LinePos = c.start;
        // The old content shows that a failed call clears the token rather than leaving it alone.
        std::string token = "junk";
        EXPECT_EQ(NextToken(ctx, token), c.ok) << c.line;
        EXPECT_EQ(token, c.token) << c.line;
        EXPECT_EQ(ctx.scan.LinePos, c.endPos) << c.line;
    }
}

TEST(Scanner, NextTokenReadsOnlyUpToLineLen) {
    struct Case { const char* line; int32_t lineLen; const char* token; int32_t endPos; };
    const Case cases[] = {
        {"ABCDEF", 3, "ABC", 4},
        {"AB", 5, "AB", 6},  // a LineLen past the text: the scan ends at the text's end
    };
    for (const Case& c : cases) {
        Context ctx;
        SetLine(ctx, c.line);
        // This must follow SetLine, which sets the length itself. With 3 of the 6 characters in
        // range, the token is "ABC" and LinePos ends at 4.
        ctx.scan.LineLen = c.lineLen;
        std::string token;
        EXPECT_TRUE(NextToken(ctx, token)) << c.line;
        EXPECT_EQ(token, c.token) << c.line;
        EXPECT_EQ(ctx.scan.LinePos, c.endPos) << c.line;
    }
}

// After leading blanks the text must begin with a double quote. The closing quote does not end it:
// everything to the end of the line is taken, including the semicolon, the comma and the quotes
// themselves.
TEST(Scanner, ReadQuotedStringTakesTheRestOfTheLine) {
    Context ctx;
    SetLine(ctx, "  \"a;b\" , x");
    std::string text;
    EXPECT_TRUE(ReadQuotedString(ctx, text));
    EXPECT_EQ(text, "\"a;b\" , x");
    EXPECT_EQ(ctx.scan.LinePos, ctx.scan.LineLen + 1);

    SetLine(ctx, " \tX \"a\"");
    EXPECT_FALSE(ReadQuotedString(ctx, text));
    EXPECT_EQ(text, "");
    // The two blanks are consumed even though the call fails, so LinePos stands on the X that was
    // found in place of a quote.
    EXPECT_EQ(ctx.scan.LinePos, 3);
}

// The class depends on the first character before trimming. A letter, "$" or "_" there makes a
// label without a colon, while an indented line needs a colon outside quotes to be one. "\x01X"
// shows the order: it is ignored, although the trimmed "X" alone would be a label.
TEST(Scanner, ClassifyLineDecidesOnTheFirstCharacterAndTrims) {
    struct Case { const char* line; int cls; const char* trimmed; };
    const Case cases[] = {
        {"LOOP: RJMP LOOP", LineLabel, "LOOP: RJMP LOOP"},
        {"  LOOP: RJMP LOOP ", LineLabel, "LOOP: RJMP LOOP"},
        {"SIZE .EQU 10", LineLabel, "SIZE .EQU 10"},
        {"$L:", LineLabel, "$L:"},
        {"_x", LineLabel, "_x"},
        {"  LDI R16,':'", LineStatement, "LDI R16,':'"},
        {"\tNOP\t ", LineStatement, "NOP"},
        {"  .ASCII \"a:b\"", LineStatement, ".ASCII \"a:b\""},
        {"; note", LineComment, "; note"},
        {"// note", LineComment, "// note"},
        {"/ note", LineIgnore, "/ note"},
        {".ORG 0", LineIgnore, ".ORG 0"},
        {"1ABC", LineIgnore, "1ABC"},
        {"\x01X", LineIgnore, "X"},
    };
    for (const Case& c : cases) {
        Context ctx;
        SetLine(ctx, c.line);
        // Starting away from 1 makes the reset of LinePos visible.
        ctx.scan.LinePos = 5;
        EXPECT_EQ(ClassifyLine(ctx), c.cls) << c.line;
        EXPECT_EQ(ctx.scan.LineText, c.trimmed) << c.line;
        EXPECT_EQ(ctx.scan.LineLen, static_cast<int32_t>(ctx.scan.LineText.size()));
        EXPECT_EQ(ctx.scan.LinePos, 1);
    }
}

TEST(Scanner, AssignTextTakesOtherTextsAndPartsOfItself) {
    struct Case { const char* dst; const char* other; size_t pos; size_t len; const char* result; };
    const Case cases[] = {
        {"ABCDEF", "XY", 0, 0, "XY"},  // other set: copied from it; else the part pos, len of dst
        {"AB", "WXYZ", 0, 0, "WXYZ"},
        {"ABCDEF", "", 0, 0, ""},
        {"", "", 0, 0, ""},
        {"ABCDEF", nullptr, 2, 3, "CDE"},
        {"ABCDEF", nullptr, 0, 6, "ABCDEF"},
        {"ABCDEF", nullptr, 4, 2, "EF"},
        {"ABCD", nullptr, 1, 3, "BCD"},  // overlapping moves of each width
        {"ABCDEFGH", nullptr, 2, 5, "CDEFG"},
        {"ABCDEFGHIJ", nullptr, 1, 9, "BCDEFGHIJ"},
        {"ABCDEFGHIJKLMNOPQRST", nullptr, 3, 16, "DEFGHIJKLMNOPQRS"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", nullptr, 1, 20, "BCDEFGHIJKLMNOPQRSTU"},
    };
    for (const Case& c : cases) {
        std::string dst = c.dst;
        // Without another text, the source is a view into dst, taken before the call. For "ABCD"
        // with part 1, 3 the source bytes 1 to 3 overlap the target bytes 0 to 2, so copying must
        // not overwrite bytes still to be read.
        AssignText(dst, c.other != nullptr ? std::string_view(c.other) : std::string_view(dst).substr(c.pos, c.len));
        EXPECT_EQ(dst, c.result) << c.dst << " " << c.pos;
    }
}

// Odd addresses go up to the next even one and even ones stay; with ByteMode set the address comes
// back unchanged.
TEST(Scanner, AlignWordRoundsUpUnlessByteMode) {
    Context ctx;
    EXPECT_EQ(AlignWord(ctx, 3), 4);
    EXPECT_EQ(AlignWord(ctx, 4), 4);
    ctx.layout.ByteMode = true;
    EXPECT_EQ(AlignWord(ctx, 3), 3);
}

}  // namespace
}  // namespace vantor
