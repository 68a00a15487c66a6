/*
 * Tests restoring a ledger backup CSV into the ledger and totals tables: computing 項番 keys from
 * the settlement day, replacing or appending, dropping unstorable rows with their line numbers,
 * and refusing whole files with a RestoreError that leaves both tables unchanged. Cancellation is
 * covered through the column question and the progress callback, along with ReadRestoreFile's
 * line-length limit. LedgerRestoreTest builds on LedgerFormTest with a fixed date and uses
 * Snapshot, a backup written to bytes, as the measure of "unchanged". The later groups drive the
 * window's restore click through scripted questions, exercise the column-list moves, and check
 * that backup, restore and backup again give identical bytes.
 */
#include "core/exchange/ledger_restore.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/exchange/ledger_backup.h"
#include "core/exchange/restore_columns.h"
#include "core/ledger/ledger_generator.h"
#include "core/ledger/list_moves.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_form_test.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::exchange {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::Workspace;
using Set = std::vector<std::pair<const char*, std::string>>;

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // Written in binary mode so the CRLF endings and raw CP932 bytes reach the file exactly as
    // given.
    std::ofstream(file, std::ios::binary) << bytes;
}

// A table's view as the test found it, given back at the end of a scope.
class ViewKept {
  public:
    // Captures order, filter and filtered flag now. The destructor sets them back, so helpers that
    // reorder or unfilter leave the fixture's view as it was.
    explicit ViewKept(store::Table& table)
        : table_(table),
          order_(table.Order()),
          filter_(table.Filter()),
          filtered_(table.Filtered()) {}
    ~ViewKept() {
        table_.SetOrder(order_);
        table_.SetFilter(filter_);
        table_.SetFiltered(filtered_);
    }

  private:
    // A reference: the table must outlive the ViewKept.
    store::Table& table_;
    std::string order_, filter_;
    bool filtered_;
};

// One field of every record, in the order records were added, as UTF-8.
std::vector<std::string> Column(store::Table& table, const char* field) {
    const ViewKept kept(table);
    // No order and no filter, so positions 1..RecordCount follow insertion order.
    table.SetOrder("");
    table.SetFiltered(false);
    std::vector<std::string> values;
    for (int n = 1; n <= table.RecordCount(); ++n)
        values.push_back(Cp932ToUtf8Lenient(table.ReadAt(n).Text(sj(field))));
    return values;
}

class LedgerRestoreTest : public testing::LedgerFormTest {
  protected:
    // The restore computes keys with this fixed date through options_.clock.
    LedgerRestoreTest() : LedgerFormTest({2002, 12, 5}) { options_.clock = &clock_; }

    // A ledger to be replaced: two records and a month.
    void Existing() {
        Add(ledger_, {{"売上日", sj("平成１４年１１月０１日")}, {"氏名", sj("前からの客")}});
        Add(ledger_, {{"売上日", sj("平成１４年１１月０２日")}, {"氏名", sj("もう一人")}});
        Add(totals_, {{"売上日", sj("平成１４年１１月")}, {"売上", "500"}});
    }

    // Both tables as a backup writes them: what "unchanged" is compared by.
    std::string Snapshot() {
        const fs::path file = Workspace::StartDir() / "snapshot.CSV";
        const ViewKept ledger_kept(ledger_), totals_kept(totals_);
        // An empty order makes the snapshot's bytes independent of whatever sort the view had.
        ledger_.SetOrder("");
        WriteBackup(ledger_, totals_, file, false, &db_);
        return ReadFileBytes(file);
    }

    RestoreResult Restore(const std::string& bytes) {
        return RestoreBackup(bytes, db_, ledger_, totals_, options_);
    }

    RestoreOptions options_;
};

// A backup file: the ledger rows (values in header order) and the totals rows.
std::string Backup(const std::vector<std::string>& ledger_rows,
                   const std::vector<std::string>& totals_rows) {
    std::string bytes = LedgerBackupHeader() + "\r\n";
    for (const std::string& row : ledger_rows)
        bytes += row + "\r\n";
    bytes += "\r\n" + TotalsBackupHeader() + "\r\n";
    for (const std::string& row : totals_rows)
        bytes += row + "\r\n";
    return bytes;
}

// A ledger row of the backup's 63 columns: 売上日, 氏名 and the rest empty
// unless given by column (0-based).
std::string LedgerRow(const std::string& date, const std::string& name,
                      std::vector<std::pair<int, std::string>> more = {}) {
    // 63 values joined by 62 commas. A value that itself contains a comma adds a column, which is
    // how the dropped-row test makes a 64-value row.
    std::vector<std::string> values(63);
    values[0] = date;
    values[4] = name;
    for (const auto& [column, value] : more)
        values[static_cast<size_t>(column)] = value;
    std::string row;
    for (size_t i = 0; i < values.size(); ++i)
        row += (i > 0 ? "," : "") + values[i];
    return row;
}

TEST_F(LedgerRestoreTest, ABackupReplacesBothTablesAndItsKeysAreComputed) {
    Existing();
    const std::string bytes =
        Backup({LedgerRow(sj("平成１４年１２月０５日"), sj("山田"), {{15, "-1500"}, {62, "True"}}),
                LedgerRow(sj("平成１４年１２月"), sj("佐藤"), {{62, "False"}}),
                LedgerRow(sj("昭和６４年０１月０７日"), "")},
               {sj("平成１４年１２月,0,0,0,0,-1500,-1500,0,0,0,0,0,0")});
    // The settlement day reaches the restore only through the options.
    options_.settle_day = 20;
    const RestoreResult result = Restore(bytes);
    // The two existing records and the existing month are gone: the restore replaces, and the
    // counts are exactly the file's rows.
    EXPECT_EQ(result.ledger_rows, 3);
    EXPECT_EQ(result.totals_rows, 1);
    EXPECT_TRUE(result.dropped.empty());

    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田", "佐藤", ""}));
    EXPECT_EQ(Column(ledger_, "売上"), (std::vector<std::string>{"-1500", "", ""}));
    EXPECT_EQ(Column(ledger_, "合計請求不含"), (std::vector<std::string>{"True", "False", ""}));
    // A month label under settlement day 20 sorts before the dated records of
    // its period: the 20th of the month before.
    EXPECT_EQ(Column(ledger_, "項番"),
              (std::vector<std::string>{"20021205", "20021120", "19890107"}));
    EXPECT_EQ(Column(totals_, "売上日"), (std::vector<std::string>{"平成１４年１２月"}));
}

TEST_F(LedgerRestoreTest, ASplitFileIsAddedToWhatIsThere) {
    Existing();
    // In append mode the existing rows stay first and the file's rows follow.
    options_.append = true;
    Restore(Backup({LedgerRow(sj("平成１４年１２月０５日"), sj("山田"))},
                   {sj("平成１４年１２月,0,0,0,0,0,0,0,0,0,0,0,0")}));
    EXPECT_EQ(Column(ledger_, "氏名"),
              (std::vector<std::string>{"前からの客", "もう一人", "山田"}));
    EXPECT_EQ(Column(totals_, "売上日"),
              (std::vector<std::string>{"平成１４年１１月", "平成１４年１２月"}));
}

TEST_F(LedgerRestoreTest, RowsThatCannotBeStoredAreDroppedAndListedByLine) {
    Existing();
    const std::string date = sj("平成１４年１２月０５日");
    // Line 1 the header; the rows are lines 2 to 7.
    std::string bytes =
        Backup({LedgerRow(date, sj("山田")),
                // A comma inside 住所 shifts the row: one value too many.
                LedgerRow(date, sj("佐藤"), {{9, sj("東京都,港区")}}),
                LedgerRow(date, sj("鈴木"), {{15, sj("千円")}}),      // 売上 not a number
                LedgerRow(date, sj("高橋"), {{15, "2147483648"}}),    // beyond 32 bits
                LedgerRow(sj("明治００年０１月０１日"), sj("田中")),  // before the first era date
                LedgerRow(date, "\x81\x20")},                         // not Shift-JIS
               {sj("平成１４年１２月,0,0,0,0,0,0,0,0,0,0,0,0"), "", sj("平成１４年１１月,x")});
    const RestoreResult result = Restore(bytes);
    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田"}));
    // The empty line holds nothing; 入金… "x" is no number.
    EXPECT_EQ(Column(totals_, "売上日"), (std::vector<std::string>{"平成１４年１２月"}));
    std::vector<int> lines;
    for (const DroppedRow& row : result.dropped)
        lines.push_back(row.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 6, 7, 12}));
    EXPECT_NE(result.dropped[0].reason.find("64 個"), std::string::npos)
        << result.dropped[0].reason;
    EXPECT_NE(result.dropped[1].reason.find("売上"), std::string::npos) << result.dropped[1].reason;

    // The second argument limits how many dropped lines are spelled out: 3 and 4 are listed, 5 is
    // not, and the remaining 6 − 2 = 4 are counted as "ほか 4 行".
    const std::string message = Cp932ToUtf8(RestoreSummaryMessage(result, 2));
    EXPECT_NE(message.find("台帳 1 件、月の集計 1 件"), std::string::npos) << message;
    EXPECT_NE(message.find("次の 6 行は登録できませんでした"), std::string::npos) << message;
    EXPECT_NE(message.find("3行目："), std::string::npos) << message;
    EXPECT_EQ(message.find("5行目："), std::string::npos) << message;
    EXPECT_NE(message.find("ほか 4 行"), std::string::npos) << message;
}

TEST_F(LedgerRestoreTest, ALastRowWithoutItsLineEndIsNotStoredButListed) {
    // The file ends right after the second row, without its CRLF.
    std::string bytes = LedgerBackupHeader() + "\r\n" +
                        LedgerRow(sj("平成１４年１２月０５日"), sj("山田")) + "\r\n" +
                        LedgerRow(sj("平成１４年１２月０６日"), sj("佐藤"));
    const RestoreResult result = Restore(bytes);
    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田"}));
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0].line, 3);
}

TEST_F(LedgerRestoreTest, AnUnfitFileChangesNothingAndSaysWhere) {
    Existing();
    const std::string before = Snapshot();
    std::string many = LedgerBackupHeader();
    // The header's 63 names plus 138 more give the 201 columns the message reports.
    for (int i = 63; i < 201; ++i)
        many += sj(",氏名");
    struct Case {
        std::string bytes;
        const char* says;
    };
    const std::string utf8_header =
        "\xEF\xBB\xBF" + Cp932ToUtf8(LedgerBackupHeader()) + "\r\n" + "x,y\r\n";
    const std::vector<Case> cases = {
        {"", "空です"},
        {LedgerBackupHeader(), "1行目：見出しの行に改行がありません"},
        {many + "\r\n", "1行目：見出しの項目が 201 個あります"},
        {sj("売上日,氏名,おまけ\r\n"), "1行目：見出しの 3 列目「おまけ」"},
        {utf8_header, "UTF-8"},
        {LedgerBackupHeader() + "\r\n" + LedgerRow(sj("平成１４年１２月０５日"), sj("山田")) +
             "\r\n\r\n" + TotalsBackupHeader(),
         "4行目：集計の見出しの行に改行がありません"},
        {LedgerBackupHeader() + "\r\n\r\n" + sj("売上日,氏名\r\n"),
         "3行目：見出しの 2 列目「氏名」"},
        // Without a question to ask, a file without a header line is refused.
        {sj("平成１４年１２月０５日,山田\r\n"), "見出しの行がありません"},
    };
    // Every case must throw RestoreError naming where it failed and saying the ledger is
    // unchanged. The snapshot after each case must still match.
    for (const Case& c : cases) {
        try {
            Restore(c.bytes);
            ADD_FAILURE() << "restored: " << c.says;
        } catch (const RestoreError& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("台帳は変わっていません"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(Snapshot(), before) << c.says;
    }
}

TEST_F(LedgerRestoreTest, ALineLongerThanAnyBackupsIsRefusedByItsNumber) {
    Existing();
    const std::string before = Snapshot();
    const std::string row = LedgerRow(sj("平成１４年１２月０５日"), sj("山田"));
    // One byte over the limit.
    const std::string commas(kMaxRestoreLineBytes + 1, ',');
    struct Case {
        std::string bytes;
        const char* says;
    };
    // An overlong third line, an overlong fifth line after the totals header, and two overlong
    // first lines without any line end.
    const std::vector<Case> cases = {
        {LedgerBackupHeader() + "\r\n" + row + "\r\n" + commas + "\r\n", "3行目：行が長すぎます"},
        {Backup({row}, {}) + commas + "\r\n", "5行目：行が長すぎます"},
        // One line without an end, a header's or a foreign file's.
        {std::string(kMaxRestoreLineBytes + 1, '\0'), "1行目：行が長すぎます"},
        {commas, "1行目：行が長すぎます"},
    };
    for (const Case& c : cases) {
        try {
            Restore(c.bytes);
            ADD_FAILURE() << "restored: " << c.says;
        } catch (const RestoreError& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("台帳は変わっていません"), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(Snapshot(), before) << c.says;
    }

    // The longest line is read: a row of too many values, listed with its count.
    const RestoreResult result =
        Restore(Backup({row, std::string(kMaxRestoreLineBytes - 2, ',')}, {}));
    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田"}));
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0].line, 3);
    EXPECT_NE(result.dropped[0].reason.find(std::to_string(kMaxRestoreLineBytes - 1) + " 個"),
              std::string::npos)
        << result.dropped[0].reason;
}

TEST(ReadRestoreFileTest, AFileIsReadOnlyAsFarAsItsFirstOverlongLine) {
    // Two gigabytes of zero bytes, one line: refused without being held.
    const fs::path zeros = Workspace::StartDir() / "zeros.CSV";
    // A file is created and then resized to 2 GiB (2 << 30 bytes) of zeros, with no line end
    // anywhere.
    std::ofstream(zeros, std::ios::binary).close();
    fs::resize_file(zeros, uintmax_t{2} << 30);
    try {
        ReadRestoreFile(zeros);
        ADD_FAILURE() << "read";
    } catch (const RestoreError& error) {
        EXPECT_NE(std::string(error.what()).find("1行目：行が長すぎます"), std::string::npos)
            << error.what();
    }
    fs::remove(zeros);

    // The line is counted across the pieces the file is read in.
    const fs::path file = Workspace::StartDir() / "long.CSV";
    const std::string fits = LedgerBackupHeader() + "\r\n" + std::string(kMaxRestoreLineBytes, 'x');
    WriteBytes(file, fits + "\n" + "y\n");
    EXPECT_EQ(ReadRestoreFile(file), fits + "\ny\n");
    WriteBytes(file, fits + "x\n");
    try {
        ReadRestoreFile(file);
        ADD_FAILURE() << "read";
    } catch (const RestoreError& error) {
        EXPECT_NE(std::string(error.what()).find("2行目：行が長すぎます"), std::string::npos)
            << error.what();
    }
}

TEST_F(LedgerRestoreTest, AStorageErrorHalfWayChangesNothing) {
    Existing();
    const std::string before = Snapshot();
    // Inserts into RcivTotal now fail. The ledger section is written before the totals, yet the
    // ledger must still hold its two original records.
    testing::RefuseWrites(Workspace::DataDir() / "RcivTotal.db", "RcivTotal", "INSERT");
    EXPECT_THROW(Restore(Backup({LedgerRow(sj("平成１４年１２月０５日"), sj("山田"))},
                                {sj("平成１４年１２月,0,0,0,0,0,0,0,0,0,0,0,0")})),
                 store::StoreError);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ledger_.RecordCount(), 2);
}

TEST_F(LedgerRestoreTest, AForeignFileGetsItsColumnsFromTheQuestion) {
    Existing();
    int asked = 0;
    // Asked once, for the ledger section only. The returned names give the file's columns in
    // order, and the 車種 choice fills the 車名 field.
    options_.ask_columns = [&](bool totals) -> std::optional<std::vector<std::string>> {
        ++asked;
        EXPECT_FALSE(totals);
        return std::vector<std::string>{sj("氏名"), sj("売上日"), sj("車種"), sj("売上")};
    };
    // The first line is data like every other; a row may hold fewer values.
    const std::string bytes =
        sj("山田,平成１４年１２月０５日,カローラ,1000\r\n"
           "佐藤,平成１４年１２月０６日\r\n");
    // A row with only two values leaves the later chosen columns empty.
    const RestoreResult result = Restore(bytes);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result.ledger_rows, 2);
    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田", "佐藤"}));
    EXPECT_EQ(Column(ledger_, "車名"), (std::vector<std::string>{"カローラ", ""}));
    EXPECT_EQ(Column(ledger_, "売上"), (std::vector<std::string>{"1000", ""}));
    // The file ended in the ledger section: no totals are left.
    EXPECT_EQ(totals_.RecordCount(), 0);
}

TEST_F(LedgerRestoreTest, ACancelInEitherSectionChangesNothing) {
    Existing();
    const std::string before = Snapshot();
    // Cancelled for the ledger section.
    options_.ask_columns = [](bool) { return std::optional<std::vector<std::string>>(); };
    EXPECT_THROW(Restore(sj("山田,平成１４年１２月０５日\r\n")), RestoreCancelled);
    EXPECT_EQ(Snapshot(), before);

    // Cancelled for the totals section, the ledger section read already.
    std::vector<bool> asked;
    options_.ask_columns = [&](bool totals) {
        asked.push_back(totals);
        return std::optional<std::vector<std::string>>();
    };
    // The ledger section has a header, so only the totals section needs the question: asked ends
    // up as {true}.
    const std::string bytes = LedgerBackupHeader() + "\r\n" +
                              LedgerRow(sj("平成１４年１２月０５日"), sj("山田")) + "\r\n\r\n" +
                              sj("平成１４年１２月,0\r\n");
    EXPECT_THROW(Restore(bytes), RestoreCancelled);
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_EQ(Snapshot(), before);

    // Stopped through the progress: the same.
    std::string many = LedgerBackupHeader() + "\r\n";
    for (int i = 0; i < 3000; ++i)
        many += LedgerRow(sj("平成１４年１２月０５日"), sj("山田")) + "\r\n";
    int steps = 0;
    // Returning false on the third call stops the restore. done never exceeds total.
    options_.progress = [&](size_t done, size_t total) {
        EXPECT_LE(done, total);
        return ++steps < 3;
    };
    EXPECT_THROW(Restore(many), RestoreCancelled);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(LedgerRestoreTest, TotalsWithoutAHeaderReadTheWholeFileAgainUnderTheChosenColumns) {
    // Ledger columns are 氏名 then 売上日; totals columns are 売上日 then 売上.
    options_.ask_columns = [](bool totals) -> std::optional<std::vector<std::string>> {
        if (!totals) return std::vector<std::string>{sj("氏名"), sj("売上日")};
        return std::vector<std::string>{sj("売上日"), sj("売上")};
    };
    // Ledger rows, the line that ends the section, then a foreign totals line.
    const std::string bytes =
        sj("山田,平成１４年１２月０５日\r\n"
           "end\r\n"
           "平成１４年１２月,700\r\n");
    const RestoreResult result = Restore(bytes);
    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田"}));
    // Read from its first line: the end line is a month too, 山田's row is
    // dropped (its date is no number for 売上).
    EXPECT_EQ(Column(totals_, "売上日"), (std::vector<std::string>{"end", "平成１４年１２月"}));
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0].line, 1);
}

// ---- The window's ﾘｽﾄｱ ---------------------------------------------------------

using RestoreCommandTest = LedgerRestoreTest;

TEST_F(RestoreCommandTest, TheChosenNameIsReadAsCsvAndTheTabsAreRebuilt) {
    Existing();
    // INIDIR.INI sets the directory the file dialog opens in.
    std::ofstream(Workspace::StartDir() / "INIDIR.INI") << "/mnt/bk/\r\n";
    const fs::path dir = Workspace::StartDir() / "bk";
    fs::create_directories(dir);
    WriteBytes(dir / "data.CSV", Backup({LedgerRow(sj("平成１４年１２月０５日"), sj("山田"))},
                                        {sj("平成１４年１２月,0,0,0,0,0,0,0,0,0,0,0,0")}));
    ledgerwin::ReceiveDataForm& form = Started();
    // Scripted answers: the chosen file (a .txt name, though the .CSV beside it is read), Yes to
    // the confirmation, then OK on the result message.
    questions_.Then(std::optional<fs::path>(dir / "data.txt")).Then(Answer::Yes).Then(Answer::Ok);
    form.ReSt1Click();

    const auto request = std::any_cast<FileDialogRequest>(questions_.AskedList().at(0).request);
    EXPECT_EQ(Cp932ToUtf8(request.caption), "ﾘｽﾄｱﾌｧｲﾙの指定");
    EXPECT_EQ(request.directory, fs::path("/mnt/bk/"));
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(request.filters[0].description), "ｲﾝﾎﾟｰﾄﾌｧｲﾙ");
    EXPECT_EQ(request.filters[0].patterns, "*.CSV;*.TXT");
    EXPECT_EQ(questions_.Messages().back(), "リストアしました（台帳 1 件、月の集計 1 件）。");

    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田"}));
    // Tab 1 is rebuilt from the restored month.
    EXPECT_EQ(Cp932ToUtf8(form.View().tab_captions.at(1)), "平成１４年１２月");
    // Both flags are back to 0 after the restore.
    EXPECT_EQ(form.State().BulkUpdate, 0);
    EXPECT_EQ(form.State().HoldTotals, 0);
}

TEST_F(RestoreCommandTest, AMissingCsvOrAnAddressBookRestoresNothing) {
    Existing();
    const std::string before = Snapshot();
    WriteBytes(Workspace::StartDir() / "only.txt", Backup({}, {}));
    WriteBytes(Workspace::StartDir() / sj("住所録.CSV"), Backup({}, {}));
    ledgerwin::ReceiveDataForm& form = Started();
    // A .txt with no .CSV beside it: nothing is asked or shown further.
    questions_.Then(std::optional<fs::path>(Workspace::StartDir() / "only.txt"));
    form.ReSt1Click();
    EXPECT_TRUE(questions_.Messages().empty());
    // An address-book file is refused with a message, and nothing is restored.
    questions_.Then(std::optional<fs::path>(Workspace::StartDir() / u8"住所録.CSV"))
        .Then(Answer::Ok);
    form.ReSt1Click();
    EXPECT_EQ(questions_.Messages(), std::vector<std::string>{"住所録はリストアできません！"});
    questions_.Then(std::optional<fs::path>());  // cancelled
    form.ReSt1Click();
    // The dialog cancel, the missing CSV and the refused address book all left the tables
    // unchanged.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RestoreCommandTest, TheColumnListsAreKeptAndACancelLeavesTheViewAsItWas) {
    Existing();
    const std::string before = Snapshot();
    const fs::path file = Workspace::StartDir() / "foreign.CSV";
    WriteBytes(file, sj("山田,平成１４年１１月０３日\r\n"));
    ledgerwin::ReceiveDataForm& form = Started();
    const std::string shown = Cp932ToUtf8(ledger_.Text(sj("氏名")));

    // Assigned, then cancelled: the lists stay as they were left.
    RestoreColumnsResult answer{false, {}, {sj("氏名"), sj("売上日")}};
    // Index 4 is erased before index 0 so that the first erase does not shift the later position.
    // That leaves two fewer names than RestoreColumnChoices gives.
    answer.left = RestoreColumnChoices();
    answer.left.erase(answer.left.begin() + 4);
    answer.left.erase(answer.left.begin());
    questions_.Then(std::optional<fs::path>(file)).Then(Answer::Yes).Then(answer);
    form.ReSt1Click();
    // The cancelled column question leaves the record shown in the form where it was.
    EXPECT_EQ(Cp932ToUtf8(ledger_.Text(sj("氏名"))), shown);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(questions_.Messages().empty());

    // The next use shows them; OK restores.
    answer.ok = true;
    questions_.Then(std::optional<fs::path>(file)).Then(Answer::Yes).Then(answer).Then(Answer::Ok);
    form.ReSt1Click();
    // Entry 5 is the second click's column question: the first click asked 0–2 and the second
    // asked 3–5. It shows the right list kept from the cancelled answer.
    const auto request = std::any_cast<RestoreColumnsRequest>(questions_.AskedList().at(5).request);
    EXPECT_EQ(request.right, answer.right);
    EXPECT_EQ(request.left.size(), 26u);
    EXPECT_EQ(Column(ledger_, "氏名"), (std::vector<std::string>{"山田"}));
    EXPECT_EQ(form.RestoreColumns().right, answer.right);
}

TEST_F(RestoreCommandTest, AStoppedRestoreSaysSoAndChangesNothing) {
    Existing();
    const std::string before = Snapshot();
    std::string rows;
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(LedgerRow(sj("平成１４年１２月０５日"), sj("山田")));
    const fs::path file = Workspace::StartDir() / "big.CSV";
    WriteBytes(file, Backup(many, {}));
    ledgerwin::ReceiveDataForm& form = Started();
    // The progress is cancelled at its second showing, after the file, Yes and OK answers are
    // queued.
    questions_.CancelProgressAfter(2)
        .Then(std::optional<fs::path>(file))
        .Then(Answer::Yes)
        .Then(Answer::Ok);
    form.ReSt1Click();
    // The snapshot's and the restore's.
    EXPECT_EQ(questions_.ProgressShown(), 2);
    EXPECT_EQ(questions_.Messages(),
              std::vector<std::string>{"リストアを中止しました。台帳は変わっていません。"});
    EXPECT_EQ(Snapshot(), before);
    // The bulk-update flag is reset even though the restore was stopped.
    EXPECT_EQ(form.State().BulkUpdate, 0);
}

// ---- The column-assignment lists -----------------------------------------------

TEST(RestoreColumnMoves, BlocksMoveAcrossAndWithinTheLists) {
    RestoreColumnLists lists = InitialRestoreColumns();
    // The left list starts with 28 names.
    ASSERT_EQ(lists.left.size(), 28u);
    EXPECT_EQ(lists.left[7], sj("車種"));
    // Rows 1 and 3 selected: rows 1 to 3 go, in order.
    MoveSelectedItems(lists.left, {3, 1}, lists.right);
    EXPECT_EQ(lists.right, (std::vector<std::string>{sj("入庫日"), sj("出庫日"), sj("ふりがな")}));
    EXPECT_EQ(lists.left.size(), 25u);
    EXPECT_EQ(lists.left[1], sj("氏名"));
    MoveSelectedItems(lists.left, {}, lists.right);  // nothing selected
    EXPECT_EQ(lists.right.size(), 3u);
    MoveSelectedItems(lists.left, {0}, lists.right);
    // 入庫日 出庫日 ふりがな 売上日

    std::vector<std::string>& r = lists.right;
    // MoveItemsUp returns -1 when the block cannot move. Moving rows 2–3 up returns 1, where the
    // block now starts.
    EXPECT_EQ(MoveItemsUp(r, {0}), -1);  // at the top already
    EXPECT_EQ(MoveItemsUp(r, {2, 3}), 1);
    EXPECT_EQ(r,
              (std::vector<std::string>{sj("入庫日"), sj("ふりがな"), sj("売上日"), sj("出庫日")}));
    EXPECT_EQ(MoveItemsDown(r, {3}), -1);  // at the bottom already
    // Moving rows 0–1 down returns 2, where the block now ends.
    EXPECT_EQ(MoveItemsDown(r, {0, 1}), 2);
    EXPECT_EQ(r,
              (std::vector<std::string>{sj("売上日"), sj("入庫日"), sj("ふりがな"), sj("出庫日")}));
    // ＜ puts the block at the end of the left list.
    MoveSelectedItems(lists.right, {1, 2}, lists.left);
    EXPECT_EQ(lists.left.back(), sj("ふりがな"));
    EXPECT_EQ(lists.left[lists.left.size() - 2], sj("入庫日"));
}

// ---- The round trip ------------------------------------------------------------

TEST(RestoreRoundTrip, BackupRestoreBackupGivesTheSameBytes) {
    const fs::path first_dir = Workspace::StartDir() / "first";
    const fs::path second_dir = Workspace::StartDir() / "second";
    const fs::path first = Workspace::StartDir() / "first.CSV";
    const fs::path second = Workspace::StartDir() / "second.CSV";
    FixedClock clock({2002, 12, 5});
    {
        store::Database db(first_dir);
        ledger::GeneratorOptions generate;
        // 10000 generated records plus the 12 added below give the 10012 restored rows.
        generate.records = 10000;
        ledger::GenerateLedger(db, generate);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        store::Table& totals = db.Open(ledger::TotalsTable());
        // What a generated ledger may lack: every era, the flag in all three
        // states, the extremes of an amount, text with every kind of byte.
        const char* dates[] = {"明治４５年０７月２９日", "大正１５年１２月２４日",
                               "昭和６４年０１月０７日", "平成０１年０１月０８日"};
        const char* flags[] = {"True", "False", ""};
        // i % 4 cycles the four era dates, i % 3 the three flag states, and i % 2 alternates the
        // 32-bit minimum and maximum.
        for (int i = 0; i < 12; ++i) {
            ledger.Append();
            ledger.SetText(sj("売上日"), sj(dates[i % 4]));
            ledger.SetText(sj("氏名"), sj("ﾊﾝｶｸ・髙橋①") + std::to_string(i));
            ledger.SetText(sj("売上"), i % 2 ? "-2147483648" : "2147483647");
            ledger.SetText(sj("合計請求不含"), flags[i % 3]);
            ledger.Post();
        }
        WriteBackup(ledger, totals, first, false, &db);
    }
    {
        store::Database db(second_dir);
        store::Table& ledger = db.Open(ledger::ReceiveTable());
        store::Table& totals = db.Open(ledger::TotalsTable());
        RestoreOptions options;
        options.clock = &clock;
        const RestoreResult result =
            RestoreBackup(ReadRestoreFile(first), db, ledger, totals, options);
        EXPECT_EQ(result.ledger_rows, 10012);
        EXPECT_TRUE(result.dropped.empty());
        WriteBackup(ledger, totals, second, false, &db);
    }
    const std::string bytes = ReadFileBytes(first);
    // The second backup must match the first byte for byte.
    EXPECT_EQ(ReadFileBytes(second), bytes);
    for (const char* era : {"明治", "大正", "昭和", "平成"})
        EXPECT_NE(bytes.find(sj(era)), std::string::npos) << era;
    // Each value appears in the bytes: both flags at a line end, the minimum amount, and an empty
    // field.
    for (const char* value : {",True\r\n", ",False\r\n", ",-2147483648,", ",,"})
        EXPECT_NE(bytes.find(value), std::string::npos) << value;
}

}  // namespace
}  // namespace ravelto::exchange
