/*
 * Tests splitting a memo into lines, joining lines back, and the left positions of the list-edit
 * buttons for a given width.
 */
#include "core/ledger/list_edit.h"

#include <gtest/gtest.h>

namespace ravelto {
namespace {

TEST(ListEdit, MemoLinesAndButtonPlaces) {
    EXPECT_EQ(MemoLines("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MemoLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    // Only the final line end is dropped, so blank lines, even a trailing one, are kept.
    EXPECT_EQ(MemoLines("a\n\nb\n\n"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(MemoLines(""), std::vector<std::string>{});
    EXPECT_EQ(MemoText({"x", "y"}), "x\ny");  // a kind added at the end needs one line end
    for (const std::vector<std::string>& lines :
         std::vector<std::vector<std::string>>{{"x", "", "y"}, {"x", ""}, {""}, {}})
        EXPECT_EQ(MemoLines(MemoText(lines)), lines);
    // Widths 300 to 302 give the same lefts; 303 moves them to 64 and 165.
    EXPECT_EQ(ListEditButtonLefts(300), std::make_pair(63, 163));
    EXPECT_EQ(ListEditButtonLefts(301), std::make_pair(63, 163));
    EXPECT_EQ(ListEditButtonLefts(302), std::make_pair(63, 163));
    EXPECT_EQ(ListEditButtonLefts(303), std::make_pair(64, 165));
}

}  // namespace
}  // namespace ravelto
