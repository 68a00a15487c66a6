// 一覧印刷設定 and 印刷等桁数設定 from the ledger window: what the dialogs are
// given, what OK writes, and that a refusal keeps what was typed.

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/list_print_items.h"
#include "core/print/list_print_settings.h"
#include "core/print/print_widths.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

using print::ListPrintSettings;
using print::WidthGrid;
using testing::Workspace;

// Ends every line, including the last, with "\r\n", e.g. {"40", "10", "True"} becomes
// "40\r\n10\r\nTrue\r\n".
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string FileText(const char* name) {
    std::ifstream in(Workspace::StartDir() / name, std::ios::binary);
    // A file that is missing reads as an empty string, because the stream yields no characters.
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Exists(const char* name) {
    return std::filesystem::exists(Workspace::StartDir() / name);
}

// Unlike the search tests, the form is built in the constructor; it is declared after the tables,
// clock and questions it refers to, so it is destroyed before them.
class ListPrintCommandsTest : public ::testing::Test {
  protected:
    ListPrintCommandsTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          widths_(db_.Open(print::PrintWidthTable())),
          clock_({2002, 12, 5}),
          form_(ledger_, totals_, clock_, Workspace::StartDir(), questions_, FormPlatform{}) {
        // Without a width table the form asks nothing for 印刷等桁数設定 (see the last test).
        form_.SetPrintWidths(&widths_);
    }

    template <class Request>
    std::vector<Request> Requests(const char* kind) const {
        std::vector<Request> out;
        for (const auto& asked : questions_.AskedList())
            if (asked.kind == kind) out.push_back(std::any_cast<Request>(asked.request));
        return out;
    }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    store::Table& widths_;
    FixedClock clock_;
    testing::ScriptedQuestions questions_;
    ReceiveDataForm form_;
};

// ---- 一覧印刷設定 ------------------------------------------------------------

TEST_F(ListPrintCommandsTest, TheDialogShowsTheFilesAndOkWritesThemAsTheDialogLeftThem) {
    // Every item but 氏名 and 売上 not printed; those two printed.
    std::vector<std::string> not_printed;
    // The not-printed items keep the order of ListPrintItems, and the dialog must get them back in
    // that order.
    for (const std::string& item : print::ListPrintItems())
        if (item != sj("氏名") && item != sj("売上")) not_printed.push_back(item);
    std::vector<std::string> file = {"128", "255", "0", "-16", sj("ＭＳ 明朝"),
                                     "12",  "2",   "6", "2",   "0"};
    file.insert(file.end(), not_printed.begin(), not_printed.end());
    // A blank line follows the not-printed items, then the printed ones and another blank line,
    // then the final value.
    file.insert(file.end(), {"", sj("氏名"), sj("売上"), "", "0"});
    std::ofstream(Workspace::StartDir() / "RcPrint.INI", std::ios::binary) << Lines(file);
    std::ofstream(Workspace::StartDir() / "RcPrintPat.INI", std::ios::binary)
        << Lines({"40", "10", "True"});

    ListPrintSettings edited;  // what the user leaves: frame lines, 住所 added, no date
    edited.font = print::ListFont::Chosen(sj("IPAGothic"), 11, 0x0000FF);
    edited.frame = print::FrameStyle::Rows;
    edited.per_page = "10";
    edited.leading = "1";
    edited.after_row = "2";
    edited.not_printed = not_printed;
    // 住所 moves from the not-printed list to the end of the printed one.
    std::erase(edited.not_printed, sj("住所"));
    edited.printed = {sj("売上"), sj("氏名"), sj("住所")};
    edited.date_position = "";
    edited.date_size = "0";
    edited.separators = false;
    // An optional holding settings stands for OK; an empty one stands for Cancel (next test).
    questions_.Then(std::optional<ListPrintSettings>(edited));
    form_.PrintSBClick();

    const auto asked = Requests<print::ListPrintSettingsRequest>("list-print-settings");
    ASSERT_EQ(asked.size(), 1u);
    const ListPrintSettings& shown = asked[0].settings;
    EXPECT_EQ(shown.font.name, sj("ＭＳ 明朝"));
    EXPECT_EQ(shown.font.size, 12);
    EXPECT_EQ(shown.font.color, 255);
    // The 2 in the file's seventh line is shown as FrameStyle::All; the next three lines give
    // per_page, leading and after_row.
    EXPECT_EQ(shown.frame, print::FrameStyle::All);
    EXPECT_EQ(shown.per_page, "6");
    EXPECT_EQ(shown.leading, "2");
    EXPECT_EQ(shown.after_row, "0");
    EXPECT_EQ(shown.not_printed, not_printed);
    EXPECT_EQ(shown.printed, (std::vector<std::string>{sj("氏名"), sj("売上")}));
    // RcPrintPat.INI supplies the date position, date size and separators, in that order.
    EXPECT_EQ(shown.date_position, "40");
    EXPECT_EQ(shown.date_size, "10");
    EXPECT_TRUE(shown.separators);

    // 11 points is 15 pixels high; the colour is stored as Windows keeps it (BGR).
    std::vector<std::string> expected = {"128", "16711680", "0",  "-15", "IPAGothic",
                                         "11",  "1",        "10", "1",   "2"};
    expected.insert(expected.end(), edited.not_printed.begin(), edited.not_printed.end());
    // The printed items are written in the order the dialog left them (売上, 氏名, 住所).
    expected.insert(expected.end(), {"", sj("売上"), sj("氏名"), sj("住所"), "", "2"});
    EXPECT_EQ(FileText("RcPrint.INI"), Lines(expected));
    // An empty date position is written as an empty line, and the separators setting as False.
    EXPECT_EQ(FileText("RcPrintPat.INI"), Lines({"", "0", "False"}));
    EXPECT_TRUE(questions_.Messages().empty());
}

TEST_F(ListPrintCommandsTest, WithoutFilesTheDefaultsAreShownAndCancelWritesNothing) {
    questions_.Then(std::optional<ListPrintSettings>());
    form_.PrintSBClick();

    const auto asked = Requests<print::ListPrintSettingsRequest>("list-print-settings");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].settings, ListPrintSettings());
    // The default not-printed list holds 79 items.
    EXPECT_EQ(asked[0].settings.not_printed.size(), 79u);
    // Cancel writes neither file, so neither one exists afterwards.
    EXPECT_FALSE(Exists("RcPrint.INI"));
    EXPECT_FALSE(Exists("RcPrintPat.INI"));
}

TEST_F(ListPrintCommandsTest, ABoxWithoutAFitNumberIsNamedAndTheDialogComesBackWithWhatWasTyped) {
    ListPrintSettings typed;
    typed.printed = {sj("氏名")};
    // Removing the item also lets the same item be in printed without appearing twice.
    typed.not_printed.erase(typed.not_printed.begin() + 4);  // 氏名
    typed.per_page = sj("５");                               // full-width digit
    typed.date_size = "12";
    ListPrintSettings fixed = typed;
    fixed.per_page = "5";
    ListPrintSettings typed_date = typed;
    typed_date.per_page = "5";
    typed_date.date_position = "-1";

    // Refused twice, then OK with numbers that fit.
    questions_.Then(std::optional<ListPrintSettings>(typed))
        .Then(Answer::Ok)
        .Then(std::optional<ListPrintSettings>(typed_date))
        .Then(Answer::Ok)
        .Then(std::optional<ListPrintSettings>(fixed));
    form_.PrintSBClick();

    EXPECT_EQ(questions_.Messages(),
              (std::vector<std::string>{
                  "「１頁に印刷する件数」には 0 から 9999 までの数を半角数字で入力してください。",
                  "「日付の位置」には 0 から 999 までの数を半角数字で入力してください。"}));
    const auto asked = Requests<print::ListPrintSettingsRequest>("list-print-settings");
    ASSERT_EQ(asked.size(), 3u);
    // The second showing carries the refused full-width ５ unchanged, and the third carries -1 as
    // typed.
    EXPECT_EQ(asked[1].settings, typed);
    EXPECT_EQ(asked[2].settings, typed_date);
    ListPrintSettings stored;
    stored.Read(Workspace::StartDir());
    EXPECT_EQ(stored, fixed);
    // Every scripted answer was used, so no further question was asked after the final OK.
    EXPECT_EQ(questions_.Pending(), 0u);
}

TEST_F(ListPrintCommandsTest, ARefusalThenCancelLeavesTheFilesAsTheyWere) {
    std::ofstream(Workspace::StartDir() / "RcPrintPat.INI", std::ios::binary)
        << Lines({"40", "10", "True"});
    ListPrintSettings typed;
    // 100 is outside 0 to 99, so the 先頭 box is refused.
    typed.leading = "100";
    questions_.Then(std::optional<ListPrintSettings>(typed))
        .Then(Answer::Ok)
        .Then(std::optional<ListPrintSettings>());
    form_.PrintSBClick();

    EXPECT_EQ(
        questions_.Messages(),
        std::vector<std::string>{"「先頭」には 0 から 99 までの数を半角数字で入力してください。"});
    EXPECT_FALSE(Exists("RcPrint.INI"));
    // The file written beforehand is left exactly as it was, and RcPrint.INI is never created.
    EXPECT_EQ(FileText("RcPrintPat.INI"), Lines({"40", "10", "True"}));
}

// ---- 印刷等桁数設定 ----------------------------------------------------------

TEST_F(ListPrintCommandsTest, TheWidthWindowShowsEveryFieldAndOkPostsTheRecord) {
    WidthGrid edited;
    questions_.Then(std::optional<WidthGrid>());  // first: cancelled
    form_.S1Click();
    // Cancel posts nothing to the table.
    EXPECT_EQ(widths_.RecordCount(), 0);

    const auto first = Requests<print::PrintWidthsRequest>("print-widths");
    ASSERT_EQ(first.size(), 1u);
    // Index 4 is 氏名 and index 75 is データ用途; the grid has one value per field, in the same order.
    ASSERT_EQ(first[0].fields.size(), 77u);
    EXPECT_EQ(first[0].fields[4], sj("氏名"));
    EXPECT_EQ(first[0].fields[75], sj("データ用途"));
    ASSERT_EQ(first[0].grid.values.size(), 77u);
    EXPECT_EQ(first[0].grid.values[4], "20");
    EXPECT_EQ(first[0].grid.values[75], sj("売掛台帳"));

    // Starting from the grid that was shown keeps every other value at its default.
    edited = first[0].grid;
    edited.values[4] = "16";
    edited.values[75] = sj("売掛金一覧");
    questions_.Then(std::optional<WidthGrid>(edited));
    form_.S1Click();
    ASSERT_EQ(widths_.RecordCount(), 1);
    // Another connection reads what was committed.
    {
        store::Database other(Workspace::DataDir());
        const print::PrintWidths stored =
            print::ReadPrintWidths(other.Open(print::PrintWidthTable()));
        EXPECT_EQ(stored.WidthOf(sj("氏名")), 16);
        EXPECT_EQ(stored.purpose, sj("売掛金一覧"));
    }

    // The next showing holds what was posted; OK edits the same record.
    edited.values[0] = "30";
    questions_.Then(std::optional<WidthGrid>(edited));
    form_.S1Click();
    const auto asked = Requests<print::PrintWidthsRequest>("print-widths");
    ASSERT_EQ(asked.size(), 3u);
    // The third showing reads the posted record back, so 氏名 is 16, not the default 20.
    EXPECT_EQ(asked[2].grid.values[4], "16");
    // Still one record: a later OK edits the record that exists instead of appending another.
    EXPECT_EQ(widths_.RecordCount(), 1);
    EXPECT_EQ(print::ReadPrintWidths(widths_).WidthOf(sj("売上日")), 30);
}

TEST_F(ListPrintCommandsTest, AnUnfitWidthIsNamedAndTheWindowComesBackWithWhatWasTyped) {
    WidthGrid typed = print::ReadWidthGrid(widths_);
    // 16 fits, but abc in タイトル does not, so nothing in the grid is posted.
    typed.values[4] = "16";
    typed.values[5] = "abc";  // タイトル
    questions_.Then(std::optional<WidthGrid>(typed))
        .Then(Answer::Ok)
        .Then(std::optional<WidthGrid>());
    form_.S1Click();

    EXPECT_EQ(questions_.Messages(),
              std::vector<std::string>{
                  "「タイトル」には 0 から 999 までの数を半角数字で入力してください。"});
    const auto asked = Requests<print::PrintWidthsRequest>("print-widths");
    ASSERT_EQ(asked.size(), 2u);
    // The window comes back with every typed value, abc included.
    EXPECT_EQ(asked[1].grid.values, typed.values);
    EXPECT_EQ(widths_.RecordCount(), 0);
}

TEST_F(ListPrintCommandsTest, AWriteTheTableRefusesIsSaidAndTheValuesStay) {
    // The width table's database is made to refuse INSERTs, so the first OK fails when it writes.
    testing::RefuseWrites(Workspace::DataDir() / "RcivLen.db", "RcivLen", "INSERT");
    WidthGrid typed = print::ReadWidthGrid(widths_);
    typed.values[4] = "16";
    questions_.Then(std::optional<WidthGrid>(typed))
        .Then(Answer::Ok)
        .Then(std::optional<WidthGrid>());
    form_.S1Click();

    // The failed write is reported in one message, and then the window comes back with the typed
    // 16.
    ASSERT_EQ(questions_.Messages().size(), 1u);
    const auto asked = Requests<print::PrintWidthsRequest>("print-widths");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].grid.values[4], "16");
    EXPECT_EQ(widths_.RecordCount(), 0);
}

TEST_F(ListPrintCommandsTest, WithoutTheWidthTableNothingIsAsked) {
    // This form shares questions_ with form_, but form_ has asked nothing, so an empty list means
    // bare asked nothing either.
    ReceiveDataForm bare(ledger_, totals_, clock_, Workspace::StartDir(), questions_,
                         FormPlatform{});
    bare.S1Click();
    EXPECT_TRUE(questions_.AskedList().empty());
}

}  // namespace
}  // namespace ravelto::ledgerwin
