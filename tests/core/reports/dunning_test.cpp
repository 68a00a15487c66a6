// Reminders: who gets one, the level by how often the same debt was
// reminded of, the record of letters sent, the letter and the CSV.

#include "core/reports/dunning.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/reports/report_ledger_fixture.h"
#include "core/reports/report_table.h"
#include "core/settings/reminder_letter.h"
#include "core/settings/settings_file.h"
#include "core/text/reiwa.h"

namespace ravelto::testing {
namespace {

using namespace reports;

class DunningTest : public ReportLedgerTest {
  protected:
    void SetUp() override {
        SetReiwaShown(false);
        // Overdue by two months: 9,000 of September, 1,000 of November.
        AddJob({.date = {2002, 9, 10}, .sales = 9000, .title = "車検整備"});
        AddJob({.date = {2002, 11, 3}, .sales = 1000, .title = "オイル交換"});
        // One month old only.
        AddJob({.date = {2002, 10, 3}, .name = "佐藤花子", .sales = 50000});
        // Old but under the amount.
        AddJob({.date = {2002, 8, 3}, .name = "鈴木一郎", .sales = 300});
    }
    void TearDown() override { SetReiwaShown(true); }
    DunningOptions Options() {
        DunningOptions o;
        o.as_of = {2002, 11, 30};
        o.overdue_months = 2;
        o.minimum = 1000;
        return o;
    }
};

TEST_F(DunningTest, OlderThanTheAgeAndAtLeastTheAmount) {
    const ReportLedger ledger = Read();
    std::vector<DunningCandidate> list = SelectForReminder(ledger, Options(), {});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(list[0].name), "山田太郎");
    EXPECT_EQ(list[0].overdue, 9000);
    EXPECT_EQ(list[0].open, 10000);
    ASSERT_EQ(list[0].jobs.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(list[0].jobs[0].date), "平成１４年０９月１０日");
    EXPECT_TRUE(list[0].jobs[0].overdue);
    EXPECT_FALSE(list[0].jobs[1].overdue);
    EXPECT_EQ(list[0].level, 1);
    // With one month as the age, 佐藤花子 is due too.
    DunningOptions one = Options();
    one.overdue_months = 1;
    EXPECT_EQ(SelectForReminder(ledger, one, {}).size(), 2u);
}

TEST_F(DunningTest, LevelRisesWhileTheSameDebtStaysAndRecordsAreKept) {
    const std::filesystem::path dir = Dir();
    {
        ReminderBook book(dir);
        const ReportLedger ledger = Read();
        for (int round = 1; round <= 4; ++round) {
            std::vector<DunningCandidate> list = SelectForReminder(ledger, Options(), book.All());
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].level, std::min(round, 3));
            EXPECT_EQ(list[0].previous.size(), static_cast<size_t>(round - 1));
            book.Record({ReminderOf(list[0], {2002, 12, round}, {2002, 12, 20})});
        }
    }
    // The oldest job paid: a new debt starts at level 1 again.
    PayOn(2002, 9, "山田太郎", 9000, {2002, 12, 5});
    ReminderBook book(dir);
    EXPECT_EQ(book.All().size(), 4u);
    DunningOptions later = Options();
    later.as_of = {2003, 1, 31};
    std::vector<DunningCandidate> list = SelectForReminder(Read(), later, book.All());
    ASSERT_EQ(list.size(), 2u);  // 佐藤花子's October job is now overdue too
    const DunningCandidate& yamada = Cp932ToUtf8(list[0].name) == "山田太郎" ? list[0] : list[1];
    EXPECT_EQ(yamada.overdue, 1000);
    EXPECT_EQ(yamada.level, 1);
    EXPECT_EQ(yamada.previous.size(), 4u);
}

// Letters recorded together are recorded all or none: a write refused half-way
// leaves no record of any of them.
TEST_F(DunningTest, LettersAreRecordedAllOrNone) {
    const std::filesystem::path dir = Dir();
    { ReminderBook open(dir); }
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "RcReminder.DB").string().c_str(), &c), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c,
                           "CREATE TRIGGER refuse BEFORE INSERT ON RcReminder "
                           "WHEN (SELECT count(*) FROM RcReminder) >= 1 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(c);
    ReminderBook book(dir);
    DunningOptions one = Options();
    one.overdue_months = 1;
    std::vector<DunningCandidate> list = SelectForReminder(Read(), one, {});
    ASSERT_EQ(list.size(), 2u);
    std::vector<ReminderRecord> sent;
    for (const auto& candidate : list)
        sent.push_back(ReminderOf(candidate, {2002, 12, 1}, {2002, 12, 15}));
    EXPECT_THROW(book.Record(sent), store::StoreError);
    EXPECT_TRUE(book.All().empty());
}

TEST_F(DunningTest, LetterNamesShopCustomerJobsDeadlineAndAccount) {
    const ReportLedger ledger = Read();
    std::vector<DunningCandidate> list = SelectForReminder(ledger, Options(), {});
    CompanyInfo company;
    company.CompanyName() = sj("ラヴェルト自動車");
    company.Address() = sj("東京都品川区1-2-3");
    company.RegistrationNumber = "T1234567890123";
    ReminderLetter letter;
    letter.text = ReminderLetter::StandardText();
    letter.bank_account = sj("○○銀行 品川支店 普通 1234567");
    letter.deadline_days = 14;
    const print::ListPrintout out = LetterPrintout(list, company, letter, {2002, 12, 1});
    ASSERT_EQ(out.pages.size(), 1u);
    std::string all;
    for (const auto& line : out.pages[0].lines)
        all += Cp932ToUtf8(line.text) + "\n";
    for (const char* expected : {"山田太郎　様", "ラヴェルト自動車", "登録番号 T1234567890123",
                                 "平成１４年０９月１０日", "車検整備", "￥9,000", "￥10,000",
                                 "お支払期限　平成１４年１２月１５日", "○○銀行 品川支店"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

TEST_F(DunningTest, LetterSettingsRoundTripAndDefaultToTheStandardText) {
    ReminderLetter letter;
    letter.Read(std::filesystem::current_path());
    EXPECT_EQ(letter.text, ReminderLetter::StandardText());
    letter.bank_account = sj("○○銀行");
    letter.text = {sj("いつもありがとうございます。"), "", sj("よろしくお願いします。")};
    letter.minimum = 5000;
    letter.Write(std::filesystem::current_path());
    ReminderLetter back;
    back.Read(std::filesystem::current_path());
    EXPECT_EQ(back.text, letter.text);
    EXPECT_EQ(back.bank_account, letter.bank_account);
    EXPECT_EQ(back.minimum, 5000);
    letter.text.push_back("a\r\nb");
    EXPECT_THROW(letter.Write(std::filesystem::current_path()), SettingsFileError);
}

TEST_F(DunningTest, CsvHasAHeaderLineInEitherEncoding) {
    const ReportLedger ledger = Read();
    AgingOptions o;
    o.as_of = {2002, 11, 30};
    const ReportTable table = AgingTable(AgeReceivables(ledger, o), false);
    const std::string cp932 = TableCsv(table, CsvEncoding::Cp932);
    EXPECT_EQ(Cp932ToUtf8(cp932.substr(0, cp932.find("\r\n"))),
              "得意先,当月,1か月前,2か月前,3か月以上,過入金,残高");
    EXPECT_NE(Cp932ToUtf8(cp932).find("山田太郎,1000,0,9000,0,0,10000\r\n"), std::string::npos);
    const std::string utf8 = TableCsv(table, CsvEncoding::Utf8Bom);
    EXPECT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(utf8.substr(3), Cp932ToUtf8(cp932));
    // A name with a comma is quoted.
    ReportTable odd = table;
    for (auto& row : odd.rows)
        if (row[0] == sj("山田太郎")) row[0] = sj("山田, \"太郎\"");
    EXPECT_NE(Cp932ToUtf8(TableCsv(odd, CsvEncoding::Cp932)).find("\"山田, \"\"太郎\"\"\",1000"),
              std::string::npos);
}

}  // namespace
}  // namespace ravelto::testing
