// The buttons that move names between two lists and within one.

#include "core/ledger/list_moves.h"

#include <gtest/gtest.h>

namespace ravelto {
namespace {

using Items = std::vector<std::string>;

// MoveSelectedItems takes the whole span from the lowest to the highest selected index, selected
// or not, appends it to the target and returns true. With no selection, or an index past the end,
// both lists stay unchanged and it returns false.
TEST(ListPrintMovesTest, MovesTheBlockFromFirstToLastSelectedToTheEnd) {
    struct Case {
        std::vector<int> selected;
        Items from;
        Items to;
        bool moved;
    };
    const Case cases[] = {
        {{1, 3}, {"a", "e"}, {"x", "b", "c", "d"}, true},  // c unselected, moves too
        {{3, 1}, {"a", "e"}, {"x", "b", "c", "d"}, true},  // any order
        {{0}, {"b", "c", "d", "e"}, {"x", "a"}, true},
        {{4}, {"a", "b", "c", "d"}, {"x", "e"}, true},
        {{}, {"a", "b", "c", "d", "e"}, {"x"}, false},
        {{9}, {"a", "b", "c", "d", "e"}, {"x"}, false},
    };
    for (const Case& c : cases) {
        Items from = {"a", "b", "c", "d", "e"};
        Items to = {"x"};
        EXPECT_EQ(MoveSelectedItems(from, c.selected, to), c.moved);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
}

TEST(ListPrintMovesTest, UpAndDownMoveTheBlockAndSelectItsEdge) {
    struct Case {
        bool up;
        std::vector<int> selected;
        Items after;
        int select;
    };
    // Up moves the span one place and puts the displaced item below it, returning the span's new
    // top; down does the reverse and returns its new bottom. A span already at the edge, or no
    // selection, changes nothing and returns -1. Example: up with 2 and 3 gives a, c, d, b, e and
    // selects 1.
    const Case cases[] = {
        {true, {2, 3}, {"a", "c", "d", "b", "e"}, 1},
        {true, {1, 3}, {"b", "c", "d", "a", "e"}, 0},
        {true, {0, 1}, {"a", "b", "c", "d", "e"}, -1},  // at the top
        {true, {}, {"a", "b", "c", "d", "e"}, -1},
        {false, {1, 2}, {"a", "d", "b", "c", "e"}, 3},
        {false, {3}, {"a", "b", "c", "e", "d"}, 4},
        {false, {2, 4}, {"a", "b", "c", "d", "e"}, -1},  // at the bottom
        {false, {}, {"a", "b", "c", "d", "e"}, -1},
    };
    for (const Case& c : cases) {
        Items items = {"a", "b", "c", "d", "e"};
        const int select = c.up ? MoveItemsUp(items, c.selected) : MoveItemsDown(items, c.selected);
        EXPECT_EQ(items, c.after);
        EXPECT_EQ(select, c.select);
    }
}

}  // namespace
}  // namespace ravelto
