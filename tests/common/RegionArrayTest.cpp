#include "common/RegionArray.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

// Counts live elements, so a test sees every element destroyed exactly once.
struct Counted {
    static int Live;
    std::string Text = "initial text longer than a small string";
    Counted() { ++Live; }
    Counted(const Counted& o) : Text(o.Text) { ++Live; }
    ~Counted() { --Live; }
};
int Counted::Live = 0;

TEST(RegionArray, ElementsStayInPlaceAsTheArrayGrows) {
    TRegionArray<Counted> items(100000);
    items.prefault(100);
    items.grow_to(1);
    Counted* const first = &items[0];
    first->Text = "first";
    items.grow_to(50000);  // far beyond the prefaulted part
    items.push_back(items[7]);
    EXPECT_EQ(&items[0], first);
    EXPECT_EQ(items[0].Text, "first");
    EXPECT_EQ(items[49999].Text, "initial text longer than a small string");
    EXPECT_EQ(items.size(), 50001u);
    EXPECT_EQ(Counted::Live, 50001);

    items.clear();
    EXPECT_EQ(Counted::Live, 0);
    items.grow_to(3);  // usable again after a clear
    EXPECT_EQ(items[2].Text, "initial text longer than a small string");
    items.clear();
    EXPECT_EQ(Counted::Live, 0);
}

}  // namespace
}  // namespace vantor
