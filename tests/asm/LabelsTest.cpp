/*
 * Checks how names in the first column become symbol entries and statement records, and which
 * errors bad definitions give. The first two tests send whole sources through the read loop and
 * look at the error lines or the stored records. The others feed single lines to DefineLabel on a
 * bare context, so they can set the location counter themselves beforehand.
 */
#include "asm/Labels.h"

#include <gtest/gtest.h>

#include "asm/Expression.h"
#include "asm/LineReaderHarness.h"
#include "asm/Scanner.h"

namespace vantor {
namespace {

using test::FrontEndRun;

TEST(Labels, ErrorsReachTheErrorFileWithLineAndColumn) {
    struct Case { const char* source; std::vector<std::string> errors; };
    const Case cases[] = {
        {"LOOP:\nLOOP:\n", {"T.ASM (2,6) : Error: Duplicate label"}},
        {"R16:\n", {"T.ASM (1,5) : Error: Duplicate label"}},
        {"MASK .EQU LATER\nLATER .EQU 1\n", {"T.ASM (1,17) : Error: Parameter or expression Expected"}},
        {"V .EQU -5\n", {"T.ASM (1,8) : Error: Parameter or expression Expected"}},
        {"V .EQU NOTB\n",
         {"T.ASM (1,12) : Error: Address or expression Expected",
          "T.ASM (1,12) : Error: Parameter or expression Expected"}},
        {"LDI R16,1\n", {"T.ASM (1,8) : Error: \":\" or \".EQU\" Expected"}},
        {"V\n", {"T.ASM (1,2) : Error: \":\" or \".EQU\" Expected"}},
        {"P .ADDRI MISSING\n", {"T.ASM (1,18) : Error: Address or expression Expected"}},
        {"P .ADDRI UNIT.PROC\n", {}},
        {"LAB:\nP .ADDRI LAB X\n", {"T.ASM (2,15) : Error: too much parameters"}},
        {"LAB:\nP .ADDRI LAB, X\n", {}},
    };
    for (const Case& c : cases) {
        FrontEndRun run = test::ReadFrontEnd(c.source);
        EXPECT_EQ(run.ErrorLines, c.errors) << c.source;
        EXPECT_EQ(run.ctx->err.ErrorCount, static_cast<int32_t>(c.errors.size())) << c.source;
    }
}

TEST(Labels, RecordsOfLabelsAndEquates) {
    FrontEndRun run = test::ReadFrontEnd(
        "LOOP:\n"
        "NAME:: NOP\n"
        "LOOP:\n"
        "SIZE .EQU 10\n"
        "MASK .EQU SIZE SHLB 1\n"
        "LDI R16,1\n"
        "BAD .EQU 3+MISSING\n");
    Context& ctx = *run.ctx;
    const TStatement* loop = ctx.sym.SymbolDict.at("LOOP");
    // Compares pointers: the second "LOOP:" must not redirect the dictionary away from the first
    // record.
    EXPECT_EQ(loop, &run.Record(1));
    EXPECT_EQ(loop->Kind, 'L');
    EXPECT_EQ(ctx.stmt.Tag(run.Record(2)), "NAME");
    EXPECT_EQ(run.Record(3).Kind, 'O');
    // The seven characters of "NAME:: " come back as seven blanks, so the instruction keeps its
    // column.
    EXPECT_EQ(run.Record(3).Operands, "       NOP");
    EXPECT_EQ(ctx.stmt.Tag(run.Record(4)), "LOOP");  // the duplicate still gets its record
    EXPECT_EQ(run.Record(4).SrcLine, 3);
    EXPECT_EQ(ctx.sym.SymbolDict.at("MASK")->Value, 20);
    const TStatement* ldi = ctx.sym.SymbolDict.at("LDI");
    // An unknown word in the first column is reported, yet still entered as an equate of value 0.
    EXPECT_EQ(ldi->Kind, 'E');
    EXPECT_EQ(ldi->Value, 0);
    EXPECT_EQ(ctx.sym.SymbolDict.at("BAD")->Value, 3);  // what the evaluator had so far
}

// One context serves all Define calls of a test, so symbols and the counter carry over from line
// to line.
class LabelsDirect : public ::testing::Test {
protected:
    void SetUp() override { ctx.err.EchoToStderr = false; }
    // Runs one first-column line through DefineLabel; gives its record.
    TStatement& Define(const std::string& line) {
        SetLine(ctx, line);
        ClassifyLine(ctx);
        // Read before the call, since DefineLabel fills the record at this index and moves the
        // count on.
        const int32_t index = ctx.stmt.StatementCount;
        DefineLabel(ctx);
        return ctx.stmt.StatementTable[index];
    }
    Context ctx;
};

TEST_F(LabelsDirect, LabelAlignsTheLocationCounterUnlessByteMode) {
    ctx.layout.LocCounter = 3;
    EXPECT_EQ(Define("L1:").Address, 4);
    EXPECT_EQ(ctx.layout.LocCounter, 4);
    ctx.layout.LocCounter = 5;
    ctx.layout.ByteMode = true;
    EXPECT_EQ(Define("L2:").Address, 5);
    EXPECT_EQ(ctx.layout.LocCounter, 5);
    ctx.layout.LocCounter = 7;
    EXPECT_EQ(Define("E1 .EQU 1").Address, 7);  // an equate takes the counter as it is
}

TEST_F(LabelsDirect, AddressEquatesKeepTheirExpressionText) {
    ctx.layout.LocCounter = 0x200;
    Define("LAB:");
    // Moved away from LAB so that an equate's own address (10h) can't be mistaken for its value:
    // 200h / 2 = 100h, and LAB+6 gives 206h / 2 = 103h.
    ctx.layout.LocCounter = 0x10;
    struct Case { const char* line; int64_t value; const char* operands; };
    const Case cases[] = {
        {"P .ADDRI LAB", 0x100, "LAB"},
        {"Q .ADDRI LAB+2", 0x101, "LAB+2"},
        {"S .ADDRI  LAB + 6 ", 0x103, "LAB + 6"},
        {"T .ADDRI $FFFFFFFD", -1, "$FFFFFFFD"},  // division rounds toward zero
        {"U .ADDRI UNIT.PROC", 0, "UNIT.PROC"},
        {"V .ADDRI LAB+UNIT.X", 0x100, "LAB+UNIT.X"},
    };
    for (const Case& c : cases) {
        const TStatement& r = Define(c.line);
        EXPECT_EQ(r.Kind, 'C') << c.line;
        EXPECT_EQ(r.Value, c.value) << c.line;
        // Outer blanks are trimmed, inner ones stay.
        EXPECT_EQ(r.Operands, c.operands) << c.line;
        EXPECT_EQ(r.Address, 0x10) << c.line;
        // The record carries no tag; the name is found through the symbol lookup, as P is below.
        EXPECT_EQ(ctx.stmt.Tag(r), "") << c.line;
        EXPECT_EQ(r.Size, 0) << c.line;
    }
    EXPECT_EQ(ctx.err.ErrorCount, 0);
    // Until the walk has evaluated it, P yields its own address.
    int64_t value = 0;
    // Cleared first, so the check below proves that LookupSymbol itself sets it.
    ctx.expr.AddrUsed = false;
    EXPECT_TRUE(LookupSymbol(ctx, "P", value));
    EXPECT_EQ(value, 0x10);
    EXPECT_TRUE(ctx.expr.AddrUsed);
    EXPECT_EQ(ctx.expr.LastSymKind, 'C');
}

}  // namespace
}  // namespace vantor
