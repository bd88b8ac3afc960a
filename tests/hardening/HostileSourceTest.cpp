// Sources that pass every table bound or carry bytes no compiler writes: each run
// must end in its error line, a report and exit code 1, never in a crash. The
// sources are generated here, at test time, into the run's temporary folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/RunTool.h"

namespace vantor::test {
namespace {

const std::string kRom = "  .ROMEND 0FFFFFH\r\n";

std::string Repeat(const std::string& text, int count) {
    std::string s;
    s.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) s += text;
    return s;
}

// `count` pieces made by `piece(i)`, i from 0.
std::string Generate(int count, const std::function<std::string(int)>& piece) {
    std::string s;
    for (int i = 0; i < count; ++i) s += piece(i);
    return s;
}

struct HostileCase {
    const char* name;
    std::function<std::string()> source;
    std::string errorLine;  // the ".err" line, or its end where the position is incidental
};

class HostileSource : public ::testing::TestWithParam<HostileCase> {};

const HostileCase kCases[] = {
    {"MoreStatementsThanTheTableHolds", [] { return Repeat("  NOP\r\n", 300001); },
     " Error: too many statements: the statement table holds 300000"},
    {"ImageBeyondItsBuffer",  // 200 bytes a line: the 2950th line passes 589,824 bytes
     [] { return kRom + Repeat("  .ASCII \"" + std::string(200, 'A') + "\"\r\n", 3000); },
     "t.asm 2951,1 Error: program image exceeds 589824 bytes"},
    {"HundredthSection",  // section 1 is ".bss": the 99th ".ORG" fills the table
     [] { return kRom + Generate(100, [](int i) { return "  .ORG " + std::to_string(4 * i + 4) + "\r\n  NOP\r\n"; }); },
     "t.asm 200,1 Error: too many sections (at most 99 .ORG, .ROMCONST, .PHASE and .FLASHCHECK sections)"},
    {"MoreFunctionSymbols",
     [] {
         return kRom + "  .FILE a.c\r\n" + Generate(4001, [](int i) {
                    const std::string f = "F" + std::to_string(i);
                    return "  .FUNC " + f + " 1 36\r\n  .BLOCK 1\r\n" + f + ":  RET\r\n  .ENDFUNC 2\r\n";
                });
     },
     " Error: too many function debug symbols (at most 4000)"},
    {"MoreDataSymbols",
     [] { return kRom + "  .FILE a.c\r\n" + Generate(4001, [](int i) { return "  .SYM S" + std::to_string(i) + " 0100H 4 2\r\n"; }); },
     "t.asm 4003,1 Error: too many data debug symbols (at most 4000)"},
    {"MoreLineNumbers",
     [] {
         return kRom + "  .FILE a.c\r\n  .FUNC M 1 36\r\n  .BLOCK 1\r\n" +
                Generate(32001, [](int i) { return "  .LINE " + std::to_string(i + 1) + "\r\n  NOP\r\n"; }) +
                "  .ENDFUNC 2\r\n";
     },
     " Error: too many debug line numbers (at most 32000)"},
    {"MoreNameBytes",  // 47-byte names: the string table's 20,000 bytes end within 430 symbols
     [] {
         return kRom + "  .FILE a.c\r\n" + Generate(600, [](int i) {
                    return "  .SYM S" + std::string(40, 'N') + std::to_string(1000 + i) + " 0100H 4 2\r\n";
                });
     },
     " Error: too many debug names (string table holds 20000 bytes)"},
    {"DebugWordOf256Characters",
     [] { return kRom + "  .FILE a.c\r\n  .SYM " + std::string(256, 'N') + " 0100H 4 2\r\n"; },
     "t.asm 3,1 Error: debug directive word longer than 255 characters"},
    {"CommentOfFiveMegabytes",
     [] { return kRom + "  NOP ; " + std::string(5000000, 'x') + "\r\n  FOO\r\n"; },
     "t.asm 3,4 Error: Mnemonic Expected"},
    {"MnemonicOfFiveMegabytes", [] { return kRom + "  " + std::string(5000000, 'A') + "\r\n"; },
     "t.asm 2,5000001 Error: Mnemonic Expected"},
    {"ExpressionOfFourMegabytes", [] { return kRom + "  .BYTE " + Repeat("1+", 2000000) + "1\r\n  FOO\r\n"; },
     "t.asm 3,4 Error: Mnemonic Expected"},
    {"NulAndControlBytes",
     [] { return kRom + std::string("  NO\0P\r\n\x01\x02\x1b\x7f\r\n  \x1a\r\n\t\x0c NOP\r\n  FOO\r\n", 32); },
     "t.asm 2,5 Error: Mnemonic Expected"},
    {"NoFinalLineEnd", [] { return kRom + "  NOP\r\n  FOO"; }, "t.asm 3,4 Error: Mnemonic Expected"},
    {"IncludeBinOfTwoGigabytes",  // would emit 2^31 refused bytes, one by one
     [] { return "  .ROMEND 7FFFFFFFH\r\n  .INCLUDEBIN \"nothere.bin\", 7FFFFFFFH\r\n"; },
     "t.asm 2,1 Error: program image exceeds 589824 bytes"},
    {"HexAddressAtOneMebibyte", [] { return "  .ROMEND 1FFFFFH\r\n  .ORG 0FFFFEH\r\n  NOP\r\n  NOP\r\n"; },
     "t.asm 4,1 Error: HEX file address [$100000] beyond 1 MiB"},
    {"CounterWrapsAtTwoGigabytes",  // the location counter and a section's size pass 7FFFFFFFh
     [] {
         return "  .ROMEND 7FFFFFFFH\r\n  .ORG 7FFFFFFEH\r\n  NOP\r\n  NOP\r\n  .WORDD 1,2\r\n"
                "  .PHASE 7FFFFFFEH\r\n  NOP\r\n  .DEPHASE\r\n";
     },
     "t.asm 3,1 Error: HEX file address [$7FFFFFFE] beyond 1 MiB"},
    {"FunctionAcrossTwoGigabytes",  // a function's size and line bases from extreme addresses and numbers
     [] {
         return "  .ROMEND 0FFFFFFFFH\r\n  .FILE a.c\r\n  .ORG 10H\r\n  .FUNC M 1 36\r\n  .BLOCK -2147483648\r\n"
                "  .LINE -2147483648\r\n  NOP\r\n  .ORG 80000000H\r\n  NOP\r\n  .ENDFUNC 2\r\n";
     },
     "t.asm 9,1 Error: HEX file address [$80000000] beyond 1 MiB"},
};

TEST_P(HostileSource, EndsInItsErrorLineAndAReport) {
    const HostileCase& c = GetParam();
    const ToolResult r = RunToolOnText("t.asm", c.source());
    EXPECT_EQ(r.ExitCode, 1) << r.StdErr.substr(0, 2000);
    const std::string err = r.Out(".err");
    EXPECT_NE(err.find(c.errorLine + "\r\n"), std::string::npos) << err.substr(0, 2000);
    const std::string report = r.Out(".Rept");
    EXPECT_EQ(report.rfind("[Status]\r\nErrors=", 0), 0u) << report;
    EXPECT_EQ(report.find("Errors=0\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Hardening, HostileSource, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor::test
