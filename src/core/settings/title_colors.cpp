/*
 * Maps the 42 listed colour names to an RGB, system or no-colour value, and keeps the three chosen
 * names in a settings file. The names sit in the table as UTF-8 and are converted once to CP932,
 * the form the file holds, so a lookup compares stored bytes directly. TitleColors keeps names
 * rather than colours, and ColorByName resolves a name when it is used.
 */
#include "core/settings/title_colors.h"

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto {

namespace {

// One list row; its position in kEntries is its position in ColorNames.
struct Entry {
    const char* name;  // UTF-8
    NamedColor color;
};

constexpr NamedColor Rgb(uint32_t rgb) {
    return {NamedColor::Kind::Rgb, rgb, 0};
}
// A system colour carries only its index; rgb stays 0.
constexpr NamedColor Sys(int index) {
    return {NamedColor::Kind::System, 0, index};
}
constexpr NamedColor None() {
    return {};
}

// Black is 0, the value that means "no colour": choosing it leaves the
// elements as they are.
const Entry kEntries[42] = {
    {"　空　色", Rgb(0x00FFFF)},
    {"　黒　色", None()},
    {"　青　色", Rgb(0x0000FF)},
    {"　灰色（暗）", Rgb(0x808080)},
    {"　赤紫色", Rgb(0xFF00FF)},
    {"　灰　色", Rgb(0x808080)},
    {"　緑　色", Rgb(0x008000)},
    {"　淡緑色", Rgb(0x00FF00)},
    {"　灰色（明）", Rgb(0xC0C0C0)},
    {"　栗　色", Rgb(0x800000)},
    {"　濃紺色", Rgb(0x000080)},
    {"　黄緑色", Rgb(0x808000)},
    {"　紫　色", Rgb(0x800080)},
    {"　赤　色", Rgb(0xFF0000)},
    {"　銀　色", Rgb(0xC0C0C0)},
    {"　暗青緑色", Rgb(0x008080)},
    {"　白　色", Rgb(0xFFFFFF)},
    {"　黄　色", Rgb(0xFFFF00)},
    {"　Windows デスクトップの背景色", Sys(1)},
    {"　アクティブウィンドウのタイトルバーの色", Sys(2)},
    {"アクティブでないウィンドウのタイトルバーの色", Sys(3)},
    {"　メニューの背景色", Sys(4)},
    {"　ウィンドウの背景色", Sys(5)},
    {"　ウィンドウ枠の色", Sys(6)},
    {"　メニュー上の文字の色", Sys(7)},
    {"　ウィンドウ内の文字の色", Sys(8)},
    {"アクティブウィンドウのタイトルバーの文字の色", Sys(9)},
    {"　アクティブウィンドウの境界色", Sys(10)},
    {"　アクティブでないウィンドウの境界色", Sys(11)},
    {"　アプリケーション作業領域の色", Sys(12)},
    {"　選択した文字の背景色", Sys(13)},
    {"　選択した文字の色", Sys(14)},
    {"　ボタン面の色", Sys(15)},
    {"　ボタンのシャドウキャストの色", Sys(16)},
    {"　淡色表示されている文字の色", Sys(17)},
    {"　ボタンの文字の色", Sys(18)},
    {"アクティブでないウィンドウのタイトルバーの文字の色", Sys(19)},
    {"　ボタンの強調表示の色", Sys(20)},
    {"　3次元表示要素の暗い影", Sys(21)},
    {"　3次元表示要素の明るい色（明るい面の縁用）", Sys(22)},
    {"　ツールチップコントロールの文字の色", Sys(23)},
    {"　ツールチップコントロールの背景色", Sys(24)},
};

}  // namespace

const std::array<std::string, 42>& ColorNames() {
    // Built on the first call by a static local, so the CP932 conversion runs once and later calls
    // return the same array.
    static const std::array<std::string, 42> names = [] {
        std::array<std::string, 42> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = sj(kEntries[i].name);
        return out;
    }();
    return names;
}

NamedColor ColorByName(std::string_view cp932_name) {
    const auto& names = ColorNames();
    // Bytes must match exactly: a name with a different leading space or other characters gives no
    // colour.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == cp932_name) return kEntries[i].color;
    return None();
}

std::string TitleColors::DefaultTitles() {
    return sj("アクティブでないウィンドウのタイトルバーの色");
}
std::string TitleColors::DefaultBorders() {
    return sj("　ボタン面の色");
}
std::string TitleColors::DefaultReadOnly() {
    return sj("　ウィンドウの背景色");
}

void TitleColors::Read(const std::filesystem::path& start_dir) {
    *this = TitleColors();
    SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    if (!file.Exists()) return;
    // A line that is not a settings value takes the default name; a missing line gives empty text,
    // which ColorByName treats as no colour.
    Titles = file.Text(1, DefaultTitles());
    Borders = file.Text(2, DefaultBorders());
    ReadOnly = file.Text(3, DefaultReadOnly());
}

void TitleColors::Write(const std::filesystem::path& start_dir) const {
    // Names are written as held, including names outside the list that Read kept.
    WriteSettingsFile(start_dir, kFileName, {Titles, Borders, ReadOnly});
}

}  // namespace ravelto
