// Programs assembled by the real executable and run on a simulated ATmega328P;
// what they send through the UART must be what they were written to print.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "e2e/RunTool.h"
#include "output/OutputTestKit.h"

namespace vantor {
namespace {

// The simulator echoes the UART line by line on stderr, in colour, with
// control characters shown as "." and a line end after each '\n'.
std::string SimulatorEcho(const std::string& sent) {
    std::string echo;
    for (char ch : sent) {
        echo += static_cast<unsigned char>(ch) < ' ' ? '.' : ch;
        if (ch == '\n') echo += '\n';
    }
    return echo;
}

std::string WithoutColours(const std::string& text) { return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), ""); }

struct SimCase {
    const char* stem;
    std::string printed;
};

class Simavr : public ::testing::TestWithParam<SimCase> {};

TEST_P(Simavr, ProgramPrintsThroughTheUart) {
    if (!testkit::ToolAvailable("simavr")) GTEST_SKIP() << "simavr is not installed";
    const test::ToolResult r = test::RunTool(std::string("output/sim/") + GetParam().stem + ".asm");
    ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
    const test::TempDir& dir = *r.Dir;
    const std::string hex = dir / (r.Stem + ".hex");
    testkit::ExpectAcceptedBySrecord(hex);

    // A program that never reaches its final SLEEP would run on: the limit only guards against that.
    const std::string uart = dir / "uart.txt";
    std::system(("timeout 60 simavr -m atmega328p -f 16000000 " + test::QuoteArg(hex) + " >/dev/null 2>" +
                 test::QuoteArg(uart)).c_str());
    EXPECT_EQ(WithoutColours(test::TempDir::ReadBytes(uart)), SimulatorEcho(GetParam().printed));

    testkit::ExpectHexHoldsImage(hex, r.Out(".x"));  // one section from address 0
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Simavr,
    ::testing::Values(
        SimCase{"loops", "0123456789\n*\n**\n***\n"},            // backward branches, compares
        SimCase{"strings", "Hello, world!\nBye\n"},              // LPM through a table of .ADDR words
        SimCase{"calls", "1 1 2 3 5 8 13 21 34 55\n"}),          // CALL, JMP, recursion, forward branches
    [](const auto& info) { return std::string(info.param.stem); });

}  // namespace
}  // namespace vantor
