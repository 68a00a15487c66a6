/*
 * Checks that the colour lookup turns each listed name into a fixed RGB value, a system colour
 * index or no colour, and that the name list and the lookup agree. The first test traces single
 * names, near misses included. The second walks the whole list by position.
 */
#include "core/settings/title_colors.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace ravelto {
namespace {

// A default-constructed NamedColor is what the lookup must return for black and for anything it
// does not know, so `{}` in a case means no colour.
TEST(ColorByName, FixedColoursSystemColoursAndNoColour) {
    struct Case {
        const char* name;
        NamedColor color;
    } cases[] = {
        {"　空　色", {NamedColor::Kind::Rgb, 0x00FFFF, 0}},
        {"　灰色（暗）", {NamedColor::Kind::Rgb, 0x808080, 0}},
        {"　栗　色", {NamedColor::Kind::Rgb, 0x800000, 0}},
        {"　暗青緑色", {NamedColor::Kind::Rgb, 0x008080, 0}},
        {"　黄　色", {NamedColor::Kind::Rgb, 0xFFFF00, 0}},
        {"　Windows デスクトップの背景色", {NamedColor::Kind::System, 0, 1}},
        {"　ボタン面の色", {NamedColor::Kind::System, 0, 15}},
        {"　ツールチップコントロールの背景色", {NamedColor::Kind::System, 0, 24}},
        // The three names stored without a leading space.
        {"アクティブでないウィンドウのタイトルバーの色", {NamedColor::Kind::System, 0, 3}},
        {"アクティブウィンドウのタイトルバーの文字の色", {NamedColor::Kind::System, 0, 9}},
        {"アクティブでないウィンドウのタイトルバーの文字の色", {NamedColor::Kind::System, 0, 19}},
        // ... which with a space are not names at all; nor are the others without one.
        {"　アクティブでないウィンドウのタイトルバーの色", {}},
        {"ボタン面の色", {}},
        {"黄　色", {}},
        // Black is the value that means no colour.
        {"　黒　色", {}},
        {"", {}},
        {"まだら色", {}},
    };
    // The name is streamed after each check so that a failure shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(ColorByName(sj(c.name)), c.color) << c.name;
}

TEST(ColorByName, EveryListedNameIsKnownAndTheSystemIndexesRunOneToTwentyFour) {
    const auto& names = ColorNames();
    int without_space = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        NamedColor color = ColorByName(names[i]);
        // Position 1 is the no-colour entry and the other positions below 18 are fixed colours.
        // From 18 on, each system index is the position less 17, so entry 18 gives index 1.
        if (i == 1) {
            EXPECT_TRUE(color.IsNone());
        } else if (i < 18) {
            EXPECT_EQ(color.kind, NamedColor::Kind::Rgb) << i;
        } else {
            EXPECT_EQ(color.kind, NamedColor::Kind::System) << i;
            EXPECT_EQ(color.system_index, static_cast<int>(i) - 17);
        }
        // rfind starting at position 0 can only match at the very start, so this counts the names
        // that do not begin with the full-width space. Exactly three may.
        if (names[i].rfind(sj("　"), 0) != 0) ++without_space;
    }
    EXPECT_EQ(without_space, 3);
}

}  // namespace
}  // namespace ravelto
