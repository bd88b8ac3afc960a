#include "asm/SymbolDict.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "asm/Statement.h"

namespace vantor {
namespace {

// Enough names to grow the table several times and fill more than one name
// block; every entry must survive the moves.
TEST(SymbolDict, KeepsEveryFirstDefinitionWhileItGrows) {
    TSymbolDict dict;
    std::vector<TStatement> records(40000);
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string name = "NAME" + std::to_string(i);
        EXPECT_TRUE(dict.emplace(name, &records[i]).second);
    }
    const std::string longName(20000, 'L');  // longer than a name block
    EXPECT_TRUE(dict.try_emplace(longName, &records[0]).second);
    EXPECT_FALSE(dict.emplace("NAME7", &records[8]).second);

    EXPECT_EQ(dict.size(), records.size() + 1);
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string name = "NAME" + std::to_string(i);
        const TSymbolDict::Entry* e = dict.find(name);
        ASSERT_NE(e, dict.end()) << name;
        EXPECT_EQ(e->Name(), name);
        EXPECT_EQ(e->second, &records[i]);
    }
    EXPECT_EQ(dict.at(longName), &records[0]);
    EXPECT_EQ(dict.count("NAME"), 0u);
    EXPECT_EQ(dict.count("name7"), 0u);  // exact keys
    EXPECT_THROW(dict.at("MISSING"), std::out_of_range);
}

// Names of every length around an entry's room for a name (20) and the word
// sizes of the short-name compare: each is found, and stored whole.
TEST(SymbolDict, FindsNamesOfEveryLength) {
    TSymbolDict dict;
    std::vector<TStatement> records(41);
    const auto nameOf = [](size_t n) {
        std::string name;
        for (size_t i = 0; i < n; ++i) name += static_cast<char>('A' + i % 26);
        return name;
    };
    for (size_t n = 0; n <= 40; ++n) EXPECT_TRUE(dict.emplace(nameOf(n), &records[n]).second);
    for (size_t n = 0; n <= 40; ++n) {
        const TSymbolDict::Entry* e = dict.find(nameOf(n));
        ASSERT_NE(e, dict.end()) << n;
        EXPECT_EQ(e->Name(), nameOf(n));
        EXPECT_EQ(e->second, &records[n]);
        EXPECT_FALSE(dict.emplace(nameOf(n), &records[0]).second);
    }
}

}  // namespace
}  // namespace vantor
