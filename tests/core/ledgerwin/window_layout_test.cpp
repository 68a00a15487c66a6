#include "core/ledgerwin/window_layout.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ravelto::ledgerwin {
namespace {

TEST(WindowLayout, ResizeRules) {
    EXPECT_EQ(ClampWindowWidth(600), 672);
    EXPECT_EQ(ClampWindowWidth(900), 900);
    struct Case {
        int width, box, block_left, block_width;
    } cases[] = {
        {672, 50, 0, 480},      // (672 − 614) / 2 = 29 → 50
        {780, 83, 0, 588},      // payment kinds just shown
        {822, 104, 0, 630},     //
        {823, 104, 1, 630},     // from 823 the block keeps its width and moves right
        {1000, 120, 178, 630},  //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(SortFilterBoxWidth(c.width), c.box);
        EXPECT_EQ(AmountBlock(c.width).left, c.block_left);
        EXPECT_EQ(AmountBlock(c.width).width, c.block_width);
        EXPECT_EQ(TotalsPanelSpan(c.width).width, c.width - c.block_left - 137);
    }
    EXPECT_EQ(GridRows(258, true), 2);
    EXPECT_EQ(GridRows(258, false), 2);
    EXPECT_EQ(GridRows(276, false), 3);
    EXPECT_EQ(GridRows(-5, true), 0);
}

// Without the furigana row, 郵便番号 stands in the first row in front of
// 住所; together they fill the place of 住所's title.
TEST(WindowLayout, WithoutTheFuriganaRowThePostCodeStandsBeforeTheAddress) {
    for (int width : {672, 823, 1600}) {
        SCOPED_TRACE(width);
        Place title;
        for (const auto& t : ColumnTitles(width))
            if (std::string_view(t.name) == "PanelTitle3") title = t.place;
        Place post, address;
        for (const auto& c : RecordControls(width, false)) {
            if (std::string_view(c.name) == "DBMemo26") {
                EXPECT_FALSE(c.kana_row);
                post = c.place;
            }
            if (std::string_view(c.name) == "DBMemo2") address = c.place;
        }
        EXPECT_EQ(post.y, 0);
        EXPECT_EQ(address.y, 0);
        EXPECT_EQ(post.x, title.x);
        EXPECT_GE(post.width, 60);
        EXPECT_EQ(post.x + post.width, address.x);
        EXPECT_EQ(address.x + address.width, title.x + title.width);
        for (const auto& c : RecordControls(width, true))
            if (std::string_view(c.name) == "DBMemo26") {
                EXPECT_TRUE(c.kana_row);
            }
    }
}

// The sort and filter boxes get the width their items need where the window
// has room for it, and nothing of the top bar overlaps or leaves the window.
TEST(WindowLayout, TopBarBoxesGetTheRoomTheyNeed) {
    struct Case {
        int width;
        bool personal;
        int least_box, box;
    } cases[] = {
        {672, false, 76, 76},  // moves left over the room 確定 leaves
        {672, true, 76, 58},   // what there is
        {672, false, 0, 50},   // the rule alone
        {780, true, 76, 83},   // the rule gives more
        {1000, false, 76, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.personal);
        const auto bar = TopBarLayout(c.width, c.personal, c.least_box);
        int right = 0;
        for (const auto& p : bar) {
            const std::string_view name = p.name;
            if (name == "SortPanel" || name == "FilterPanel") {
                EXPECT_EQ(p.width, c.box);
            }
            EXPECT_LE(p.x + p.width, c.width) << name;
            // Left to right, the hidden one of 確定 and the personal buttons aside.
            if (name == (c.personal ? "KakuteiPanel" : "kojinPanel")) continue;
            EXPECT_GE(p.x, right) << name;
            right = p.x + p.width;
        }
    }
    // Without a need of its own the bar is as the rule places it.
    const auto plain = TopBarLayout(672);
    const auto needing = TopBarLayout(672, true, 50);
    ASSERT_EQ(plain.size(), needing.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(plain[i].x, needing[i].x);
}

TEST(WindowLayout, TitlesStandOverTheirFieldsAndNothingOverlaps) {
    for (int width : {672, 823, 1000, 1600}) {
        SCOPED_TRACE(width);
        const auto titles = ColumnTitles(width);
        ASSERT_EQ(titles.size(), 27u);
        const auto controls = RecordControls(width);
        // Every record control but the furigana row and the check box has a
        // title with its left edge and width in the same area.
        int matched = 0;
        for (const auto& c : controls) {
            if (c.kana_row) continue;
            for (const auto& t : titles) {
                if (t.place.area == c.place.area && t.place.x == c.place.x &&
                    t.place.width == c.place.width &&
                    t.place.y / kTitleRowHeight <= c.place.y / kRecordRowHeight &&
                    (t.place.y + t.place.height) / kTitleRowHeight > c.place.y / kRecordRowHeight) {
                    ++matched;
                    break;
                }
            }
        }
        EXPECT_EQ(matched, 29);
        // Within each area and row, controls do not overlap; panel controls
        // stay clear of the block and of the scroll bar.
        const Block block = AmountBlock(width);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const auto& a = controls[i].place;
            if (a.area == Area::Panel && !controls[i].kana_row) {
                EXPECT_LE(a.x + a.width, width - kGridScrollBarWidth);
                if (a.y >= 2 * kRecordRowHeight) {
                    EXPECT_GE(a.x, block.left + block.width);
                }
            }
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const auto& b = controls[j].place;
                if (a.area != b.area || a.y != b.y || controls[i].kana_row != controls[j].kana_row)
                    continue;
                EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x)
                    << controls[i].name << " / " << controls[j].name;
            }
        }
    }
}

}  // namespace
}  // namespace ravelto::ledgerwin
