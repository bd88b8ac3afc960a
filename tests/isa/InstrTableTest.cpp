#include "isa/InstrTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/Context.h"

namespace vantor {
namespace {

enum Device { Classic, Xmega, Updi };

struct LookupCase {
    const char* name;
    int lower;
    Device device;
    int row;
};

const LookupCase kLookups[] = {
    {"LDI", 1, Classic, 74},  {"ADC", 1, Classic, 1},    {"XCH", 1, Classic, 130},
    {"CBI", 1, Classic, 35},  {"CBI", 1, Xmega, 36},     {"CBI", 1, Updi, 36},
    {"IN", 1, Classic, 65},   {"IN", 1, Xmega, 66},      {"OUT", 1, Classic, 89},
    {"OUT", 1, Updi, 90},     {"SBI", 1, Classic, 101},  {"SBI", 1, Xmega, 102},
    {"SBIC", 1, Classic, 103}, {"SBIC", 1, Xmega, 104},  {"SBIS", 1, Classic, 105},
    {"SBIS", 1, Updi, 106},   {"CBI", 36, Classic, 0},   {"CBI", 36, Xmega, 36},
    {"LPM", 1, Classic, 77},  {"ELPM", 1, Classic, 57},  {"ldi", 1, Classic, 0},
    {"BRNE2", 1, Classic, 0}, {"A", 1, Classic, 0},      {"XYZ", 1, Classic, 0},
    {"LDI", 0, Classic, 0},   {"LDI", 131, Classic, 0},  {"LDI", 75, Classic, 0},
    {"", 1, Classic, 0},      {"\xBF", 1, Classic, 0},
};

TEST(InstrTable, FindMnemonicCases) {
    for (const LookupCase& c : kLookups) {
        auto ctx = std::make_unique<Context>();
        ctx->layout.XmegaMode = c.device == Xmega;
        ctx->layout.UpdiMode = c.device == Updi;
        EXPECT_EQ(FindMnemonic(*ctx, c.name, c.lower), c.row) << c.name << " from " << c.lower;
    }
}

// Every row is found from row 1 (or, for the row without operands of a
// mnemonic with two class-0 rows, is the row before the one found).
TEST(InstrTable, EveryMnemonicIsFound) {
    for (Device device : {Classic, Xmega}) {
        auto ctx = std::make_unique<Context>();
        ctx->layout.XmegaMode = device == Xmega;
        for (int i = 1; i <= InstrCount; ++i) {
            const TInstrEntry& row = InstrTable[i];
            const int found = FindMnemonic(*ctx, row.Mnemonic, 1);
            ASSERT_NE(found, 0) << row.Mnemonic;
            EXPECT_STREQ(InstrTable[found].Mnemonic, row.Mnemonic);
            const bool twin = found != i;
            if (twin && row.DeviceClass == 0) {
                EXPECT_EQ(found, i + 1) << row.Mnemonic;
                EXPECT_EQ(row.FirstPattern, 0) << row.Mnemonic;
            }
            if (row.DeviceClass != 0) {
                EXPECT_EQ(found == i, (row.DeviceClass == 2) == (device == Xmega)) << row.Mnemonic;
            }
        }
    }
}

// The view forms answer as the terminated form does for the view's text:
// also for a 0 inside the name, where the terminated form stops, and for
// names too long for the index.
TEST(InstrTable, FindMnemonicOnViews) {
    using namespace std::string_literals;
    const std::string names[] = {"LDI"s,     "IN"s,       "ST"s,      "B"s,       "SBIC"s,     "ELPM"s,
                                 "BRNE2"s,   "XCH"s,      "ldi"s,     ""s,        "LDI\0X"s,   "LD\0"s,
                                 "\0LD"s,    "IN\0\0"s,   "A\0DC"s,   "ADCADC"s,  "LDILDILD"s, "LDILDILDI"s,
                                 "SPMSPMSPM"s, "LDIX"s,    "\xBF"s,    "CBI"s};
    for (Device device : {Classic, Xmega, Updi}) {
        auto ctx = std::make_unique<Context>();
        ctx->layout.XmegaMode = device == Xmega;
        ctx->layout.UpdiMode = device == Updi;
        for (const std::string& name : names) {
            // The view lies inside a longer text, so nothing after it may count.
            const std::string text = name + "MOVMOVMOV";
            const std::string_view view(text.data(), name.size());
            const int terminated = FindMnemonic(*ctx, name.c_str(), 1);
            EXPECT_EQ(FindMnemonic(*ctx, view), terminated) << name;
            // The word form gives the same, or -1 to leave the name to FindMnemonic.
            const int inWord = kMnemonicIndex.FromWord(device != Classic, view);
            EXPECT_EQ(inWord >= 0 ? inWord : FindMnemonic(*ctx, view), terminated) << name;
            if (name == "LDI" || name == "ELPM" || name == "IN") {
                EXPECT_GE(inWord, 0) << name;
            }
        }
    }
}

TEST(InstrTable, FindPatternAndField) {
    EXPECT_EQ(FindPattern(0, 1), 0);
    EXPECT_EQ(FindField(0, 1), 0);
    EXPECT_EQ(FindPattern(51, 1), 51);
    EXPECT_EQ(FindField(27, 1), 0);
    EXPECT_EQ(FindPattern(52, 1), 0);
    EXPECT_EQ(FindPattern(5, 0), 0);
    EXPECT_EQ(FindPattern(5, 6), 0);
    for (int n = 1; n <= PatternCount; ++n) EXPECT_EQ(FindPattern(n, 1), n);
    for (int n = 1; n <= FieldCount; ++n) EXPECT_EQ(FindField(n, 1), n);
}

// The invariants the lookups and the encoder rely on.
TEST(InstrTable, RowsAreConsistent) {
    // FindPattern and FindField go straight to the row of that number.
    for (int i = 0; i <= PatternCount; ++i) EXPECT_EQ(OperandPatternTable[i].Number, i);
    for (int i = 0; i <= FieldCount; ++i) EXPECT_EQ(OperandFieldTable[i].Number, i);
    for (int i = 2; i <= InstrCount; ++i)
        EXPECT_LE(std::strcmp(InstrTable[i - 1].Mnemonic, InstrTable[i].Mnemonic), 0) << i;
    for (int i = 1; i <= InstrCount; ++i) {
        const TInstrEntry& row = InstrTable[i];
        EXPECT_LE(std::strlen(row.Mnemonic), 40u);
        EXPECT_TRUE(row.Size == 2 || row.Size == 4) << row.Mnemonic;
        EXPECT_EQ(row.FirstPattern == 0, row.LastPattern == 0) << row.Mnemonic;
        EXPECT_LE(row.FirstPattern, row.LastPattern) << row.Mnemonic;
        EXPECT_LE(row.LastPattern, PatternCount) << row.Mnemonic;
        for (int p = row.FirstPattern; p >= 1 && p <= row.LastPattern; ++p) {
            const TOperandPattern& pattern = OperandPatternTable[p];
            const int size = std::max(row.Size, pattern.Size);
            for (int field : {pattern.Field1, pattern.Field2, pattern.Field3, pattern.Field4}) {
                if (field == 0) continue;
                const TOperandField& f = OperandFieldTable[field];
                // The field's code word lies inside the instruction.
                EXPECT_GE(8 * size - f.BitOffset - f.Width, 0) << row.Mnemonic << " pattern " << p;
            }
        }
    }
}

}  // namespace
}  // namespace vantor
