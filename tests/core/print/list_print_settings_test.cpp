// The list print settings files RcPrint.INI and RcPrintPat.INI, and the
// numbers taken from the dialog's boxes.

#include "core/print/list_print_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/print/list_print_items.h"
#include "core/text/cp932.h"

namespace ravelto::print {
namespace {

namespace fs = std::filesystem;
// Every call here reads and writes RcPrint.INI and RcPrintPat.INI in the working directory, under
// those fixed names.
const fs::path kDir = ".";

// Binary mode keeps each "\r\n" as two bytes, so comparisons see the exact file; a file that
// cannot be opened reads as an empty string.
std::string ReadBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream writes in binary, so line ends and lone bytes such as 0x81 arrive
// unchanged, and it closes when the statement ends, before the next Read.
void WriteBytes(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// Every line, the last one too, ends in "\r\n", the layout the settings writer produces: {"40",
// "8"} becomes "40\r\n8\r\n".
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

// Removes only the first match of each name, so taking 改行 once leaves four of its five entries;
// every name in gone must be present in items.
std::vector<std::string> Without(std::vector<std::string> items,
                                 const std::vector<std::string>& gone) {
    for (const std::string& g : gone)
        items.erase(std::find(items.begin(), items.end(), g));
    return items;
}

TEST(ListPrintItemsTest, CatalogueAndClasses) {
    const auto& items = ListPrintItems();
    // Items 64 to 73 are the ten margins 余白1 to 余白10; 改行 is listed five times, and reading a file
    // drops a sixth one.
    ASSERT_EQ(items.size(), 79u);
    EXPECT_EQ(items.front(), sj("売上日"));
    EXPECT_EQ(items[63], sj("合計請求不含"));
    EXPECT_EQ(items[64], sj("余白1"));
    EXPECT_EQ(items[73], sj("余白10"));
    EXPECT_EQ(std::count(items.begin(), items.end(), sj("改行")), 5);
    EXPECT_EQ(KindOfItem(sj("改行")), ItemKind::LineBreak);
    EXPECT_EQ(KindOfItem(sj("余白7")), ItemKind::Margin);
    EXPECT_EQ(KindOfItem(sj("売上")), ItemKind::Data);
    // A name outside the catalogue still counts as Data.
    EXPECT_EQ(KindOfItem("a"), ItemKind::Data);
    int text_items = 0;
    for (const std::string& item : items)
        text_items += IsTextItem(item) ? 1 : 0;
    EXPECT_EQ(text_items, 32);
    EXPECT_TRUE(IsTextItem(sj("入金日2")));
    // A date counts as a text item, an amount does not.
    EXPECT_FALSE(IsTextItem(sj("入金額2")));
    EXPECT_FALSE(IsTextItem(sj("余白1")));
}

TEST(ListPrintSettingsTest, WithoutFilesTheDialogDefaultsApply) {
    ListPrintSettings s;
    s.Read(kDir);
    // After Read finds neither file, the object equals a default-constructed one, so the checks
    // below spell out the dialog's defaults: every catalogue item unprinted, no date size,
    // separators off.
    EXPECT_EQ(s, ListPrintSettings{});
    EXPECT_EQ(s.font.name, sj("ＭＳ ゴシック"));
    EXPECT_EQ(s.font.height, -12);
    EXPECT_EQ(s.font.size, 9);
    EXPECT_EQ(s.frame, FrameStyle::None);
    EXPECT_EQ(s.per_page, "5");
    EXPECT_EQ(s.leading, "3");
    EXPECT_EQ(s.after_row, "1");
    EXPECT_EQ(s.not_printed, ListPrintItems());
    EXPECT_TRUE(s.printed.empty());
    EXPECT_EQ(s.date_size, "");
    EXPECT_FALSE(s.separators);
}

TEST(ListPrintSettingsTest, WritesTheFilesLineByLineAndReadsThemBack) {
    ListPrintSettings s;
    s.frame = FrameStyle::All;
    s.per_page = "12";
    s.leading = "0";
    s.after_row = "2";
    s.printed = {sj("氏名"), sj("改行"), sj("売上")};
    s.not_printed = Without(ListPrintItems(), s.printed);
    s.date_position = "40";
    s.date_size = "8";
    s.separators = true;
    s.Write(kDir);

    // RcPrint.INI in order: 128, colour, reserved, font height, font name, size, frame (All is 2),
    // per page, leading, after row; then the items not printed, an empty line, the printed items,
    // an empty line and after row again.
    std::vector<std::string> expected = {"128", "-16777208", "0",  "-12", sj("ＭＳ ゴシック"),
                                         "9",   "2",         "12", "0",   "2"};
    expected.insert(expected.end(), s.not_printed.begin(), s.not_printed.end());
    expected.insert(expected.end(), {"", sj("氏名"), sj("改行"), sj("売上"), "", "2"});
    EXPECT_EQ(ReadBytes("RcPrint.INI"), Lines(expected));
    // RcPrintPat.INI holds the date position, the date size and the separators box as the word
    // True or False.
    EXPECT_EQ(ReadBytes("RcPrintPat.INI"), "40\r\n8\r\nTrue\r\n");

    ListPrintSettings back;
    back.Read(kDir);
    EXPECT_EQ(back, s);
    // And once more: the bytes stay as they are.
    const std::string first = ReadBytes("RcPrint.INI");
    back.Write(kDir);
    EXPECT_EQ(ReadBytes("RcPrint.INI"), first);
}

TEST(ListPrintSettingsTest, EveryItemPrintedLeavesTheFirstListEmpty) {
    ListPrintSettings s;
    // Chosen takes the font name, point size and RGB colour; the height written is -16 for size
    // 12, as the default pairs -12 with size 9.
    s.font = ListFont::Chosen(sj("ＭＳ 明朝"), 12, 0x112233);
    s.printed = ListPrintItems();
    s.not_printed.clear();
    s.Write(kDir);
    const std::string bytes = ReadBytes("RcPrint.INI");
    // The colour is stored with its bytes reversed: 0x112233 is written as 0x332211, which is
    // 3351057; the head ends at the frame line, 0 for None.
    const std::string head = "128\r\n3351057\r\n0\r\n-16\r\n" + sj("ＭＳ 明朝") + "\r\n12\r\n0\r\n";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    ListPrintSettings back;
    back.Read(kDir);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.font.Rgb(), 0x112233u);
    EXPECT_EQ(ListFont{}.Rgb(), 0u);  // window text prints black
}

TEST(ListPrintSettingsTest, ReadsAFileOfTheOldProgram) {
    // Line 1 and 3 are not taken; the lists end at empty lines; the last
    // line repeats 各行.
    WriteBytes("RcPrint.INI",
               Lines({"1", "255", "7", "-16", sj("ＭＳ 明朝"), "11", "1", "6", "2", "0", sj("氏名"),
                      sj("改行"), "", sj("売上"), sj("入金額1"), "", "0"}));
    ListPrintSettings s;
    s.Read(kDir);
    EXPECT_EQ(s.font.color, 255);
    // Reading reverses the bytes back: a stored 255 sits in the low byte, so Rgb gives 0xFF0000.
    EXPECT_EQ(s.font.Rgb(), 0xFF0000u);
    EXPECT_EQ(s.reserved, "7");
    EXPECT_EQ(s.font.height, -16);
    EXPECT_EQ(s.font.name, sj("ＭＳ 明朝"));
    EXPECT_EQ(s.font.size, 11);
    EXPECT_EQ(s.frame, FrameStyle::Rows);
    EXPECT_EQ(s.per_page, "6");
    EXPECT_EQ(s.leading, "2");
    EXPECT_EQ(s.after_row, "0");
    // The first list of the file, 氏名 and 改行, becomes not printed; the second list becomes printed.
    EXPECT_EQ(s.printed, (std::vector<std::string>{sj("売上"), sj("入金額1")}));
    // Items the file left out are not lost: they join the list not printed.
    const std::vector<std::string> rest =
        Without(ListPrintItems(), {s.printed[0], s.printed[1], sj("氏名"), sj("改行")});
    std::vector<std::string> expected = {sj("氏名"), sj("改行")};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(s.not_printed, expected);
}

// A default stays wherever a line does not parse: the colour, height and size lines, frame 7,
// which names no style, per page "five", leading "-3" and after row "1e2".
TEST(ListPrintSettingsTest, BadContentGivesDefaultsAndLosesNoItem) {
    WriteBytes("RcPrint.INI", Lines({"x",
                                     "red",
                                     "",
                                     "tall",
                                     "",
                                     "big",
                                     "7",
                                     "five",
                                     "-3",
                                     "1e2",
                                     sj("氏名"),
                                     "\x81",
                                     sj("未知の項目"),
                                     sj("氏名"),
                                     sj("売上"),
                                     "",
                                     sj("改行"),
                                     sj("改行"),
                                     sj("改行"),
                                     sj("改行"),
                                     sj("改行"),
                                     sj("改行"),
                                     sj("売上"),
                                     sj("余白3")}));
    // Neither date line is a number, so both date boxes read as empty; "true" in lower case does
    // not count as True.
    WriteBytes("RcPrintPat.INI", "left\r\n9x\r\ntrue\r\n");
    ListPrintSettings s;
    s.Read(kDir);
    const ListPrintSettings d;
    EXPECT_EQ(s.font, d.font);
    EXPECT_EQ(s.frame, FrameStyle::None);
    EXPECT_EQ(s.per_page, "5");
    EXPECT_EQ(s.leading, "3");
    EXPECT_EQ(s.after_row, "1");
    // Unknown names, bad bytes, a second 氏名 and a sixth 改行 are dropped; 売上,
    // in both lists, stays printed.
    EXPECT_EQ(s.printed, (std::vector<std::string>{sj("改行"), sj("改行"), sj("改行"), sj("改行"),
                                                   sj("改行"), sj("売上"), sj("余白3")}));
    // The two lists together still hold 79 names, the size of the catalogue.
    EXPECT_EQ(s.not_printed.size() + s.printed.size(), 79u);
    EXPECT_EQ(s.not_printed.front(), sj("氏名"));
    EXPECT_EQ(std::count(s.not_printed.begin(), s.not_printed.end(), sj("売上")), 0);
    EXPECT_EQ(s.date_position, "");
    EXPECT_EQ(s.date_size, "");
    EXPECT_FALSE(s.separators);  // only "True" checks the box
    // Each box left at its default parses, so bad file content never blocks OK.
    EXPECT_NO_THROW(ParseListPrintNumbers(s));
}

TEST(ListPrintSettingsTest, ABoxThatHoldsNoNumberIsNamedInTheMessage) {
    struct Case {
        // A pointer to one of the settings' string members lets each case fill a different box of
        // an otherwise default object.
        std::string ListPrintSettings::*box;
        const char* text;
        const char* named;  // empty: accepted
    };
    // Surrounding blanks are accepted; an empty or negative count and 100 for 先頭 are not, and both
    // date boxes may stay empty.
    const Case cases[] = {
        {&ListPrintSettings::per_page, "abc", "１頁に印刷する件数"},
        {&ListPrintSettings::per_page, "", "１頁に印刷する件数"},
        {&ListPrintSettings::per_page, "-1", "１頁に印刷する件数"},
        {&ListPrintSettings::per_page, " 1 ", ""},
        {&ListPrintSettings::leading, "100", "先頭"},
        {&ListPrintSettings::after_row, "1.5", "各行"},
        {&ListPrintSettings::date_position, "", ""},
        {&ListPrintSettings::date_position, "x", "日付の位置"},
        {&ListPrintSettings::date_size, "", ""},
        {&ListPrintSettings::date_size, "99999999999", "日付の文字サイズ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ListPrintSettings s;
        s.*c.box = c.text;
        // An empty caption marks text the box accepts.
        if (*c.named == '\0') {
            EXPECT_NO_THROW(ParseListPrintNumbers(s));
            continue;
        }
        try {
            ParseListPrintNumbers(s);
            ADD_FAILURE() << "accepted";
        } catch (const ListPrintError& e) {
            // The error's text must contain the caption of the failing box.
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // OK with such a box writes nothing.
    ListPrintSettings bad;
    bad.leading = "x";
    // SaveListPrintSettings parses the boxes before writing, so a bad 先頭 throws and neither file
    // is created.
    EXPECT_THROW(SaveListPrintSettings(bad, kDir), ListPrintError);
    EXPECT_FALSE(fs::exists("RcPrint.INI"));
    EXPECT_FALSE(fs::exists("RcPrintPat.INI"));

    ListPrintSettings s;
    s.date_position = "12";
    s.date_size = "0";
    SaveListPrintSettings(s, kDir);
    // A date size of 0 is written as 0, not left empty, and separators off writes False.
    EXPECT_EQ(ReadBytes("RcPrintPat.INI"), "12\r\n0\r\nFalse\r\n");
    const ListPrintNumbers n = ParseListPrintNumbers(s);
    // Boxes left untouched parse to the dialog defaults 5, 3 and 1.
    EXPECT_EQ(n.per_page, 5);
    EXPECT_EQ(n.leading, 3);
    EXPECT_EQ(n.after_row, 1);
    EXPECT_EQ(n.date_position, 12);
    EXPECT_EQ(n.date_size, 0);
}

}  // namespace
}  // namespace ravelto::print
