// The restore's question: what the file holds and what it says for each kind
// of file.

#include "core/exchange/restore_comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exchange/ledger_backup.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {
namespace {

// Fields go in the struct's order: record count, month count, then the first and last month labels
// converted to CP932.
LedgerFigures Figures(int records, int months, const char* first, const char* last) {
    return {records, months, sj(first), sj(last)};
}

// A backup row of 63 comma-separated fields, date in field 0 and name in field 4, others empty,
// ended by CRLF.
std::string Row(const char* date, const char* name) {
    std::vector<std::string> values(63);
    values[0] = sj(date);
    values[4] = sj(name);
    std::string row;
    for (size_t i = 0; i < values.size(); ++i)
        row += (i ? "," : "") + values[i];
    return row + "\r\n";
}

TEST(RestoreComparisonTest, TheFileIsCountedAsTheRestoreWouldReadIt) {
    const std::string header = LedgerBackupHeader() + "\r\n";
    // The totals section follows the rows after an empty line, and its rows are not counted as
    // records.
    const std::string totals = "\r\n" + TotalsBackupHeader() + "\r\n";
    struct Case {
        const char* why;
        std::string bytes;
        int records;
        int months;
        bool headed;
    } cases[] = {
        {"a backup",
         header + Row("平成１４年１１月０３日", "a") + Row("平成１４年１２月", "b") +
             Row("平成１４年１２月０５日", "c") + totals,
         3, 2, true},
        {"an empty ledger", header + totals, 0, 0, true},
        {"a last row without its line end is not stored",
         header + Row("平成１４年１１月０３日", "a") + sj("平成１４年１２月０１日,x"), 1, 1, true},
        {"no header line: rows, but no months", Row("平成１４年１１月０３日", "a").substr(1), 1, 0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const BackupFigures f = FiguresOfBackup(c.bytes);
        EXPECT_EQ(f.figures.records, c.records);
        EXPECT_EQ(f.figures.months, c.months);
        EXPECT_EQ(f.headed, c.headed);
    }
    const BackupFigures f = FiguresOfBackup(cases[0].bytes);
    // First and last come from the row dates, a bare month label counting like a dated one.
    EXPECT_EQ(Cp932ToUtf8(f.figures.first_month), "平成１４年１１月");
    EXPECT_EQ(Cp932ToUtf8(f.figures.last_month), "平成１４年１２月");
}

TEST(RestoreComparisonTest, EachKindOfFileIsSaidInWords) {
    // The current ledger in every case but the empty one: 187 records over four months.
    const LedgerFigures now = Figures(187, 4, "平成１４年０９月", "平成１４年１２月");
    struct Case {
        const char* why;
        RestoreSides sides;
        const char* text;
    } cases[] = {
        {"a full backup as large",
         {now, "", {now, true}, "", sj("入金平成14年12月20日"), false},
         "現在の台帳（187件、平成14年09月～12月）はすべて置き換えられます。\r"
         "リストアしてよろしいですか？"},
        {"a period backup named so",
         {now,
          "",
          {Figures(107, 2, "平成１４年１１月", "平成１４年１２月"), true},
          "",
          sj("入金平成１４年１１月～平成１４年１２月"),
          false},
         "このファイルは期間を限ったバックアップです（平成14年11月～12月）。\r"
         "ファイルの件数（107件）は現在の台帳（187件）より少なくなっています。\r"
         "ファイルの月数（2か月）は現在の台帳（4か月）より少なくなっています。\r"
         "現在の台帳（187件、平成14年09月～12月）はすべて置き換えられます。\r"
         "リストアしてよろしいですか？"},
        {"a period backup its months show",
         {now,
          "",
          {Figures(200, 2, "平成１４年１１月", "平成１４年１２月"), true},
          "",
          sj("入金"),
          false},
         "このファイルは期間を限ったバックアップです（平成14年11月～12月）。\r"
         "ファイルの月数（2か月）は現在の台帳（4か月）より少なくなっています。\r"
         "現在の台帳（187件、平成14年09月～12月）はすべて置き換えられます。\r"
         "リストアしてよろしいですか？"},
        {"an older, smaller full backup across the year",
         {now,
          "",
          {Figures(90, 4, "平成１４年０３月", "平成１５年０１月"), true},
          "",
          sj("入金"),
          false},
         "ファイルの件数（90件）は現在の台帳（187件）より少なくなっています。\r"
         "現在の台帳（187件、平成14年09月～12月）はすべて置き換えられます。\r"
         "リストアしてよろしいですか？"},
        {"a file without a header line",
         {now, "", {Figures(5, 0, "", ""), false}, "", sj("foreign"), false},
         "ファイルの件数（5件）は現在の台帳（187件）より少なくなっています。\r"
         "現在の台帳（187件、平成14年09月～12月）はすべて置き換えられます。\r"
         "リストアしてよろしいですか？"},
        {"an empty ledger",
         {Figures(0, 0, "", ""),
          "",
          {Figures(10, 1, "平成１４年１２月", "平成１４年１２月"), true},
          "",
          sj("入金"),
          false},
         "リストアしてよろしいですか？"},
        {"an appending restore",
         {now,
          "",
          {Figures(12, 1, "平成１４年１２月", "平成１４年１２月"), true},
          "",
          sj("入金分割"),
          true},
         "分割ファイルのため、現在の台帳（187件）にファイルの12件（平成14年12月）とその月の集計が"
         "追加されます。\r"
         "台帳の記録は消えません。\r"
         "リストアしてよろしいですか？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Cp932ToUtf8(RestoreQuestion(c.sides).text), c.text);
    }
    // The command-line tool says the same without the question.
    EXPECT_EQ(Cp932ToUtf8(RestoreQuestion(cases[0].sides, false).text),
              "現在の台帳（187件、平成14年09月～12月）はすべて置き換えられます。");
}

TEST(RestoreComparisonTest, BothSidesStandInColumnsOfTheirOwn) {
    RestoreSides sides{Figures(187, 4, "平成１４年０９月", "平成１４年１２月"),
                       "2002/12/20 10:15",
                       {Figures(90, 4, "平成１４年０３月", "平成１５年０１月"), true},
                       "2002/12/19 18:00",
                       sj("入金"),
                       false};
    // Each row is a label, then the current ledger, then the file.
    const TableQuestionRequest q = RestoreQuestion(sides);
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : q.rows) {
        rows.emplace_back();
        for (const auto& cell : row)
            rows.back().push_back(Cp932ToUtf8(cell));
    }
    EXPECT_EQ(rows,
              (std::vector<std::vector<std::string>>{
                  {"件数", "187件", "90件"},
                  {"月", "平成14年09月～12月（4か月）", "平成14年03月～平成15年01月（4か月）"},
                  {"最新の月", "平成14年12月", "平成15年01月"},
                  {"日付", "2002/12/20 10:15", "2002/12/19 18:00"},
              }));
    // Without a table dialog the columns line up by their widths.
    const std::string plain = Cp932ToUtf8(TableQuestionText(q));
    // Cut before the second \r: the header line, whose first cell is blank, and the count row.
    EXPECT_EQ(plain.substr(0, plain.find("\r", plain.find("\r") + 1)),
              "          現在の台帳                   リストアするファイル\r"
              "件数      187件                        90件");
}

}  // namespace
}  // namespace ravelto::exchange
