#include "isa/FieldFormula.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/Context.h"
#include "isa/InstrTable.h"

namespace vantor {
namespace {

struct FormulaCase {
    const char* text;
    int32_t operand;  // #
    int32_t loc;      // $
    int32_t value;
    const char* errors;  // the error lines' messages, one per line
    const char* rest;    // text left unconsumed
};

// Worked values and edge cases of the formula language.
const FormulaCase kCases[] = {
    {"(#&0FH)+((#<5)&200H)", 21, 0, 0x205, "", ""},
    {"((-#<4)&F00H)+((-#)&0FH)", 1, 0, 0xF0F, "", ""},  // the sign binds to # before the shift
    {"(!(#<4)&F00H)+(!#&0FH)", 0x0F, 0, 0xF00, "", ""},
    {"((#-$-2)&FEH)<2", 0x10C, 0x100, 0x28, "", ""},
    {"$+126", 0, 0x100, 0x17E, "", ""},
    {"2+3*4", 0, 0, 14, "", ""},
    {"1+2&3", 0, 0, 3, "", ""},
    {"1~3", 0, 0, 2, "", ""},
    {"1|6", 0, 0, 7, "", ""},
    {"8>1", 0, 0, 4, "", ""},
    {"-8>1", 0, 0, 0x7FFFFFFC, "", ""},  // logical shift
    {"-7/2", 0, 0, -3, "", ""},
    {"1<33", 0, 0, 2, "", ""},  // shift counts modulo 32
    {"1<32", 0, 0, 1, "", ""},
    {"+5-2-1", 0, 0, 2, "", ""},
    {"FFFFFFFFH+2", 0, 0, 1, "", ""},        // wraps at 32 bits
    {"80000000H/(0-1)", 0, 0, INT32_MIN, "", ""},  // wraps instead of trapping
    {"7/0", 0, 0, 0, "", ""},  // division by zero gives 0
    {"#/0", -5, 0, 0, "", ""},
    {"((#-24)/2)", 27, 0, 1, "", ""},
    {"", 0, 0, 0, "Integer Expected\nInteger Expected\n", ""},
    {"0FEH", 0, 0, 254, "", ""},
    {"FEH", 0, 0, 254, "", ""},
    {"0feh", 0, 0, 0, "", "eh"},  // lower-case a-f are not digits: the number is 0
    {"1 F H", 0, 0, 31, "", ""},
    {"1F", 0, 0, 0, "Integer Expected\n", ""},
    {"fe", 0, 0, 0, "Integer Expected\nInteger Expected\n", "e"},
    {"2147483647", 0, 0, 2147483647, "", ""},
    {"2147483648", 0, 0, 0, "Integer Expected\n", ""},
    {"123456789H", 0, 0, 0, "Integer Expected\n", ""},
    {"000000FFFFFFFFH", 0, 0, -1, "", ""},
    {"$ +1", 0, 0x40, 0x40, "", "+1"},  // no blank skipping after $
    {"(#", 9, 0, 9, "')' Expected\n", ""},
    {"#)", 9, 0, 9, "", ""},
    {"!#<4", 1, 0, -2, "", "4"},  // "!" takes one factor; the and-level stops at "<"
    {"-#<4", 1, 0, -16, "", ""},
    {"2*-3", 0, 0, -3, "Integer Expected\nInteger Expected\n", ""},
    {"( # & 0FH ) < 4", 0x1F, 0, 0xF0, "", ""},
};

class FieldFormula : public ::testing::Test {
protected:
    // Runs the evaluator and returns the messages it reported, one per line.
    std::string Eval(const std::string& text, int32_t operand, int32_t loc) {
        ctx->layout.LocCounter = loc;
        ctx->isa.FormulaText = text;
        ctx->isa.OperandValue = operand;
        ctx->isa.FormulaResult = 0;
        ::testing::internal::CaptureStderr();
        EvalFieldFormula(*ctx);
        return Messages(::testing::internal::GetCapturedStderr());
    }
    static std::string Messages(const std::string& echo) {
        std::string out;
        const std::string marker = "error: ";
        for (size_t at = echo.find(marker); at != std::string::npos; at = echo.find(marker, at)) {
            at += marker.size();
            const size_t end = echo.find('\n', at);
            out += echo.substr(at, end - at) + "\n";
        }
        return out;
    }
    std::unique_ptr<Context> ctx = std::make_unique<Context>();
};

TEST_F(FieldFormula, WorkedValuesAndEdgeCases) {
    for (const FormulaCase& c : kCases) {
        const int32_t before = ctx->err.ErrorCount;
        EXPECT_EQ(Eval(c.text, c.operand, c.loc), c.errors) << c.text;
        EXPECT_EQ(ctx->isa.FormulaResult, c.value) << c.text;
        EXPECT_EQ(ctx->isa.FormulaText, c.rest) << c.text;
        ctx->err.ErrorCount = before;  // stay below the error limit
    }
}

TEST_F(FieldFormula, DeepNestingEndsInAnErrorLine) {
    const std::string text = std::string(200, '(') + "1" + std::string(200, ')');
    EXPECT_EQ(Eval(text, 0, 0), "formula nested too deeply\n");
    EXPECT_EQ(Eval(std::string(64, '(') + "#" + std::string(64, ')'), 7, 0), "");
    EXPECT_EQ(ctx->isa.FormulaResult, 7);
}

TEST_F(FieldFormula, TableFormulasReportNothing) {
    for (int f = 1; f <= FieldCount; ++f) {
        for (const char* text : {OperandFieldTable[f].Formula, OperandFieldTable[f].Minimum,
                                 OperandFieldTable[f].Maximum}) {
            const TFormulaCode code = CompileFormula(text);
            EXPECT_TRUE(code.errors.empty()) << text;
            EXPECT_EQ(code.rest, "") << text;
            EXPECT_LE(code.depth, 17) << text;
        }
    }
}

}  // namespace
}  // namespace vantor
