#include <gtest/gtest.h>

#include <string>

#include "isa/EncodingCache.h"

namespace vantor {
namespace {

// The cache holds a bounded number of encodings: past that it keeps what it
// learnt and stops learning, instead of writing past its table.
TEST(EncodingCacheBound, AFullCacheKeepsWhatItLearntAndStopsLearning) {
    TEncodingCache cache;
    TCachedEncoding encoding;
    constexpr int kKeys = 700000;  // more than one per record of the largest program
    for (int i = 0; i < kKeys; ++i) {
        encoding.Value = i;
        cache.Add(TEncodingKey("LDI R16," + std::to_string(i), 1, false), encoding);
    }
    const TCachedEncoding* first = cache.Find(TEncodingKey("LDI R16,0", 1, false));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Value, 0);
    const TCachedEncoding* held = cache.Find(TEncodingKey("LDI R16,300000", 1, false));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Value, 300000);
    EXPECT_EQ(cache.Find(TEncodingKey("LDI R16,699999", 1, false)), nullptr);
}

}  // namespace
}  // namespace vantor
