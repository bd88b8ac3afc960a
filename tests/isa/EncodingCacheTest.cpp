// Pass one replays the encoding of a text met before; what an encoding read
// besides its text must keep it from being replayed.
#include <gtest/gtest.h>

#include <string>

#include "common/Context.h"
#include "isa/Encoder.h"
#include "isa/EncoderTestKit.h"

namespace vantor {
namespace {

using test::Device;

class EncodingCache : public test::EncoderFixture {
protected:
    // Encodes the text as the address walk does; true when it evaluated no
    // operand, so it was replayed.
    bool Encode(const std::string& text, int64_t value) {
        TStatement r = Record(text);
        ctx->expr.LastSymKind = 'O';
        const int64_t evaluations = ctx->isa.OperandEvaluations;
        EXPECT_TRUE(EncodeStatement(*ctx, r)) << text;
        EXPECT_EQ(r.Value, value) << text;
        return ctx->isa.OperandEvaluations == evaluations;
    }
};

TEST_F(EncodingCache, RepeatedTextIsReplayed) {
    // Short texts are kept in the cache's entries, long ones beside them.
    for (const std::string& text : {std::string("LDI R16,5"), "LDI R16," + std::string(60, ' ') + "5"}) {
        EXPECT_FALSE(Encode(text, 0xE005)) << text;
        EXPECT_TRUE(Encode(text, 0xE005)) << text;
    }
}

TEST_F(EncodingCache, ReplayLeavesWhatTheEncodingLeft) {
    // The last text is too long for a cache entry to hold in itself.
    const std::string longText = "LDI R16," + std::string(40, ' ') + "5";
    for (const std::string& text : {std::string("  LDD R5,Z+3"), std::string("NOP"), longText}) {
        TStatement fresh = Record(text);
        ctx->expr.LastSymKind = 'O';
        ASSERT_TRUE(EncodeStatement(*ctx, fresh));
        const ScannerState scan = ctx->scan;
        const char lastSymKind = ctx->expr.LastSymKind;
        const std::string mnemonic(EncodedMnemonic(*ctx));
        const std::string operandText(EncodedOperandText(*ctx));

        TStatement other = Record("LDS R17,1234H");
        ASSERT_TRUE(EncodeStatement(*ctx, other));

        TStatement replayed = Record(text);
        ctx->expr.LastSymKind = 'O';
        ASSERT_TRUE(EncodeStatement(*ctx, replayed));
        EXPECT_EQ(EncodedOperandText(*ctx), operandText) << text;
        EXPECT_EQ(ctx->scan.LinePos, scan.LinePos) << text;
        EXPECT_EQ(ctx->scan.LineLen, scan.LineLen) << text;
        EXPECT_EQ(ctx->expr.LastSymKind, lastSymKind) << text;
        EXPECT_EQ(EncodedMnemonic(*ctx), mnemonic) << text;
        EXPECT_EQ(replayed.Value, fresh.Value) << text;
        EXPECT_EQ(replayed.Size, fresh.Size) << text;
        EXPECT_EQ(replayed.InstrIndex, fresh.InstrIndex) << text;
        EXPECT_EQ(replayed.Operands, "") << text;
    }
}

TEST_F(EncodingCache, NameDefinedAfterItsFirstUse) {
    TStatement early = Record("LDI R16,LATER");
    EXPECT_FALSE(EncodeStatement(*ctx, early));
    AddSymbol("LATER", 'E', 5);
    EXPECT_FALSE(Encode("LDI R16,LATER", 0xE005));
}

TEST_F(EncodingCache, LocationCounterIsReadAgain) {
    ctx->layout.LocCounter = 0x10;
    EXPECT_FALSE(Encode("LDI R16,$", 0xE100));
    ctx->layout.LocCounter = 0x20;
    EXPECT_FALSE(Encode("LDI R16,$", 0xE200));
    // A relative field's formulas read $ although the operand does not.
    ctx->layout.LocCounter = 0;
    EXPECT_FALSE(Encode("RJMP 100H", 0xC07F));
    ctx->layout.LocCounter = 0x80;
    EXPECT_FALSE(Encode("RJMP 100H", 0xC03F));
}

TEST_F(EncodingCache, DeviceFamilyIsPartOfTheKey) {
    EXPECT_FALSE(Encode("IN R16,3FH", 0xB30F));
    SetDevice(Device::Xmega);
    EXPECT_FALSE(Encode("IN R16,3FH", 0xB70F));
    SetDevice(Device::Classic);
    EXPECT_TRUE(Encode("IN R16,3FH", 0xB30F));
}

TEST_F(EncodingCache, PassTwoEncodesAgain) {
    EXPECT_FALSE(Encode("LDI R16,5", 0xE005));
    ctx->scan.InPassTwo = true;
    EXPECT_FALSE(Encode("LDI R16,5", 0xE005));
}

}  // namespace
}  // namespace vantor
