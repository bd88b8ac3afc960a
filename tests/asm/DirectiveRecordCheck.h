#pragma once

// One expected statement record, compared field by field in the directive tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "asm/Statement.h"

namespace vantor::test {

struct ExpectedRecord {
    char Kind;
    int32_t Address;
    int64_t Value;
    int32_t Size;
    std::string Operands;
    std::string Text2;
    int32_t Extra = 0;
};

inline void ExpectRecord(const StatementState& st, const TStatement& r, const ExpectedRecord& e) {
    EXPECT_EQ(r.Kind, e.Kind);
    EXPECT_EQ(r.Address, e.Address);
    EXPECT_EQ(r.Value, e.Value);
    EXPECT_EQ(r.Size, e.Size);
    EXPECT_EQ(r.Operands, e.Operands);
    EXPECT_EQ(st.Text2(r), e.Text2);
    EXPECT_EQ(r.Extra, e.Extra);
}

}  // namespace vantor::test
