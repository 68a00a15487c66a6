// The list print's pages: title, date, captions, records, totals, frame
// styles, widths and page breaks, and the personal view's date range.

#include "core/print/list_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/print/list_print_items.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/store_fixture.h"

namespace ravelto::print {
namespace {

using testing::ScriptedQuestions;
using Widths = std::vector<std::pair<const char*, int>>;

// Line texts are CP932; converting them to UTF-8 lets expectations be plain literals.
std::string U(const std::string& cp932) {
    return Cp932ToUtf8(cp932);
}

// points defaults to 9, the point size of the default font; date and title lines carry their own
// sizes.
struct Expected {
    ListLineKind kind;
    std::string text;  // UTF-8
    int points = 9;
};

// The page must end exactly after the expected lines, so an extra line fails the size check before
// any text is compared.
void ExpectLines(const ListPage& page, size_t from, const std::vector<Expected>& expected) {
    ASSERT_EQ(page.lines.size(), from + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(from + i));
        const ListLine& line = page.lines[from + i];
        EXPECT_EQ(U(line.text), expected[i].text);
        EXPECT_EQ(line.kind, expected[i].kind);
        EXPECT_EQ(line.points, expected[i].points);
    }
}

// Returns lines.size() when the kind is absent, so ExpectLines starting there fails on size unless
// nothing was expected.
size_t FirstOf(const ListPage& page, ListLineKind kind) {
    for (size_t i = 0; i < page.lines.size(); ++i)
        if (page.lines[i].kind == kind) return i;
    return page.lines.size();
}

// Collects in page order across all pages, so a row moved to another page is still found once.
std::vector<std::string> TextsOf(const ListPrintout& out, ListLineKind kind) {
    std::vector<std::string> texts;
    for (const ListPage& page : out.pages)
        for (const ListLine& line : page.lines)
            if (line.kind == kind) texts.push_back(U(line.text));
    return texts;
}

class ListPrintTest : public testing::StoreTest {
  protected:
    // Starts from a plain layout: no purpose and a title end of 0; only the named items get their
    // widths set.
    static ListPrintInput Input(std::vector<const char*> printed, const Widths& widths,
                                FrameStyle frame) {
        ListPrintInput in;
        in.settings.frame = frame;
        in.settings.printed.clear();
        for (const char* item : printed)
            in.settings.printed.push_back(sj(item));
        // The fields are per page, leading, after row, date position and date size; position 3 in
        // the first case puts three blanks before the date, and size 10 prints it at 10 points.
        in.numbers = {5, 0, 0, 0, 0};
        in.widths = PrintWidths::Defaults();
        in.widths.purpose.clear();
        in.widths.title_end = 0;
        in.widths.title_size = 0;
        for (const auto& [item, width] : widths) {
            const auto& items = WidthItems();
            // The item's index in WidthItems picks its slot in widths.widths.
            const auto at = std::find(items.begin(), items.end(), sj(item)) - items.begin();
            in.widths.widths[static_cast<size_t>(at)] = width;
        }
        in.tab_label = sj("平成１４年１２月");
        // The fixed date shows in the date line as 平成14年12月05日.
        in.today = {2002, 12, 5};
        return in;
    }

    ListPrintout Layout(const ListPrintInput& in) {
        // Lays out the fixture's ledger and totals tables with the given input.
        return LayoutListPrint(in, Ledger(), Totals());
    }
};

TEST_F(ListPrintTest, PlainListWithTitleDateCaptionsRecordsAndTotals) {
    Add(Ledger(), {{"氏名", "山田"}, {"売上", "1234567"}, {"入金額2", "1000"}});
    Add(Ledger(), {{"氏名", "佐藤"}, {"売上", "500"}});
    // The totals row fills the 入金額2 column from the totals table's 入金額 field and 売上 from its 売上
    // field.
    Add(Totals(), {{"売上日", "平成１４年１２月"}, {"売上", "99999"}, {"入金額", "3000"}});
    ListPrintInput in = Input({"氏名", "売上", "入金額2"},
                              {{"氏名", 6}, {"売上", 8}, {"入金額2", 8}}, FrameStyle::None);
    // Leading 1 gives the first blank line; the title, its rule and the blank after them print at
    // title_size 12.
    in.numbers = {5, 1, 0, 3, 10};
    in.settings.separators = true;
    in.widths.purpose = sj("台帳");
    in.widths.title_end = 30;
    in.widths.title_size = 12;

    const ListPrintout out = Layout(in);
    ASSERT_EQ(out.pages.size(), 1u);
    // The title ends at column 30; its rule starts two cells earlier and is
    // two cells longer.
    ExpectLines(out.pages[0], 0,
                {
                    {ListLineKind::Blank, ""},
                    {ListLineKind::Date, "   平成14年12月05日", 10},
                    {ListLineKind::Title, "      台帳(平成１４年１２月度)", 12},
                    {ListLineKind::TitleRule, "    ─────────────", 12},
                    {ListLineKind::Blank, "", 12},
                    {ListLineKind::Caption, "氏名  売上    入金額2 "},
                    // 1,234,567 is wider than its cell: stars, never a cut amount.
                    {ListLineKind::Record, "山田  ********  1,000 "},
                    {ListLineKind::Record, "佐藤  " + std::string("    500 ") + "        "},
                    {ListLineKind::Totals, "合計  " + std::string(" 99,999 ") + "  3,000 "},
                });
    // Index 6 is the first record: blank, date, title, rule, blank and caption come before it.
    const ListLine& first = out.pages[0].lines[6];
    ASSERT_EQ(first.cells.size(), 3u);
    // 売上 starts at column 6 because 氏名 is 6 cells wide.
    EXPECT_EQ(first.cells[1].column, 6);
    EXPECT_EQ(first.cells[1].width, 8);
    // The starred cell is flagged as overflowing; number cells are right aligned, 氏名 is not.
    EXPECT_TRUE(first.cells[1].overflow);
    EXPECT_TRUE(first.cells[2].right_aligned);
    EXPECT_FALSE(first.cells[0].right_aligned);
    EXPECT_EQ(first.cells[2].item, sj("入金額2"));
}

// The date, the month of the title and every date printed read in 令和 from
// 2019-05-01, in columns of the same width.
TEST_F(ListPrintTest, DatesOfTheNewEraPrintInReiwa) {
    // 平成３８年 is 2026, after 2019-05-01, so it prints as 令和０８年, still eleven full-width characters
    // filling the 22-cell column.
    Add(Ledger(), {{"氏名", "山田"}, {"売上日", "平成３８年１２月０５日"}});
    Add(Totals(), {{"売上日", "平成３８年１２月"}});
    ListPrintInput in = Input({"氏名", "売上日"}, {{"氏名", 6}, {"売上日", 22}}, FrameStyle::None);
    in.numbers = {5, 1, 0, 3, 10};
    in.widths.purpose = sj("台帳");
    in.widths.title_end = 30;
    in.tab_label = sj("平成３８年１２月");
    // Today, 2026-12-12, puts 令和08年 in the date line.
    in.today = {2026, 12, 12};
    const ListPrintout out = Layout(in);
    ASSERT_EQ(out.pages.size(), 1u);
    const auto& lines = out.pages[0].lines;
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(Cp932ToUtf8(lines[1].text), "   令和08年12月12日");
    EXPECT_EQ(Cp932ToUtf8(lines[2].text), "      台帳(令和０８年１２月度)");
    EXPECT_EQ(Cp932ToUtf8(lines[6].text), "山田  令和０８年１２月０５日");
}

TEST_F(ListPrintTest, FramedListBreaksPagesAndClosesOnlyTheLastFrame) {
    Add(Ledger(), {{"氏名", "山田"}, {"売上", "1000"}, {"住所", "東京都千代田区"}});
    Add(Ledger(), {{"氏名", "佐藤"}, {"売上", "20"}, {"住所", "大阪府"}});
    Add(Ledger(), {{"氏名", "鈴木"}, {"売上", "3"}, {"住所", "京都"}});
    Add(Totals(), {{"売上日", "平成１４年１２月"}, {"売上", "1023"}});
    // Widths of the first line go up to even numbers (氏名 5 → 6, 売上 7 → 8);
    // 住所 after the line break keeps its 9. Three records a page print as two.
    ListPrintInput in =
        Input({"余白1", "氏名", "売上", "改行", "余白2", "住所"},
              {{"余白1", 2}, {"氏名", 5}, {"売上", 7}, {"余白2", 2}, {"住所", 9}}, FrameStyle::All);
    // Page size 3 holds two records, so the third starts a second page with its own title and
    // captions.
    in.numbers = {3, 0, 1, 0, 0};
    const ListPrintout out = Layout(in);
    ASSERT_EQ(out.pages.size(), 2u);

    // Spacer lines still draw the bars: two cells of margin, then cells of 6 and 8.
    const std::string spacer = "  │      │        │";
    // Each ─ takes two cells: three for 氏名's 6, four for 売上's 8.
    const std::string row_rule = "  ├───┼────┤";
    const auto record = [&](const char* line1, const char* line2) {
        return std::vector<Expected>{
            {ListLineKind::RowRule, row_rule}, {ListLineKind::Record, line1},
            {ListLineKind::Spacer, spacer},    {ListLineKind::Spacer, spacer},
            {ListLineKind::Record, line2},     {ListLineKind::Spacer, spacer}};
    };
    const std::vector<Expected> head = {
        {ListLineKind::TopRule, "  ┌───┬────┐"},  {ListLineKind::Caption, "  │氏名  │売上    │"},
        {ListLineKind::Spacer, spacer},           {ListLineKind::Spacer, spacer},
        {ListLineKind::Caption, "  │住所     │"}, {ListLineKind::Spacer, spacer}};
    const Expected bottom{ListLineKind::BottomRule, "  └───┴────┘"};

    std::vector<Expected> page1 = head;
    // 東京都千代田区 is cut to 東京都千, eight cells, plus a blank that fills 住所's nine.
    for (const auto& part : {record("  │山田  │   1000 │", "  │東京都千 │"),
                             record("  │佐藤  │     20 │", "  │大阪府   │")})
        page1.insert(page1.end(), part.begin(), part.end());
    // A page that ends because it is full has no bottom rule.
    ExpectLines(out.pages[0], FirstOf(out.pages[0], ListLineKind::TopRule), page1);

    std::vector<Expected> page2 = head;
    for (const auto& part : {record("  │鈴木  │      3 │", "  │京都     │")})
        page2.insert(page2.end(), part.begin(), part.end());
    // The totals row keeps a record's shape: 合計 under 氏名, 1023 under 売上 without separators, and an
    // empty 住所 line.
    std::vector<Expected> totals = record("  │合計  │   1023 │", "  │         │");
    // Only its two text lines change kind; the row rule and spacers stay as they are in a record.
    totals[1].kind = totals[4].kind = ListLineKind::Totals;
    page2.insert(page2.end(), totals.begin(), totals.end());
    page2.push_back(bottom);
    ExpectLines(out.pages[1], FirstOf(out.pages[1], ListLineKind::TopRule), page2);

    // Every page carries the title before its frame: no leading lines, the
    // title at the left edge (its end column 0), its rule, a blank line and
    // one line for 各行.
    for (const ListPage& page : out.pages)
        ExpectLines(ListPage{{page.lines.begin(), page.lines.begin() + 4}}, 0,
                    {{ListLineKind::Title, "(平成１４年１２月度)"},
                     {ListLineKind::TitleRule, "───────────"},
                     {ListLineKind::Blank, ""},
                     {ListLineKind::Blank, ""}});

    // Rows only: every page ends with the plain rule, the full one too.
    in.settings.frame = FrameStyle::Rows;
    const ListPrintout rows = Layout(in);
    ASSERT_EQ(rows.pages.size(), 2u);
    for (const ListPage& page : rows.pages) {
        ASSERT_FALSE(page.lines.empty());
        EXPECT_EQ(page.lines.back().kind, ListLineKind::BottomRule);
        // The plain rule keeps the two-cell margin and draws 14 cells, the rounded 6 plus 8.
        EXPECT_EQ(U(page.lines.back().text), "  ───────");
    }
}

TEST_F(ListPrintTest, RowStyleRulesWithoutJunctionsAndOnePageForAPageSizeOfOne) {
    for (const char* name : {"一", "二", "三", "四", "五", "六"})
        Add(Ledger(), {{"氏名", name}, {"売上", "1"}});
    ListPrintInput in = Input({"氏名", "売上"}, {{"氏名", 5}, {"売上", 7}}, FrameStyle::Rows);
    // Page size 1, like 0, means no page breaks, so all six rows share one page.
    in.numbers = {1, 0, 1, 0, 0};
    // Without a totals row, the bottom rule follows the last record's spacer.
    in.totals_row = false;
    const ListPrintout out = Layout(in);
    ASSERT_EQ(out.pages.size(), 1u);
    const ListPage& page = out.pages[0];
    const std::string rule = "───────";
    std::vector<Expected> expected = {{ListLineKind::TopRule, rule},
                                      {ListLineKind::Caption, "氏名  売上    "},
                                      {ListLineKind::Spacer, ""}};
    for (const char* name : {"一", "二", "三", "四", "五", "六"}) {
        expected.push_back({ListLineKind::RowRule, rule});
        // Widths 5 and 7 went up to 6 and 8: the name and four blanks, then 1 right aligned in
        // eight cells.
        expected.push_back({ListLineKind::Record, std::string(name) + "    " + "      1 "});
        expected.push_back({ListLineKind::Spacer, ""});
    }
    expected.push_back({ListLineKind::BottomRule, rule});
    ExpectLines(page, FirstOf(page, ListLineKind::TopRule), expected);
}

TEST_F(ListPrintTest, PageSizesGiveOneRecordLessAPage) {
    for (int i = 0; i < 9; ++i)
        Add(Ledger(), {{"氏名", "山田"}});
    struct Case {
        int per_page;
        std::vector<int> records;  // per page
    };
    // A page size of n holds n - 1 records; 0 and 1 mean no breaks, and a size above the count
    // gives one page.
    const Case cases[] = {{5, {4, 4, 1}}, {2, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
                          {1, {9}},       {0, {9}},
                          {10, {9}},      {9, {8, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.per_page);
        ListPrintInput in = Input({"氏名"}, {{"氏名", 4}}, FrameStyle::None);
        in.numbers.per_page = c.per_page;
        const ListPrintout out = Layout(in);
        std::vector<int> records;
        for (const ListPage& page : out.pages)
            records.push_back(static_cast<int>(
                std::count_if(page.lines.begin(), page.lines.end(),
                              [](const ListLine& l) { return l.kind == ListLineKind::Record; })));
        EXPECT_EQ(records, c.records);
        // The totals row ends the last page only.
        EXPECT_EQ(FirstOf(out.pages.back(), ListLineKind::Totals) + 1,
                  out.pages.back().lines.size());
    }
}

TEST_F(ListPrintTest, OddWidthsRoundUpOnlyInTheFramedFirstLine) {
    Add(Ledger(), {{"氏名", "山田"}});
    struct Case {
        FrameStyle frame;
        int first;
        int later;
    };
    // Only framed styles round the odd first-line width up; the width after 改行 stays 151 in every
    // style.
    for (const Case& c : {Case{FrameStyle::None, 151, 151}, Case{FrameStyle::Rows, 152, 151},
                          Case{FrameStyle::All, 152, 151}}) {
        ListPrintInput in =
            Input({"氏名", "改行", "住所"}, {{"氏名", 151}, {"住所", 151}}, c.frame);
        const ListPrintout out = Layout(in);
        const ListPage& page = out.pages[0];
        const size_t caption = FirstOf(page, ListLineKind::Caption);
        EXPECT_EQ(page.lines[caption].cells.at(0).width, c.first);
        // The next line with cells after the caption is the second caption line, the one holding
        // 住所.
        const auto second = std::find_if(page.lines.begin() + caption + 1, page.lines.end(),
                                         [](const ListLine& l) { return !l.cells.empty(); });
        ASSERT_NE(second, page.lines.end());
        EXPECT_EQ(second->cells.at(0).width, c.later);
        if (c.frame != FrameStyle::None) {
            // Sizes count CP932 bytes: 76 two-byte ─ glyphs make 152, and All adds ┌ and ┐, two
            // bytes each.
            EXPECT_EQ(page.lines[FirstOf(page, ListLineKind::TopRule)].text.size(),
                      c.frame == FrameStyle::All ? 152u + 4u : 152u);
        }
    }
}

TEST_F(ListPrintTest, SumsAndTheTotalsRowsBlankCells) {
    Add(Ledger(), {{"売上日", "平成１４年１２月０５日"},
                   {"氏名", "山田"},
                   {"お預り", "100"},
                   {"入金額1", "200"},
                   {"入金額2", "300"},
                   {"部品代合計", "1000"},
                   {"作業工賃合計", "2000"},
                   {"消費税", "150"},
                   {"諸費用1", "7"}});
    Add(Totals(), {{"売上日", "平成１４年１２月"}, {"入金額", "5000"}});
    ListPrintInput in =
        Input({"合計入金額", "総合計", "お預り", "入金額1", "諸費用1", "売上日", "氏名"},
              {{"合計入金額", 8},
               {"総合計", 8},
               {"お預り", 6},
               {"入金額1", 6},
               {"諸費用1", 6},
               {"売上日", 4},
               {"氏名", 8}},
              FrameStyle::None);
    const ListPrintout out = Layout(in);
    // 600 is お預り 100 + 入金額1 200 + 入金額2 300; 3150 is 部品代合計 1000 + 作業工賃合計 2000 + 消費税 150, leaving
    // 諸費用1 out; 売上日 is cut to four cells, 平成.
    EXPECT_EQ(TextsOf(out, ListLineKind::Record),
              std::vector<std::string>{"    600    3150   100   200     7 平成山田    "});
    // Items without a totals field print blank, as do お預り and 入金額1.
    EXPECT_EQ(TextsOf(out, ListLineKind::Totals),
              std::vector<std::string>{std::string(38, ' ') + "　合計　"});
}

TEST_F(ListPrintTest, AnEmptyViewPrintsNoRecordRowAndBalanceOnlyNoTotals) {
    Add(Totals(), {{"売上日", "平成１４年１２月"}, {"売上", "0"}});
    ListPrintInput in = Input({"氏名", "売上"}, {{"氏名", 4}, {"売上", 4}}, FrameStyle::All);
    // With no records the caption leads straight to the row rule and the totals row, which still
    // shows the totals table's 売上 of 0.
    ListPrintout out = Layout(in);
    ASSERT_EQ(out.pages.size(), 1u);
    const ListPage& page = out.pages[0];
    ExpectLines(page, FirstOf(page, ListLineKind::TopRule),
                {{ListLineKind::TopRule, "┌──┬──┐"},
                 {ListLineKind::Caption, "│氏名│売上│"},
                 {ListLineKind::RowRule, "├──┼──┤"},
                 {ListLineKind::Totals, "│合計│  0 │"},
                 {ListLineKind::BottomRule, "└──┴──┘"}});

    // Without the totals row, the caption closes straight into the bottom rule.
    in.totals_row = false;
    out = Layout(in);
    ExpectLines(out.pages[0], FirstOf(out.pages[0], ListLineKind::TopRule),
                {{ListLineKind::TopRule, "┌──┬──┐"},
                 {ListLineKind::Caption, "│氏名│売上│"},
                 {ListLineKind::BottomRule, "└──┴──┘"}});
}

TEST_F(ListPrintTest, LeadingMarginsGetNoJunctionAndMarginsInsideGetTheirOwn) {
    std::vector<ListColumn> columns = {{sj("余白1"), ItemKind::Margin, 2},
                                       {sj("氏名"), ItemKind::Data, 4},
                                       {sj("余白2"), ItemKind::Margin, 1},
                                       {sj("余白3"), ItemKind::Margin, 2},
                                       {sj("売上"), ItemKind::Data, 2}};
    // BuildFrameLines takes the columns by reference and widens odd widths to even in place.
    const FrameLines f = BuildFrameLines(columns);
    // The leading 余白1 prints as two blanks before ┌; margins inside the frame get ┬ junctions with
    // blanks between instead of ─.
    EXPECT_EQ(U(f.top), "  ┌──┬  ┬  ┬─┐");
    EXPECT_EQ(U(f.row), "  ├──┤  │  ├─┤");
    EXPECT_EQ(U(f.spacer), "  │    │  │  │  │");
    EXPECT_EQ(U(f.bottom), "  └──┴  ┴  ┴─┘");
    EXPECT_EQ(U(f.plain), "  ──    ─");
    EXPECT_EQ(columns[2].width, 2);  // 1 went up to 2

    // A list of margins alone closes with a plain side.
    std::vector<ListColumn> margins = {{sj("余白1"), ItemKind::Margin, 2},
                                       {sj("余白2"), ItemKind::Margin, 2}};
    EXPECT_EQ(U(BuildFrameLines(margins).top), "  ┌  ┐");
}

class ListPrintCommandTest : public ListPrintTest {
  protected:
    ListPrintCommandTest() {
        // The settings print 売上日 then 氏名 with no leading or after-row lines; both leave the
        // not-printed list so each item sits in one list.
        ListPrintSettings s;
        s.printed = {sj("売上日"), sj("氏名")};
        std::erase_if(s.not_printed, [&s](const std::string& item) {
            return item == s.printed[0] || item == s.printed[1];
        });
        s.leading = s.after_row = "0";
        s.Write(".");
        store::Table& widths = Widths();
        WidthGrid grid = ReadWidthGrid(widths);
        // The record lines below show 売上日 at 22 cells and 氏名 at 4, and the titles show the purpose
        // 台帳.
        grid.values[0] = "22";
        grid.values[4] = "4";
        grid.values[75] = sj("台帳");
        grid.values[76] = "0";
        PostWidthGrid(widths, grid);
        for (const auto& [date, name] : {std::pair{"平成１４年１０月１５日", "山田"},
                                         {"平成１４年１０月２５日", "山田"},
                                         {"平成１４年１１月０３日", "山田"},
                                         {"平成１４年１２月０１日", "山田"},
                                         {"平成１４年１２月０２日", "佐藤"}})
            Add(Ledger(), {{"売上日", date}, {"氏名", name}});
        // The view is filtered to 山田 and sits on record 3; printing must hand both back unchanged.
        Ledger().SetFilter(sj("(氏名 = '山田')"));
        Ledger().SetFiltered(true);
        Ledger().SetRecNo(3);
    }

    store::Table& Widths() { return Db().Open(PrintWidthTable()); }

    // Tab 0 is the personal view; tabs 1 to 3 are months whose periods start on the 21st of the
    // month before.
    ListPrintView PersonalView(int settle_day) {
        ListPrintView view;
        view.ledger = &Ledger();
        view.totals = &Totals();
        view.tab_captions = {sj("個人モード"), sj("平成１４年１２月"), sj("平成１４年１１月"),
                             sj("平成１４年１０月")};
        view.tab_index = 0;
        view.tab_period_start = {"", sj("平成１４年１１月２１日"), sj("平成１４年１０月２１日"),
                                 sj("平成１４年０９月２１日")};
        // settle_day chooses between the tab's period start and the first of the month, as the
        // range cases show.
        view.settle_day = settle_day;
        view.totals_shown = false;
        return view;
    }

    // printer_ok is what the printer set-up callback returns; false cancels the print.
    std::optional<ListPrintout> Print(const ListPrintView& view, bool printer_ok = true) {
        return RunListPrint(".", view, Widths(), questions_, clock_,
                            [printer_ok] { return printer_ok; });
    }

    ScriptedQuestions questions_;
    // Today is 2002-12-10.
    FixedClock clock_{{2002, 12, 10}};
};

TEST_F(ListPrintCommandTest, PersonalModePrintsFromTheChosenMonthAndGivesTheFilterBack) {
    struct Case {
        int settle_day;
        std::vector<std::string> dates;
    };
    // Settle day 0 starts the range on the first of 11月; 20 starts it on the tab's 10月21日, which
    // takes in the 10月25日 record.
    const Case cases[] = {
        {0, {"平成１４年１１月０３日", "平成１４年１２月０１日"}},
        {20, {"平成１４年１０月２５日", "平成１４年１１月０３日", "平成１４年１２月０１日"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settle_day);
        // Answering 1 picks the second month offered, 平成１４年１１月.
        questions_.Then(std::optional<int>(1));
        const std::optional<ListPrintout> out = Print(PersonalView(c.settle_day));
        ASSERT_TRUE(out.has_value());
        std::vector<std::string> lines;
        for (const std::string& date : c.dates)
            lines.push_back(date + "山田");
        EXPECT_EQ(TextsOf(*out, ListLineKind::Record), lines);
        EXPECT_EQ(TextsOf(*out, ListLineKind::Title), std::vector<std::string>{"台帳(個人モード)"});
        // The personal view hides its totals, so no totals row prints.
        EXPECT_TRUE(TextsOf(*out, ListLineKind::Totals).empty());
        EXPECT_EQ(Ledger().Filter(), sj("(氏名 = '山田')"));
        EXPECT_EQ(Ledger().RecNo(), 3);
    }
    const auto& asked = questions_.AskedList().back();
    EXPECT_EQ(asked.kind, "print-range");
    const auto request = std::any_cast<PrintRangeRequest>(asked.request);
    // The range dialog lists the three month tabs, without 個人モード.
    EXPECT_EQ(request.items.size(), 3u);
    EXPECT_EQ(request.items[2], sj("平成１４年１０月"));
    EXPECT_EQ(request.label, sj("平成１４年１２月　から"));
    EXPECT_EQ(request.selected, 0);
}

TEST_F(ListPrintCommandTest, TheRangeJoinsAGroupsNamesAndTheBalanceClause) {
    // A name group's view under 残金のみ: the range applies to the whole of it.
    Add(Ledger(), {{"売上日", "平成１４年１１月０９日"}, {"氏名", "佐藤"}, {"残金合計", "5"}});
    Add(Ledger(), {{"売上日", "平成１４年１０月０９日"}, {"氏名", "佐藤"}, {"残金合計", "5"}});
    const std::string filter = sj("(氏名 = '山田')or  (氏名 = '佐藤')and (残金合計 <> 0)");
    Ledger().SetFilter(filter);
    questions_.Then(std::optional<int>(1));
    const std::optional<ListPrintout> out = Print(PersonalView(0));
    ASSERT_TRUE(out.has_value());
    // 山田's records drop out as well, since they hold no nonzero 残金合計, so the balance clause binds
    // both names.
    EXPECT_EQ(TextsOf(*out, ListLineKind::Record),
              std::vector<std::string>{"平成１４年１１月０９日佐藤"});
    EXPECT_EQ(Ledger().Filter(), filter);
}

TEST_F(ListPrintCommandTest, CancelledOrRefusedPrintsNothingAndChangesNothing) {
    // The range dialog closed without OK, or with no month chosen.
    questions_.Then(std::optional<int>()).Then(std::optional<int>(-1)).Then(Answer::Ok);
    EXPECT_FALSE(Print(PersonalView(0)).has_value());
    EXPECT_FALSE(Print(PersonalView(0)).has_value());
    EXPECT_EQ(questions_.Messages(),
              std::vector<std::string>{"印刷範囲の月を一覧から選んでください。"});
    // The printer set-up cancelled: not even the range is asked.
    EXPECT_FALSE(Print(PersonalView(0), false).has_value());
    // Two range dialogs and one message; a refused printer adds no question.
    EXPECT_EQ(questions_.AskedList().size(), 3u);
    EXPECT_EQ(Ledger().Filter(), sj("(氏名 = '山田')"));
    EXPECT_EQ(Ledger().RecNo(), 3);

    // Nothing chosen to print: said before the printer is asked for.
    ListPrintSettings s;
    s.Read(".");
    // Every printed item moves to the not-printed list, leaving nothing to print.
    s.not_printed.insert(s.not_printed.end(), s.printed.begin(), s.printed.end());
    s.printed.clear();
    s.Write(".");
    questions_.Then(Answer::Ok);
    bool asked_printer = false;
    EXPECT_FALSE(RunListPrint(".", PersonalView(0), Widths(), questions_, clock_, [&] {
                     asked_printer = true;
                     return true;
                 }).has_value());
    // The check for items comes before the printer callback, which is never called.
    EXPECT_FALSE(asked_printer);
    EXPECT_EQ(questions_.Messages().back(),
              "出力する項目がありません。\r一覧印刷設定で出力する項目を選んでください。");
}

TEST_F(ListPrintCommandTest, MonthTabPrintsTheViewWithItsTotals) {
    Add(Totals(), {{"売上日", "平成１４年１２月"}});
    ListPrintView view = PersonalView(0);
    // A month tab prints the filtered view as it stands: no range is asked, and all four 山田
    // records print.
    view.tab_index = 1;
    view.totals_shown = true;
    const std::optional<ListPrintout> out = Print(view);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(TextsOf(*out, ListLineKind::Title),
              std::vector<std::string>{"台帳(平成１４年１２月度)"});
    EXPECT_EQ(TextsOf(*out, ListLineKind::Record).size(), 4u);
    EXPECT_EQ(TextsOf(*out, ListLineKind::Totals),
              std::vector<std::string>{std::string(22, ' ') + "合計"});
    EXPECT_TRUE(questions_.AskedList().empty());
    // Balance only leaves the totals row out.
    view.balance_only = true;
    EXPECT_TRUE(TextsOf(*Print(view), ListLineKind::Totals).empty());
}

}  // namespace
}  // namespace ravelto::print
