/*
 * Tests the backup writer that turns the ledger and totals tables into one CP932 CSV file: the
 * ledger header and rows, an empty line, then the totals header and rows, every line ending in
 * CRLF. The first tests call WriteBackup directly. They check byte-exact output, values holding a
 * comma or line break (written unchanged but reported), failed writes, and naming rules. The
 * BackupCommandTest cases drive the window's backup command through scripted questions: proposed
 * names, period limits, cancelling, refusing address books, stopping midway, and matching the
 * standalone tool byte for byte.
 */
#include "core/exchange/ledger_backup.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/exchange/ledger_backup_tool.h"
#include "core/ledger/ledger_generator.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/file_replace.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"
#include "core/text/reiwa.h"
#include "support/ledger_form_test.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::exchange {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::Workspace;

// Splits at every comma with no quoting, so empty fields survive: "a,,b" gives {"a","","b"}. When
// no comma is left, substr with npos takes the rest, so an empty header yields one empty name.
std::vector<std::string> Names(const std::string& header) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t comma = header.find(',', start);
        names.push_back(header.substr(start, comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// A row of a section: the values of `set` (UTF-8 field name, CP932 value) at
// their header columns, every other value empty.
std::string Row(const std::string& header,
                const std::vector<std::pair<const char*, std::string>>& set) {
    // Header names are CP932, so each UTF-8 field name is converted with sj before it is compared.
    std::vector<std::string> names = Names(header);
    std::vector<std::string> values(names.size());
    // Each pair is checked against every column. A name missing from the header is silently
    // dropped, so a misspelt field gives an empty column rather than a failure.
    for (const auto& field_value : set)
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == sj(field_value.first)) values[i] = field_value.second;
    std::string row;
    for (size_t i = 0; i < values.size(); ++i)
        row += (i > 0 ? "," : "") + values[i];
    return row + "\r\n";
}

// Starts every form test on 2002-12-05, which the proposed names below show as 平成14年12月05日.
class LedgerBackupTest : public testing::LedgerFormTest {
  protected:
    LedgerBackupTest() : LedgerFormTest({2002, 12, 5}) {}
};

// Covers a negative amount, the largest 32-bit value, both flag texts, and a row with only a date.
// The expected rows follow insertion order (12月 before 11月), not date order.
TEST_F(LedgerBackupTest, WritesBothSectionsByteForByte) {
    const std::string dec5 = sj("平成１４年１２月０５日"), nov20 = sj("平成１４年１１月２０日");
    Add(ledger_, {{"売上日", dec5},
                  {"氏名", sj("山田　太郎")},
                  {"売上", "-1500"},
                  {"請求合計", "-1500"},
                  {"合計請求不含", "True"}});
    Add(ledger_, {{"売上日", nov20},
                  {"氏名", sj("ソニー")},
                  {"諸費用", "2147483647"},
                  {"合計請求不含", "False"}});
    Add(ledger_, {{"売上日", dec5}});  // the flag never set: nothing
    Add(totals_, {{"売上日", sj("平成１４年１１月")}, {"売上", "0"}, {"書込モード", "1"}});
    Add(totals_, {{"売上日", sj("平成１４年１２月")}, {"売上", "-1500"}, {"書込モード", "0"}});

    const fs::path file = Workspace::StartDir() / "b.CSV";
    const BackupResult result = WriteBackup(ledger_, totals_, file, false, &db_);
    EXPECT_EQ(result.ledger_rows, 3);
    EXPECT_EQ(result.totals_rows, 2);
    EXPECT_TRUE(result.problems.empty());

    const std::string& lh = LedgerBackupHeader();
    const std::string& th = TotalsBackupHeader();
    // Guards the Row expectations: with 63 and 13 columns, a header mismatch fails here instead of
    // as an opaque byte difference.
    ASSERT_EQ(Names(lh).size(), 63u);
    ASSERT_EQ(Names(th).size(), 13u);
    // The lone "\r\n" after the last ledger row is the empty line that separates the two sections.
    const std::string expected =
        lh + "\r\n" +
        Row(lh, {{"売上日", dec5},
                 {"氏名", sj("山田　太郎")},
                 {"売上", "-1500"},
                 {"請求合計", "-1500"},
                 {"合計請求不含", "True"}}) +
        Row(lh, {{"売上日", nov20},
                 {"氏名", sj("ソニー")},
                 {"諸費用", "2147483647"},
                 {"合計請求不含", "False"}}) +
        Row(lh, {{"売上日", dec5}}) + "\r\n" + th + "\r\n" +
        Row(th, {{"売上日", sj("平成１４年１１月")}, {"売上", "0"}, {"書込モード", "1"}}) +
        Row(th, {{"売上日", sj("平成１４年１２月")}, {"売上", "-1500"}, {"書込モード", "0"}});
    EXPECT_EQ(ReadFileBytes(file), expected);
}

// With no ledger rows, the separating empty line follows the header directly, giving "\r\n\r\n".
TEST_F(LedgerBackupTest, EmptyLedgerIsHeaderThenEmptyLineThenTotals) {
    const fs::path file = Workspace::StartDir() / "e.CSV";
    WriteBackup(ledger_, totals_, file, false, &db_);
    EXPECT_EQ(ReadFileBytes(file),
              LedgerBackupHeader() + "\r\n\r\n" + TotalsBackupHeader() + "\r\n");
}

TEST_F(LedgerBackupTest, ValuesWithCommaOrLineBreakAreWrittenAsTheyAreAndNamed) {
    const std::string dec5 = sj("平成１４年１２月０５日");
    Add(ledger_, {{"売上日", dec5}, {"氏名", sj("山田")}, {"住所", sj("東京都,港区")}});
    Add(ledger_, {{"売上日", dec5}, {"氏名", sj("佐藤")}, {"コメント", "a\r\nb"}});
    Add(ledger_, {{"売上日", dec5}, {"氏名", sj("鈴木")}, {"住所", sj("大阪")}});
    Add(totals_, {{"売上日", sj("平成１４年１２月")}});

    const fs::path file = Workspace::StartDir() / "p.CSV";
    const BackupResult result = WriteBackup(ledger_, totals_, file, false, &db_);
    // One problem per offending value, as (date, name, field), in ledger order. The third row is
    // clean and adds none.
    const std::vector<BackupValueProblem> expected = {{dec5, sj("山田"), sj("住所")},
                                                      {dec5, sj("佐藤"), sj("コメント")}};
    EXPECT_EQ(result.problems, expected);
    const std::string bytes = ReadFileBytes(file);
    EXPECT_NE(bytes.find(sj("東京都,港区")), std::string::npos);
    // The line break inside the value is written raw, between its column commas.
    EXPECT_NE(bytes.find(",a\r\nb,"), std::string::npos);

    // With a limit of 1, the message spells out the first problem, joined by full-width spaces,
    // and counts the rest as ほか1件.
    const std::string message = Cp932ToUtf8(BackupProblemsMessage(result.problems, 1));
    EXPECT_NE(message.find("平成１４年１２月０５日　山田　住所"), std::string::npos) << message;
    EXPECT_EQ(message.find("佐藤"), std::string::npos);
    EXPECT_NE(message.find("ほか1件"), std::string::npos);
}

TEST_F(LedgerBackupTest, AFailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")}});
    const fs::path dir = Workspace::StartDir() / "out";
    fs::create_directories(dir);

    // A name that cannot be replaced: a folder holding a file.
    const fs::path blocked = dir / "blocked.CSV";
    // A directory holding a file cannot be replaced by a file, so the write must throw and leave
    // the directory standing.
    fs::create_directories(blocked);
    std::ofstream(blocked / "keep") << "x";
    EXPECT_THROW(WriteBackup(ledger_, totals_, blocked, false, &db_), std::exception);
    EXPECT_TRUE(fs::is_directory(blocked));

    // Over an earlier backup: replaced whole.
    const fs::path earlier = dir / "earlier.CSV";
    std::ofstream(earlier) << "old";
    WriteBackup(ledger_, totals_, earlier, false, &db_);
    // The file now begins with the ledger header, so "old" was replaced whole, not appended to.
    EXPECT_EQ(ReadFileBytes(earlier).substr(0, LedgerBackupHeader().size()), LedgerBackupHeader());

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Only the two chosen names remain, so no temporary file was left behind by either write.
    EXPECT_EQ(left, (std::vector<std::string>{"blocked.CSV", "earlier.CSV"}));

    // The disk full half-way (a file size limit): the earlier file stays as
    // it was, and nothing is left beside it.
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit to stand for a full disk";
#else
    // One hundred rows with a long address push the output well past the 4096-byte limit set
    // below.
    for (int i = 0; i < 100; ++i)
        Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")}, {"住所", sj("東京都港区芝公園")}});
    std::ofstream(earlier, std::ios::trunc) << "old";
    // With SIGXFSZ ignored, crossing the size limit makes the write fail with an error instead of
    // killing the test process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    // Only the soft limit is lowered, so the saved limits can be restored afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        WriteBackup(ledger_, totals_, earlier, false, &db_);
    } catch (const std::exception&) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadFileBytes(earlier), "old");
    left.clear();
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"blocked.CSV", "earlier.CSV"}));
#endif
}

#ifdef _WIN32
// A spreadsheet showing the earlier backup holds it open: the new one cannot
// take its place. The message names the file and says what to do; the
// earlier file is as it was and nothing is left beside it.
TEST_F(LedgerBackupTest, AnEarlierBackupHeldByAnotherProgramIsNamedWithAdvice) {
    Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")}});
    const fs::path earlier = Workspace::StartDir() / PathFromUtf8("日次.CSV");
    std::ofstream(earlier) << "old";
    // Sets a fixed replace-retry setting for this test; the empty setting passed later resets it
    // for the other tests.
    store::SetReplaceRetry({3, 10});
    // The handle shares read and write but not delete, so the file can be neither renamed nor
    // replaced while it is held.
    HANDLE held = ::CreateFileW(earlier.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        WriteBackup(ledger_, totals_, earlier, false, &db_);
        ADD_FAILURE() << "written over a held file";
    } catch (const std::exception& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("日次.CSV」を置き換えられません。"), std::string::npos) << message;
        EXPECT_NE(message.find("ファイルを閉じてから、もう一度やり直してください"),
                  std::string::npos)
            << message;
    }
    ::CloseHandle(held);
    store::SetReplaceRetry({});
    EXPECT_EQ(ReadFileBytes(earlier), "old");
    std::vector<std::string> left;
    // User.INI is skipped because it is not the backup's; the only other entry must be the earlier
    // file itself.
    for (const auto& entry : fs::directory_iterator(Workspace::StartDir()))
        if (entry.path().filename() != "User.INI")
            left.push_back(PathUtf8(entry.path().filename()));
    EXPECT_EQ(left, std::vector<std::string>{"日次.CSV"});
    // Let go of, it is replaced.
    WriteBackup(ledger_, totals_, earlier, false, &db_);
    EXPECT_NE(ReadFileBytes(earlier), "old");
}
#endif

TEST(BackupFileNames, ExtensionBecomesCsvAndAddressBookIsRecognised) {
    struct Case {
        fs::path chosen;
        fs::path file;
        bool address_book;
    };
    // The last extension becomes upper-case .CSV, or .CSV is added. Only the file name is checked
    // for 住所録, never a folder, so "/住所録/X.csv" is not an address book, while a prefix such as 旧
    // still matches.
    const std::vector<Case> cases = {
        {"/d/X.TXT", "/d/X.CSV", false},
        {"/d/X", "/d/X.CSV", false},
        {"/d/a.b.csv", "/d/a.b.CSV", false},
        {u8"/d/住所録2002.csv", u8"/d/住所録2002.CSV", true},
#ifndef _WIN32
        // A name built from stored text: Windows makes its paths from wide text only.
        {fs::path(sj("/d/旧住所録.txt")), fs::path(sj("/d/旧住所録.CSV")), true},
#endif
        {u8"/住所録/X.csv", u8"/住所録/X.CSV", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BackupFileFor(c.chosen), c.file) << c.chosen;
        EXPECT_EQ(IsAddressBookFile(c.chosen), c.address_book) << c.chosen;
    }
}

// ---- The window's ﾊﾞｯｸｱｯﾌﾟ -------------------------------------------------

class BackupCommandTest : public LedgerBackupTest {
  protected:
    // Adds a totals record for the month label, and a ledger record named 山田 for each date.
    void Month(const char* label, std::vector<const char*> dates) {
        Add(totals_, {{"売上日", sj(label)}});
        for (const char* date : dates)
            Add(ledger_, {{"売上日", sj(date)}, {"氏名", sj("山田")}});
    }
    FileDialogRequest SaveRequest(size_t n) const {
        // Takes the nth question asked. any_cast throws if that question was not a file dialog.
        return std::any_cast<FileDialogRequest>(questions_.AskedList().at(n).request);
    }
};

TEST_F(BackupCommandTest, ProposesTodaysNameAndWritesTheChosenNameAsCsv) {
    Month("平成１４年１２月", {"平成１４年１２月０１日", "平成１４年１２月０２日"});
    // The INIDIR.INI folder and the second RavoSave.INI line (_控) frame the proposed name: folder
    // + 入金 + today's date + suffix + .CSV.
    std::ofstream(Workspace::StartDir() / "INIDIR.INI") << "/mnt/bk/\r\n";
    std::ofstream(Workspace::StartDir() / "RavoSave.INI") << "\r\n" << sj("_控") << "\r\n";
    auto& form = Started();
    const std::string filter_before = ledger_.Filter();
    const bool totals_filtered = totals_.Filtered();

    const fs::path chosen = Workspace::StartDir() / "mine.txt";
    questions_.Then(std::optional<fs::path>(chosen));
    form.Back1Click();
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    const FileDialogRequest request = SaveRequest(0);
    EXPECT_EQ(Cp932ToUtf8(request.caption), "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙの指定");
    EXPECT_EQ(Cp932ToUtf8(request.file_name), "/mnt/bk/入金平成14年12月05日_控.CSV");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(request.filters[0].description), "ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ");
    EXPECT_EQ(request.filters[0].patterns, "*.CSV");
    EXPECT_FALSE(request.confirm_overwrite);

    EXPECT_FALSE(fs::exists(chosen));
    // The chosen mine.txt is written as mine.CSV, and mine.txt itself is never created.
    const std::string bytes = ReadFileBytes(Workspace::StartDir() / "mine.CSV");
    EXPECT_NE(bytes.find(sj("平成１４年１２月０２日")), std::string::npos);
    // The filter, filtered flags and the BulkUpdate and HoldTotals counters must all return to
    // their state before the backup.
    EXPECT_EQ(ledger_.Filter(), filter_before);
    EXPECT_TRUE(ledger_.Filtered());
    EXPECT_EQ(totals_.Filtered(), totals_filtered);
    EXPECT_EQ(form.State().BulkUpdate, 0);
    EXPECT_EQ(form.State().HoldTotals, 0);
}

TEST_F(BackupCommandTest, PeriodLimitedWritesThePeriodsRecordsAndEveryTotalsRecord) {
    Month("平成１４年１０月", {"平成１４年１０月３１日"});
    Month("平成１４年１１月", {"平成１４年１１月０１日", "平成１４年１１月３０日"});
    Month("平成１４年１２月", {"平成１４年１２月０１日"});
    auto& form = Started();
    form.BackupPeriodLimitClick();

    // Items: 12月, 11月, 10月; 11月 to 11月.
    questions_.Then(std::optional<PeriodResult>(PeriodResult{1, 1}));
    const fs::path chosen = Workspace::StartDir() / "period";
    questions_.Then(std::optional<fs::path>(chosen));
    form.Back1Click();
    const auto& period = std::any_cast<PeriodRequest>(questions_.AskedList().at(0).request);
    // The dialog opens on the whole range: from the oldest item 2 to the newest item 0.
    EXPECT_EQ(period.from, 2);
    EXPECT_EQ(period.to, 0);
    EXPECT_EQ(Cp932ToUtf8(SaveRequest(1).file_name), "入金平成１４年１１月～平成１４年１１月.CSV");

    const std::string bytes = ReadFileBytes(Workspace::StartDir() / "period.CSV");
    EXPECT_EQ(bytes.find(sj("平成１４年１０月３１日")), std::string::npos);
    EXPECT_EQ(bytes.find(sj("平成１４年１２月０１日")), std::string::npos);
    EXPECT_NE(bytes.find(sj("平成１４年１１月０１日")), std::string::npos);
    EXPECT_NE(bytes.find(sj("平成１４年１１月３０日")), std::string::npos);
    // Every month's totals row is written, whatever the period. Each one starts a line and is
    // followed by a comma.
    for (const char* label : {"平成１４年１０月", "平成１４年１１月", "平成１４年１２月"})
        EXPECT_NE(bytes.find("\r\n" + sj(label) + ","), std::string::npos) << label;
}

TEST_F(BackupCommandTest, CancelOrAnAddressBookNameWritesNothing) {
    Month("平成１４年１２月", {"平成１４年１２月０１日"});
    auto& form = Started();
    const std::string filter_before = ledger_.Filter();

    // Four questions in turn: a cancelled file dialog; with the period limit on, a cancelled
    // period dialog; with it toggled off again, a file dialog given 住所録.csv; then the refusal
    // message.
    questions_.Then(std::optional<fs::path>());
    form.Back1Click();
    form.BackupPeriodLimitClick();
    questions_.Then(std::optional<PeriodResult>());
    form.Back1Click();
    form.BackupPeriodLimitClick();
    questions_.Then(std::optional<fs::path>(Workspace::StartDir() / u8"住所録.csv"));
    questions_.Then(Answer::Ok);
    form.Back1Click();

    const auto& asked = questions_.AskedList();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[3].kind, "message");
    EXPECT_EQ(Cp932ToUtf8(asked[3].text), "住所録はリストアできません！");
    // Neither the cancels nor the refused name may leave any .CSV file.
    for (const auto& entry : fs::directory_iterator(Workspace::StartDir()))
        EXPECT_NE(entry.path().extension(), ".CSV") << entry.path();
    EXPECT_EQ(ledger_.Filter(), filter_before);
}

TEST_F(BackupCommandTest, TheProposedNameReadsItsDatesInReiwaWhileReiwaIsShown) {
    // 2026 is 平成38 and 令和8. Names from today's date use half-width digits, while period names use
    // full-width digits and ～.
    clock_.Set({2026, 12, 13});
    Month("平成３８年１１月", {"平成３８年１１月０１日"});
    Month("平成３８年１２月", {"平成３８年１２月０１日"});
    auto& form = Started();
    struct Case {
        bool reiwa;
        bool period;
        const char* name;
    };
    for (const Case& c : {Case{true, false, "入金令和08年12月13日.CSV"},
                          Case{false, false, "入金平成38年12月13日.CSV"},
                          Case{true, true, "入金令和０８年１１月～令和０８年１２月.CSV"},
                          Case{false, true, "入金平成３８年１１月～平成３８年１２月.CSV"}}) {
        SCOPED_TRACE(c.name);
        SetReiwaShown(c.reiwa);
        // Period limiting is a toggle, so it is clicked only when its state differs from the case.
        if (c.period != form.View().backup_period_limited) form.BackupPeriodLimitClick();
        // {1, 0} runs from 11月 (item 1) to 12月 (item 0).
        if (c.period) questions_.Then(std::optional<PeriodResult>(PeriodResult{1, 0}));
        questions_.Then(std::optional<fs::path>());
        form.Back1Click();
        EXPECT_EQ(Cp932ToUtf8(SaveRequest(questions_.AskedList().size() - 1).file_name), c.name);
    }
    // Reiwa display is turned back on for the tests that follow.
    SetReiwaShown(true);
}

TEST_F(BackupCommandTest, AStoppedBackupWritesNothingAndLeavesTheViewAsItWas) {
    // 1200 records keep the progress running long enough for the script to stop it partway.
    std::vector<const char*> dates(1200, "平成１４年１２月０１日");
    Month("平成１４年１２月", dates);
    auto& form = Started();
    const std::string filter_before = ledger_.Filter();
    const fs::path file = Workspace::StartDir() / "stopped.CSV";
    std::ofstream(file) << "earlier";
    questions_.CancelProgressAfter(2).Then(std::optional<fs::path>(file)).Then(Answer::Ok);
    form.Back1Click();
    EXPECT_EQ(questions_.ProgressShown(), 1);
    EXPECT_EQ(questions_.Messages(),
              std::vector<std::string>{"バックアップを中止しました。ファイルは書いていません。"});
    // The earlier file keeps its bytes: a stopped backup replaces nothing.
    EXPECT_EQ(ReadFileBytes(file), "earlier");
    EXPECT_EQ(ledger_.Filter(), filter_before);
    EXPECT_TRUE(ledger_.Filtered());
    EXPECT_EQ(form.State().BulkUpdate, 0);
}

TEST_F(BackupCommandTest, TheWindowAndTheToolWriteTheSameBytesAndNameTheSameValues) {
    ledger::GeneratorOptions options;
    options.records = 300;
    options.per_month = 100;
    ledger::GenerateLedger(db_, options);
    // One value the format cannot carry.
    ledger_.First();
    ledger_.Edit();
    // The comma makes this one address a reported problem in both the window's run and the tool's
    // run.
    ledger_.SetText(sj("住所"), sj("東京都,港区"));
    ledger_.Post();

    auto& form = Started();
    // The view is in 降順 order, yet the window's file must still equal the tool's.
    ASSERT_EQ(Cp932ToUtf8(ledger_.Order()), "降順");
    questions_.Then(std::optional<fs::path>(Workspace::StartDir() / "window.CSV"));
    questions_.Then(Answer::Ok);
    form.Back1Click();
    const auto& warning = questions_.AskedList().back();
    EXPECT_NE(Cp932ToUtf8(warning.text).find("住所"), std::string::npos);

    BackupToolOptions tool;
    tool.start_dir = Workspace::StartDir();
    // Given tool.txt, the tool writes tool.CSV, following the same naming rule as the window.
    tool.file = Workspace::StartDir() / "tool.txt";
    const BackupResult result = BackupLedgerDirectory(tool, clock_);
    EXPECT_EQ(result.ledger_rows, 300);
    EXPECT_EQ(result.problems.size(), 1u);
    const std::string window_bytes = ReadFileBytes(Workspace::StartDir() / "window.CSV");
    // With 63 columns, each row holds at least 62 commas, so this rules out a file with only the
    // headers.
    EXPECT_GT(window_bytes.size(), 300u * 62u);
    EXPECT_EQ(ReadFileBytes(Workspace::StartDir() / "tool.CSV"), window_bytes);
}

TEST_F(BackupCommandTest, TheToolsPeriodIsTheWindowsPeriod) {
    ledger::GeneratorOptions options;
    options.records = 120;
    options.per_month = 30;
    options.settle_day = 20;
    ledger::GenerateLedger(db_, options);
    // The second line sets the settle day to 20, which the form reports as SettleDay.
    std::ofstream(Workspace::StartDir() / "Receive.INI")
        << "False\r\n20\r\n0\r\n\r\nFalse\r\nFalse\r\nTrue\r\n";
    auto& form = Started();
    ASSERT_EQ(form.State().SettleDay, 20);
    const auto& captions = form.View().tab_captions;
    ASSERT_EQ(captions.size(), 5u);

    questions_.Then(std::optional<PeriodResult>(PeriodResult{2, 1}));
    questions_.Then(std::optional<fs::path>(Workspace::StartDir() / "window.CSV"));
    form.Back1Click();

    BackupToolOptions tool;
    tool.start_dir = Workspace::StartDir();
    tool.file = Workspace::StartDir() / "tool.CSV";
    // The tool's labels sit one index above the period items {2, 1}; 60 rows is two months at 30
    // per month.
    tool.from_label = captions[3];
    tool.to_label = captions[2];
    const BackupResult result = BackupLedgerDirectory(tool, clock_);
    EXPECT_EQ(result.ledger_rows, 60);
    EXPECT_EQ(ReadFileBytes(Workspace::StartDir() / "tool.CSV"),
              ReadFileBytes(Workspace::StartDir() / "window.CSV"));

    // A period that ends before it begins.
    tool.from_label = captions[2];
    tool.to_label = captions[3];
    EXPECT_THROW(BackupLedgerDirectory(tool, clock_), std::exception);
    tool.to_label = captions[2];
    tool.from_label = sj("令和０１年０１月");
    EXPECT_THROW(BackupLedgerDirectory(tool, clock_), std::exception);
    tool.from_label.reset();
    EXPECT_THROW(BackupLedgerDirectory(tool, clock_), std::exception);
}

}  // namespace
}  // namespace ravelto::exchange
