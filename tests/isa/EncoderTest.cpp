#include "isa/Encoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "asm/Scanner.h"
#include "common/Context.h"
#include "isa/InstrTable.h"
#include "isa/EncoderTestKit.h"

namespace vantor {
namespace {

using test::Device;
using test::EncoderFixture;

struct EncodeCase {
    const char* text;  // the record's text as pass one stores it
    Device device;
    bool ok;
    int64_t value;
    int32_t size;
};

constexpr Device C = Device::Classic;
constexpr Device X = Device::Xmega;

const EncodeCase kCases[] = {
    // Encodings that follow from the tables.
    {"ADC R17,R18", C, true, 0x1F12, 2},
    {"ADC R17 ,\t R18", C, true, 0x1F12, 2},  // blanks on both sides of the comma
    {"ADIW R26,63", C, true, 0x96DF, 2},
    {"LDI R16,255", C, true, 0xEF0F, 2},
    {"LDI R16,5", C, true, 0xE005, 2},
    {"CBR R20,0FH", C, true, 0x7F40, 2},
    {"ADDI R16,1", C, true, 0x5F0F, 2},
    {"LDD R5,Y+63", C, true, 0xAC5F, 2},
    {"LDD R5,Z+3", C, true, 0x8053, 2},  // ",Y+" fails, ",Z+" matches
    {"LD R5,X+", C, true, 0x905D, 2},
    {"LD R16,X+", C, true, 0x910D, 2},
    {"LD R16, x + ", C, true, 0x910D, 2},  // blanks inside literals, letters folded
    {"LD R16,X", C, true, 0x910C, 2},     // after ",X+" and ",-X" have failed
    {"ST -Z,R5", C, true, 0x9252, 2},
    {"LAC Z,R5", C, true, 0x9256, 2},
    {"LDS R17,1234H", C, true, 0x91101234, 4},
    {"STS 1234H,R17", C, true, 0x93101234, 4},
    {"CALL 12346H", C, true, 0x940E91A3, 4},
    {"JMP 0", C, true, 0x940C0000, 4},
    {"IN R16,3FH", C, true, 0xB30F, 2},  // data-space 3FH is I/O address 1FH
    {"IN R16,3FH", X, true, 0xB70F, 2},  // XMEGA takes the I/O address
    {"CBI 25H,3", C, true, 0x982B, 2},
    {"CBI 5,3", C, true, 0x982B, 2},  // class 1 row fails, its class 2 twin follows
    {"CLR R5", C, true, 0x2455, 2},
    {"TST R31", C, true, 0x23FF, 2},
    {"NOP", C, true, 0x0000, 2},
    {"NOP,", C, true, 0x0000, 2},
    {"LDI R16,5,", C, true, 0xE005, 2},
    {"ESPM", C, true, 0x95F8, 2},
    {"LPM R3,Z+", C, true, 0x9035, 2},
    {"LPM", C, true, 0x95C8, 2},   // through the row before the one looked up
    {"ELPM", X, true, 0x95D8, 2},
    {"   LPM", C, true, 0x95C8, 2},      // a label blanked out in front of it
    {"     ELPM", C, true, 0x95D8, 2},
    {"MOVW R31,R1", C, true, 0x01F0, 2},  // an odd register encodes as the even one below
    {"SER R16", C, true, 0xEF0F, 2},
    {"RJMP $-2", C, true, 0xCFFE, 2},
    {"PUSH R16,", C, true, 0x930F, 2},  // a row of one operand tolerates the comma too
    {"       RJMP $", C, true, 0xCFFF, 2},
    // Range, register class and syntax failures.
    {"LDI R5,5", C, false, 0, 2},
    {"LDI R16,-1", C, false, 0, 2},
    {"LDI R16,100H", C, false, 0, 2},
    {"LDI R16,5,6", C, false, 0, 2},
    {"LD R16,Y+5", C, false, 0, 2},  // the displacement would be dropped
    {"INC R16 X", C, false, 0, 2},
    {"INC R16+", C, false, 0, 2},
    {"INC", C, false, 0, 2},  // no operand at all: the pattern's size still counts
    {"NOP+", C, false, 0, 0},
    {"NOP XX", C, false, 0, 0},
    {"LPM R3", C, false, 0, 2},  // no pattern supplies Z by default
    {"SPM Z+", C, false, 0, 0},
    {"RJMP -2", C, false, 0, 2},  // a leading sign after the blank is no expression
    {"CBI 25H,3", X, false, 0, 2},
    {"SBI 60H,0", C, false, 0, 2},
    {"IN R16,60H", C, false, 0, 2},
    {"MULS R15,R16", C, false, 0, 2},
    {"ADIW R23,1", C, false, 0, 2},
    {"ADIW R24,64", C, false, 0, 2},
    {"FMUL R24,R16", C, false, 0, 2},
    {"SER R15", C, false, 0, 2},
    {"BLD R5,8", C, false, 0, 2},
    {"LDD R5,Y+64", C, false, 0, 2},
    {"DES 16", C, false, 0, 2},
    {"ADC R32,R1", C, false, 0, 2},
    {"LDS R16,10000H", C, false, 0, 2},  // Size is that of the last pattern tried
    {"MOV R1", C, false, 0, 2},
    {"ST R5,X", C, false, 0, 2},
};

TEST_F(EncoderFixture, StatementCases) {
    for (const EncodeCase& c : kCases) {
        SetDevice(c.device);
        TStatement r = Record(c.text);
        r.Value = -7;
        r.Extra = -9;
        EXPECT_EQ(EncodeStatement(*ctx, r), c.ok) << c.text;
        EXPECT_EQ(r.Size, c.size) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.Value, c.value) << c.text;
            EXPECT_EQ(r.Extra, 0) << c.text;
            EXPECT_EQ(r.Operands, "") << c.text;
        } else {
            EXPECT_EQ(r.Value, -7) << c.text;
            EXPECT_EQ(r.Extra, -9) << c.text;
            EXPECT_EQ(r.Operands, c.text) << c.text;
        }
        EXPECT_EQ(ctx->err.ErrorCount, 0) << c.text;
    }
}

TEST_F(EncoderFixture, BareMnemonicNeedsItsOwnRow) {
    int64_t value = -1;
    int32_t extra = -1, size = -1;
    SetLine(*ctx, "LPM");
    EXPECT_FALSE(EncodeInstruction(*ctx, value, extra, size, 77));
    EXPECT_EQ(size, 2);
    SetLine(*ctx, "LPM");
    EXPECT_TRUE(EncodeInstruction(*ctx, value, extra, size, 76));
    EXPECT_EQ(value, 0x95C8);
    EXPECT_EQ(ctx->isa.CurrentMnemonic, "LPM");
    EXPECT_EQ(ctx->scan.LineText, "");  // the mnemonic is gone from the line
}

// The record route must leave the scanner as SetLine, SkipBlanks and the
// general mnemonic split do, whatever starts the text.
TEST_F(EncoderFixture, TextRouteLeavesTheScannerAsTheLineRoute) {
    struct Case { const char* text; int32_t row; };
    const Case cases[] = {{"LDI R16,5", 74},  {"  \tINC R16 X", 67}, {"NOP", 86},       {"", 86},
                          {"   ", 86},        {",R16", 86},          {"'A' R1", 0},     {"\xBFNOP", 0},
                          {"\xBF", 0},       {"XYZ R1", 0},         {"LDS R1,(5)", 75}, {"LPM:", 76},
                          {"ldi R16,5", 74},  {"LD2 R1", 0},         {"L.D R1", 0},     {"NOP;", 86}};
    for (const Case& c : cases) {
        struct Outcome {
            bool ok;
            int64_t value;
            int32_t extra, size, pos, len;
            std::string line, mnemonic;
        };
        const auto run = [&](bool textRoute) {
            Outcome o{false, -1, -1, -1, 0, 0, "", ""};
            ctx->isa.CurrentMnemonic = "OLD";
            if (textRoute) {
                SetLine(*ctx, "stale");
                o.ok = EncodeInstructionText(*ctx, c.text, o.value, o.extra, o.size, c.row);
            } else {
                SetLine(*ctx, c.text);
                SkipBlanks(*ctx);
                o.ok = EncodeInstruction(*ctx, o.value, o.extra, o.size, c.row);
            }
            o.pos = ctx->scan.LinePos;
            o.len = ctx->scan.LineLen;
            o.line = ctx->scan.LineText;
            o.mnemonic = ctx->isa.CurrentMnemonic;
            return o;
        };
        const Outcome line = run(false), text = run(true);
        EXPECT_EQ(text.ok, line.ok) << c.text;
        EXPECT_EQ(text.value, line.value) << c.text;
        EXPECT_EQ(text.extra, line.extra) << c.text;
        EXPECT_EQ(text.size, line.size) << c.text;
        EXPECT_EQ(text.pos, line.pos) << c.text;
        EXPECT_EQ(text.len, line.len) << c.text;
        EXPECT_EQ(text.line, line.line) << c.text;
        EXPECT_EQ(text.mnemonic, line.mnemonic) << c.text;
    }
}

TEST_F(EncoderFixture, LabelOperandsKeepTheirText) {
    AddLabel("HERE", 0x100);
    ctx->layout.LocCounter = 0x100;
    TStatement r = Record("      RJMP HERE");  // "HERE: RJMP HERE" with the label blanked out
    EXPECT_TRUE(EncodeStatement(*ctx, r));
    EXPECT_TRUE(ctx->expr.AddrUsed);
    EXPECT_EQ(r.Operands, "      RJMP HERE");  // pass two encodes it again
    EXPECT_EQ(r.Value, 0xCFFF);

    TStatement equate = Record("LDI R16,5");
    ctx->expr.AddrUsed = false;
    EXPECT_TRUE(EncodeStatement(*ctx, equate));
    EXPECT_FALSE(ctx->expr.AddrUsed);
}

// An operand tried by several patterns is reported with each attempt; a label
// keeps its pass-one leniency in every attempt.
TEST_F(EncoderFixture, OperandsTriedByEveryPattern) {
    TStatement r = Record("LD NOTB ,X");
    EXPECT_FALSE(EncodeStatement(*ctx, r));
    EXPECT_EQ(ctx->err.ErrorCount, 9);  // "Address or expression Expected", once per LD pattern

    AddLabel("HIGHREG", 0x100);
    TStatement label = Record("LD HIGHREG,Z");
    EXPECT_TRUE(EncodeStatement(*ctx, label));  // the ninth pattern still sees a label
    EXPECT_TRUE(ctx->expr.AddrUsed);
    EXPECT_EQ(ctx->expr.LastSymKind, 'L');
    EXPECT_EQ(label.Value, 0x9000);
}

struct FarCase {
    const char* text;
    bool passTwo;
    uint8_t memoryModel;
    bool ok;
    int64_t value;
};

// FAR lies 2000H bytes ahead: beyond both relative fields.
const FarCase kFarCases[] = {
    {"BRNE FAR", false, 0, true, 0xF7F9},  // pass one: a label's range is not checked yet
    {"BRNE FAR", true, 0, false, 0},
    {"RJMP FAR", false, 1, true, 0xCFFF},
    {"RJMP FAR", true, 0, true, 0xCFFF},  // small model: the offset wraps to 12 bits
    {"RCALL FAR", true, 0, true, 0xDFFF},
    {"RJMP FAR", true, 1, false, 0},
    {"RJMP FAR", true, 2, false, 0},
    {"RJMP 2000H", true, 0, false, 0},  // a number is checked in every pass
    {"RJMP 2000H", false, 0, false, 0},
    {"LDI R16,FAR", false, 0, true, 0xE000},  // pass one admits any label value
};

TEST_F(EncoderFixture, AddressOperandsInEachPass) {
    AddLabel("FAR", 0x2000);
    for (const FarCase& c : kFarCases) {
        ctx->scan.InPassTwo = c.passTwo;
        ctx->layout.MemoryModel = c.memoryModel;
        TStatement r = Record(c.text);
        EXPECT_EQ(EncodeStatement(*ctx, r), c.ok) << c.text << " pass two " << c.passTwo;
        if (c.ok) {
            EXPECT_EQ(r.Value, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace vantor
