/*
 * Checks the helpers that cut names out of a list separated by bars: TrimBlanks strips spaces but
 * leaves tabs, and FirstName trims what stands before the first bar, which may be nothing.
 */
#include <gtest/gtest.h>

#include "output/OutputPass.h"

namespace vantor {
namespace {

TEST(NameList, TrimBlanksRemovesOnlyBlanksAtBothEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {" ", ""},          {"   ", ""},           {"a", "a"},
        {"  a", "a"},     {"a  ", "a"},       {" a b ", "a b"},     {"\ta\t", "\ta\t"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TrimBlanks(in), out) << '"' << in << '"';
}

TEST(NameList, FirstNameTakesTheTextBeforeTheFirstBar) {
    EXPECT_EQ(FirstName(" one.bin | two.bin"), "one.bin");
    EXPECT_EQ(FirstName("only.bin "), "only.bin");
    EXPECT_EQ(FirstName("|two.bin"), "");
    EXPECT_EQ(FirstName(""), "");
}

}  // namespace
}  // namespace vantor
