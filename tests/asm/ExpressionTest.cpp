/*
 * Calls the operand evaluator directly on single lines, against a small symbol table that is built
 * anew for each test. SetLine loads a text into the scanner state of the context;
 * EvaluateExpression then reads from LinePos, hands back a value and a token, and leaves LinePos
 * where the next operand is to be read. The tests therefore check the end position as closely as
 * the value. Number parsing and symbol lookup are also called alone, and the shortcut for known
 * registers is compared with the full evaluator. The scanner position, the error count, the last
 * symbol kind and the address flag all live in the shared context, so a case reloads its line
 * unless it means to read on.
 */
#include "asm/Expression.h"

#include <gtest/gtest.h>

#include "asm/RegisterOperand.h"
#include "asm/Scanner.h"
#include "asm/StatementFill.h"
#include "common/Context.h"

namespace vantor {
namespace {

class Expression : public ::testing::Test {
protected:
    // Several names are shaped like numbers, to show which reading wins. The number is tried first
    // and the name is looked up when that fails.
    void SetUp() override {
        ctx.err.EchoToStderr = false;
        // The value a lone "$" must give.
        ctx.layout.LocCounter = 0x1234;
        AddSymbol("A", 'E', 10);
        AddSymbol("B", 'E', 5);
        AddSymbol("C", 'E', 3);
        // The lowest 64-bit number, used to show that negation and subtraction wrap: "-BIG" is BIG
        // again and "BIG-1" is INT64_MAX.
        AddSymbol("BIG", 'E', INT64_MIN);
        AddSymbol("LAB", 'L', 0x200);
        AddSymbol("NEG", 'L', -2);
        // L is no hex digit, so "$LAB" cannot be a number and is found as a name.
        AddSymbol("$LAB", 'L', 0x300);
        AddSymbol("$AB", 'E', 1);         // never reached: $AB is a number
        // A hex number with H must begin with a decimal digit: "FFH" is this symbol, 7, while
        // "0FFH" is 255.
        AddSymbol("FFH", 'E', 7);
        AddSymbol("2147483648", 'E', 8);  // a decimal out of range falls back to a name
        AddSymbol("MINUS1", 'E', -1);
    }
    // The value goes into Value for kind 'E' and into Address for the others, as the lookup reads
    // a different field for each. The dictionary keeps a pointer to the record and not a copy of
    // its number, so a test can change an address after the symbol was added.
    void AddSymbol(const std::string& name, char kind, int64_t value) {
        TStatement& r = NewStatement(ctx);
        r.Kind = kind;
        ctx.stmt.SetTag(r, name);
        if (kind == 'E') r.Value = value;
        else r.Address = static_cast<int32_t>(value);
        ctx.sym.SymbolDict.emplace(name, &r);
        CommitStatement(ctx);
    }
    // Loads the line anew and so starts at its first character. To read a second operand from the
    // same line, EvaluateExpression has to be called directly.
    bool Eval(const std::string& line, int64_t& value, std::string& token) {
        SetLine(ctx, line);
        return EvaluateExpression(ctx, value, token);
    }
    Context ctx;
};

struct EvalCase {
    const char* line;
    bool ok;
    int64_t value;
    // Positions count from 1. An undefined name ends one further than a good operand would: "5 NOT
    // X" has seven characters and ends at 9, not 8.
    int32_t endPos;  // LinePos afterwards; 0: past the end of the line
};

// The value is compared for failing lines too. It starts at -99, so the evaluator must have
// written something: 0, or the part worked out before the failure.
void CheckEval(Context& ctx, const EvalCase& c) {
    SetLine(ctx, c.line);
    int64_t value = -99;
    std::string token;
    EXPECT_EQ(EvaluateExpression(ctx, value, token), c.ok) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(ctx.scan.LinePos, c.endPos ? c.endPos : ctx.scan.LineLen + 1) << c.line;
}

// The letters B, W and D cut the result to 8, 16 or 32 bits. Plain shifts cut after shifting, so
// "123456H SHRW 4" is 12345H cut to 2345H. NOT stands between two operands and inverts the left
// one; the right one does not enter the result but must still evaluate. Sums come first: "A+B SHLB
// 1" is 15 shifted to 30. XOR is no operator here, so reading ends on that word.
TEST_F(Expression, NamedOperators) {
    const EvalCase cases[] = {
        {"5 NOT 0", true, ~int64_t{5}, 0},
        {"5 AND 3", true, 1, 0},
        {"0F0H OR 0FH", true, 0xFF, 0},
        {"1234H SHRB 8", true, 0x12, 0},
        {"3 SHLB 2", true, 12, 0},
        {"1 SHLB 8", true, 0, 0},
        {"0FFH SHLW 12", true, 0xF000, 0},
        {"1 SHL64 63", true, INT64_MIN, 0},
        {"1 SHL64 65", true, 2, 0},  // only the low six bits of the count
        {"123456H SHRW 4", true, 0x2345, 0},
        {"0FFFFFFFFFFFFFFFFH SHR64 60", true, 0xF, 0},
        {"0FFH SHLD 28", true, 0xF0000000, 0},
        {"0FFFFFFFFFFH SHRD 4", true, 0xFFFFFFFF, 0},
        {"1 RORB 1", true, 0x80, 0},
        {"100H RORB 1", true, 0x80, 0},  // bits above the width come down
        {"80H ROLB 1", true, 1, 0},
        {"1FFH ROLB 0", true, 0xFF, 0},
        {"1FFH ROLB $FFFFFFFF", true, 0xFF, 0},  // a negative count only cuts
        {"1 ROLB 100000001H", true, 2, 0},       // the count's low 32 bits
        {"1 ROLB 2147483647", true, 0x80, 0},
        {"8001H ROLW 4", true, 0x18, 0},
        {"1 RORW 1", true, 0x8000, 0},
        {"80000000H ROLD 1", true, 1, 0},
        {"1 RORD 1", true, 0x80000000, 0},
        {"A+B SHLB 1", true, 30, 0},
        {"5  AND 3 X", true, 1, 9},  // the right operand is one token
        {"0FFH AND", true, 0xFF, 6},  // no blank after the word: no operator
        {"0FFH XOR 1", true, 0xFF, 6},
        {"5 NOT X", false, 5, 9},  // one past the end of the recovered text
    };
    for (const EvalCase& c : cases) CheckEval(ctx, c);
    // An undefined name makes the call return false but writes no error line.
    EXPECT_EQ(ctx.err.ErrorCount, 0);
}

// NOTB inverts the low eight bits, and a sign before it applies to the result: "-NOTB 5" is minus
// 0FAH. Blanks may surround the first operator, but a blank behind the second operand ends the
// chain, so "A + B - C" stops on the "-" at 7 with 15. "A+" fails yet leaves the 10 of its left
// side in the value.
TEST_F(Expression, SignsNotbAndChains) {
    const EvalCase cases[] = {
        {"-5", true, -5, 0},
        {"+5", true, 5, 0},
        {" -5", false, 0, 2},  // a sign after a blank is not seen
        {"NOTB 0", true, 0xFF, 0},
        {"NOTB 1FFH", true, 0, 0},
        {"-NOTB 0", true, -0xFF, 0},
        {"-NOTB 5", true, -0xFA, 0},
        {"-BIG", true, INT64_MIN, 0},  // wraps
        {"A+B-C", true, 12, 0},
        {"A + B - C", true, 15, 7},
        {"A +B", true, 15, 0},
        {"A+B, 1", true, 15, 4},
        {"A / 2", true, 10, 3},
        {"A;", true, 10, 2},
        {"A+", false, 10, 3},
        {"BIG-1", true, INT64_MAX, 0},
    };
    for (const EvalCase& c : cases) CheckEval(ctx, c);
    EXPECT_EQ(ctx.err.ErrorCount, 0);
}

// One name or number alone, around the shapes that end it.
TEST_F(Expression, LoneOperands) {
    const EvalCase cases[] = {
        {"  A", true, 10, 0},
        {"A  , B", true, 10, 4},
        {"A B", true, 10, 3},
        {"A(1)", true, 10, 2},
        {"A:", true, 10, 2},
        {"$", true, 0x1234, 0},
        {"$10 ;", true, 0x10, 5},
        {"0FFH/2", true, 0xFF, 5},
        {"2147483648", true, 8, 0},
        {"UNDEFINED, 1", false, 0, 11},
        {"12X", false, 0, 5},
        {"a", false, 0, 3},
    };
    for (const EvalCase& c : cases) CheckEval(ctx, c);
    EXPECT_EQ(ctx.err.ErrorCount, 0);
}

// A line cut short of its text (LineLen below the text's length) ends the
// operand where it is cut, as a whole line would.
TEST_F(Expression, OperandOnALineCutShort) {
    struct Case { const char* text; int32_t len; bool ok; int64_t value; int32_t endPos; };
    const Case cases[] = {
        {"A+B", 1, true, 10, 2},
        {"A B", 2, true, 10, 3},
        {"A+B,C", 3, true, 15, 4},
        {"AB", 1, true, 10, 2},
    };
    for (const Case& c : cases) {
        SetLine(ctx, c.text);
        // SetLine sets the length itself, so the cut has to follow it. The text behind the cut is
        // still stored, and "AB" cut to 1 must be read as A.
        ctx.scan.LineLen = c.len;
        int64_t value = -99;
        std::string token;
        EXPECT_EQ(EvaluateExpression(ctx, value, token), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(ctx.scan.LinePos, c.endPos) << c.text;
    }
    EXPECT_EQ(ctx.err.ErrorCount, 0);
}

// The operand after "+", "-" or a named operator: the token handed back and
// where LinePos ends, on whole lines and on one cut short (len > 0).
TEST_F(Expression, OperandAfterAnOperator) {
    struct Case { const char* text; int32_t len; bool ok; int64_t value; int32_t endPos; const char* token; };
    const Case cases[] = {
        {"A SHRB  1 ,X", 0, true, 5, 10, "1"},
        {"A SHRB 12", 8, true, 5, 9, "1"},
        {"A+ B", 0, true, 15, 5, "B"},
        {"A-B(", 0, true, 5, 4, "B"},
        {"A AND 'B'", 0, true, 2, 10, "'B'"},
        {"A AND $FFFF;", 0, true, 10, 12, "$FFFF"},
        {"A OR NOTB", 0, false, 10, 11, "A OR NOTB"},
        {"A+B.C", 0, false, 10, 7, "A+B.C"},
    };
    for (const Case& c : cases) {
        SetLine(ctx, c.text);
        if (c.len > 0) ctx.scan.LineLen = c.len;
        int64_t value = -99;
        std::string token;
        EXPECT_EQ(EvaluateExpression(ctx, value, token), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(ctx.scan.LinePos, c.endPos) << c.text;
        EXPECT_EQ(token, c.token) << c.text;
    }
    EXPECT_EQ(ctx.err.ErrorCount, 0);
}

// Unlike an undefined name or a bare "A+", an operand missing after NOTB or a named operator is
// reported by the evaluator itself, once per line. The count builds up over the loop, hence the
// comparison with the count before the call.
TEST_F(Expression, MissingOperandAfterNotbOrOperatorIsReported) {
    const char* lines[] = {"NOTB", "NOTB ,1", "0FFH AND , 1", "1 SHRB  "};
    for (const char* line : lines) {
        const int32_t before = ctx.err.ErrorCount;
        int64_t value;
        std::string token;
        EXPECT_FALSE(Eval(line, value, token)) << line;
        EXPECT_EQ(ctx.err.ErrorCount, before + 1) << line;
    }
}

// The "$" form holds 32 bits and is widened with its sign, so "$FFFFFFFF" is -1, while
// "0FFFFFFFFH" stays positive because the H form holds 64 bits. Decimals end at 2147483647; beyond
// that the text is looked up as a name, which gives 8 for 2147483648. Leading zeros do not count
// towards these limits.
TEST_F(Expression, ParseNumberForms) {
    struct Case { const char* text; bool ok; int64_t value; };
    const Case cases[] = {
        {"", false, 0},
        {"'A'", true, 65},
        {"'a'", true, 97},
        {"'\xE9'", true, 0xE9},
        {"'AB'", false, 0},
        {"'A", false, 0},
        {"$", true, 0x1234},
        {"$FF", true, 0xFF},
        {"$FFFFFFFF", true, -1},
        {"$80000000", true, static_cast<int64_t>(0xFFFFFFFF80000000ULL)},
        {"$000000001", true, 1},
        {"$123456789", false, 0},  // more than 32 bits: a name, undefined
        {"$AB", true, 0xAB},
        {"$LAB", true, 0x300},
        {"0FFH", true, 0xFF},
        {"0FFFFFFFFH", true, 0xFFFFFFFF},
        {"0FFFFFFFFFFFFFFFFH", true, -1},
        {"00000000000000000001H", true, 1},
        {"10000000000000000H", false, 0},
        {"FFH", true, 7},
        {"0G1H", false, 0},
        {"1010B", true, 10},
        {"0101B", true, 5},
        {"12B", false, 0},
        {"0AB", false, 0},
        {"2147483647", true, 2147483647},
        {"2147483648", true, 8},
        {"2147483649", false, 0},
        {"00000000000000000007", true, 7},
        {"00000000000", true, 0},
        {"12345678901", false, 0},  // eleven digits: a name, undefined
        {"$1$2", false, 0},
        {"0$", false, 0},
        {"12X", false, 0},
        {"1A2", false, 0},
        {"-5", true, -5},
        {"- 5", true, -5},
        {"+$FF", true, 0xFF},
        {"-LAB", true, -0x200},
        {"NEG", true, -2},
        {"A+B", false, 0},  // a "+" inside makes it a name
        {"UNDEFINED", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases) {
        int64_t value = -99;
        EXPECT_EQ(ParseNumber(ctx, c.text, value), c.ok) << c.text;
        // A failed parse sets the value to 0, where a failed lookup leaves it alone.
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// AddrUsed is set by finding a label and not by an 'E' symbol, so it has to be cleared before the
// use that is to be judged.
TEST_F(Expression, LookupSetsKindAndAddrUsed) {
    int64_t value = 0;
    ctx.expr.AddrUsed = false;
    EXPECT_TRUE(LookupSymbol(ctx, "A", value));
    EXPECT_EQ(value, 10);
    EXPECT_EQ(ctx.expr.LastSymKind, 'E');
    EXPECT_FALSE(ctx.expr.AddrUsed);

    EXPECT_TRUE(LookupSymbol(ctx, "LAB", value));
    EXPECT_EQ(value, 0x200);
    EXPECT_EQ(ctx.expr.LastSymKind, 'L');
    EXPECT_TRUE(ctx.expr.AddrUsed);

    // A failed lookup keeps the caller's 42 but resets the kind to a blank.
    value = 42;
    EXPECT_FALSE(LookupSymbol(ctx, "lab", value));  // exact keys
    EXPECT_EQ(value, 42);
    EXPECT_EQ(ctx.expr.LastSymKind, ' ');

    // The record is read at lookup time: a later address is seen.
    ctx.sym.SymbolDict.at("LAB")->Address = 0x400;
    std::string token;
    EXPECT_TRUE(Eval("LAB+A", value, token));
    EXPECT_EQ(value, 0x40A);
    // The kind is that of the last name looked up, here A, and does not describe the whole sum.
    EXPECT_EQ(ctx.expr.LastSymKind, 'E');
    EXPECT_EQ(token, "A");
}

// The register names are kept once found; a name not yet defined is not.
TEST_F(Expression, RegisterNamesLookLikeAnyName) {
    AddSymbol("R7", 'E', 7);
    AddSymbol("R31", 'L', 0x31);
    AddSymbol("R05", 'E', 55);
    AddSymbol("R32", 'E', 32);
    struct Case { const char* name; bool ok; int64_t value; char kind; };
    const Case cases[] = {{"R7", true, 7, 'E'},    {"R7", true, 7, 'E'},    {"R31", true, 0x31, 'L'},
                          {"R05", true, 55, 'E'},  {"R32", true, 32, 'E'},  {"R8", false, -1, ' '},
                          {"R3", false, -1, ' '}, {"R", false, -1, ' '}};
    for (const Case& c : cases) {
        int64_t value = -1;
        EXPECT_EQ(LookupSymbol(ctx, c.name, value), c.ok) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(ctx.expr.LastSymKind, c.kind) << c.name;
    }
    // R8 was missed in the loop above; had that miss been kept, the symbol would stay hidden now.
    AddSymbol("R8", 'E', 8);
    int64_t value = -1;
    EXPECT_TRUE(LookupSymbol(ctx, "R8", value));
    EXPECT_EQ(value, 8);
}

// A register name already looked up, alone in its operand, is taken in place
// and ends as the evaluator leaves it; any other text is left to the evaluator
// untouched.
TEST_F(Expression, KnownRegisterEndsAsEvaluated) {
    AddSymbol("R7", 'E', 7);
    AddSymbol("R31", 'L', 0x31);
    AddSymbol("R8", 'E', 8);  // never looked up
    int64_t value = 0;
    // Only names found before are taken by the shortcut, so these two lookups are its
    // precondition. R8 is defined but skips this step, and its line is left to the evaluator.
    ASSERT_TRUE(LookupSymbol(ctx, "R7", value));
    ASSERT_TRUE(LookupSymbol(ctx, "R31", value));
    struct Case { const char* line; bool taken; };
    // "R7/2" is taken because "/" ends an operand, while "R7 A" is left alone, since a word behind
    // a blank may be a named operator.
    const Case cases[] = {
        {"R7", true},     {"  R7 , B", true}, {"\tR31\t", true}, {"R7;", true},   {"R7/2", true},
        {"R7+1", false},  {"R7 A", false},    {"R7(1)", false},  {"R70", false},  {"R7X", false},
        {"R8", false},    {"r7", false},      {"", false},       {" ", false},
    };
    for (const Case& c : cases) {
        SetLine(ctx, c.line);
        ctx.expr.AddrUsed = false;
        // A mark that no lookup leaves, so any write to the kind on a refused line would show.
        ctx.expr.LastSymKind = '?';
        int64_t taken = -99;
        EXPECT_EQ(EvaluateKnownRegister(ctx, taken), c.taken) << c.line;
        if (!c.taken) {
            EXPECT_EQ(taken, -99) << c.line;
            EXPECT_EQ(ctx.scan.LinePos, 1) << c.line;
            EXPECT_EQ(ctx.expr.LastSymKind, '?') << c.line;
            EXPECT_FALSE(ctx.expr.AddrUsed) << c.line;
            continue;
        }
        // These are saved first because the second pass over the line overwrites them.
        const int32_t takenEnd = ctx.scan.LinePos;
        const char takenKind = ctx.expr.LastSymKind;
        const bool takenAddress = ctx.expr.AddrUsed;
        SetLine(ctx, c.line);
        ctx.expr.AddrUsed = false;
        int64_t evaluated = -99;
        EXPECT_TRUE(EvaluateExpression(ctx, evaluated)) << c.line;
        EXPECT_EQ(taken, evaluated) << c.line;
        EXPECT_EQ(takenEnd, ctx.scan.LinePos) << c.line;
        EXPECT_EQ(takenKind, ctx.expr.LastSymKind) << c.line;
        EXPECT_EQ(takenAddress, ctx.expr.AddrUsed) << c.line;
    }
}

// The first expression is 10 AND 7, which is 2. In the second the word AND is left standing, so
// the value is 5 and not the 1 that 5 AND 1 would give. Eval loads the line again for the OR case,
// which makes AND usable once more.
TEST_F(Expression, SecondUseOfAnOperatorWordOnOneLineIsNotApplied) {
    int64_t value;
    std::string token;
    ASSERT_TRUE(Eval("A AND 7, B AND 1", value, token));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(ctx.scan.At(ctx.scan.LinePos), ',');
    // The evaluator stops on the comma, so the caller steps over it before reading the next
    // operand.
    ++ctx.scan.LinePos;
    ASSERT_TRUE(EvaluateExpression(ctx, value, token));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(ctx.scan.LinePos, 12);  // on the second AND
    // A different word is still found in the second expression.
    ASSERT_TRUE(Eval("A AND 7, B OR 2", value, token));
    ++ctx.scan.LinePos;
    ASSERT_TRUE(EvaluateExpression(ctx, value, token));
    EXPECT_EQ(value, 7);
}

// The token runs from the first character that is not blank to the delimiter, with sign, operators
// and even a trailing blank kept, as in "MISSING SHRB 2 ". The value holds what was worked out so
// far: 10 for "A+MISSING", and 0 when the first name already fails.
TEST_F(Expression, FailedOperandHandsBackItsWholeText) {
    struct Case { const char* line; int32_t start; const char* token; int32_t endPos; int64_t value; };
    const Case cases[] = {
        {"  UNIT.PROC+1, 2", 1, "UNIT.PROC+1", 15, 0},
        {"A+MISSING", 1, "A+MISSING", 11, 10},
        {".EQU  MISSING SHRB 2 / 3", 5, "MISSING SHRB 2 ", 23, 0},
        {"A SHRB MISSING;", 1, "A SHRB MISSING", 16, 10},
        {"-X", 1, "-X", 4, 0},
    };
    for (const Case& c : cases) {
        SetLine(ctx, c.line);
        // SetLine goes back to position 1, so the start is set after it; 5 skips the directive
        // word.
        ctx.scan.LinePos = c.start;
        int64_t value;
        std::string token;
        EXPECT_FALSE(EvaluateExpression(ctx, value, token)) << c.line;
        EXPECT_EQ(token, c.token) << c.line;
        EXPECT_EQ(ctx.scan.LinePos, c.endPos) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
    EXPECT_EQ(ctx.err.ErrorCount, 0);
}

}  // namespace
}  // namespace vantor
