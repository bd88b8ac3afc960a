/*
 * Runs one text class through its inline, heap and arena storage, with a std::string of the same
 * content as the yardstick. Up to 15 characters stay inline; a longer text goes to the heap, or to
 * the arena when assign is given one. The tests then copy, move, clear and reassign the text, so
 * that every change of storage must keep the content.
 */
#include "asm/RecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vantor {
namespace {

// Lengths around the inline bound and the short-copy steps, including empty
// and a long line.
TEST(RecordText, KeepsEveryLengthAcrossCopyMoveAndClear) {
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 7u, 8u, 14u, 15u, 16u, 17u, 300u}) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
        TRecordText t;
        t = s;
        EXPECT_EQ(t, s);
        EXPECT_EQ(t.size(), n);
        EXPECT_EQ(t.c_str()[n], '\0');
        EXPECT_EQ(t.IsHeap(), n > 15);
        TRecordText copy(t);
        TRecordText moved(std::move(copy));
        EXPECT_EQ(moved, s);
        // The move must leave its source empty, because the next step assigns to that same object
        // again.
        EXPECT_TRUE(copy.empty());
        copy = moved;
        EXPECT_EQ(std::string(copy), s);
        moved.clear();
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(moved, "");
    }
}

TEST(RecordText, AssignsFromItsOwnText) {
    TRecordText t;
    t = "A TEXT LONGER THAN FIFTEEN CHARACTERS";
    // The view points into the buffer of t itself, so the assignment must not release or overwrite
    // those characters before they are copied.
    t = t.view().substr(2, 20);
    EXPECT_EQ(t, "TEXT LONGER THAN FIF");
    t = t.view().substr(5);
    EXPECT_EQ(t, "LONGER THAN FIF");
    // Cutting 5 of the 20 characters leaves exactly 15, the largest inline length, so the heap
    // buffer is given up.
    EXPECT_FALSE(t.IsHeap());
    t = t;
    EXPECT_EQ(t, "LONGER THAN FIF");
}

// Arena texts: long ones stay in the arena through moves, copies become heap
// texts, and a text longer than a whole chunk still fits.
TEST(RecordText, KeepsArenaTextsAcrossMoveCopyAndReassign) {
    TTextArena arena;
    for (size_t n : {0u, 15u, 16u, 300u, 70000u}) {
        const std::string s(n, 'Q');
        TRecordText t;
        t.assign(s, arena);
        EXPECT_EQ(t, s);
        EXPECT_EQ(t.c_str()[n], '\0');
        EXPECT_EQ(t.IsInArena(), n > 15);
        TRecordText moved(std::move(t));
        EXPECT_EQ(moved, s);
        TRecordText copy(moved);
        EXPECT_EQ(copy, s);
        EXPECT_FALSE(copy.IsInArena());
        // The source is again part of the target: for 16 the remaining 8 characters fit inline,
        // for 70000 the remaining 35000 need the arena.
        moved.assign(moved.view().substr(n / 2), arena);
        EXPECT_EQ(moved, s.substr(n / 2));
        moved = "AFTER";
        EXPECT_EQ(moved, "AFTER");
    }
}

TEST(RecordText, ComparesAndJoinsLikeAString) {
    TRecordText t;
    t = "P";
    EXPECT_TRUE(t == "P");
    EXPECT_TRUE(t != "p");
    EXPECT_TRUE(t == std::string("P"));
    EXPECT_EQ(t + ", $", "P, $");
    EXPECT_EQ("$" + t, "$P");
    t = "CONST.X";
    EXPECT_EQ(t.compare(0, 5, "CONST"), 0);
    EXPECT_EQ(t[6], 'X');
}

}  // namespace
}  // namespace vantor
