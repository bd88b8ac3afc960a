/*
 * Six digits are a minimum width, and negatives print as 32-bit or 64-bit two's complement.
 */
#include "common/HexText.h"

#include <gtest/gtest.h>

namespace vantor {

TEST(HexText, Hex6PadsAndWidensNegatives) {
    EXPECT_EQ(Hex6(0x100), "000100");
    EXPECT_EQ(Hex6(0x1234567), "1234567");
    EXPECT_EQ(Hex6(-1), "FFFFFFFF");
    EXPECT_EQ(Hex6L(-2), "FFFFFFFFFFFFFFFE");
    EXPECT_EQ(HexDigits(0xAB, 2), "AB");
}

}  // namespace vantor
