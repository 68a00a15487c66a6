// Journal entries and the three import files, checked against a small ledger
// worked by hand, and the export command end to end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/journal/export_book.h"
#include "core/journal/export_command.h"
#include "core/journal/journal_entries.h"
#include "core/journal/journal_formats.h"
#include "core/ledger/ledger_generator.h"
#include "core/settings/settings_file.h"
#include "support/store_fixture.h"

namespace ravelto::journal {
namespace {

namespace fs = std::filesystem;
using testing::StoreTest;

// Settlement day 20: 令和７年４月 runs from 2025/03/21 to 2025/04/20.
constexpr int kSettleDay = 20;

// One record from UTF-8 field and value pairs, each converted with sj before SetText.
void Add(store::Table& t, testing::FieldValues values) {
    t.Append();
    for (const auto& [field, value] : values)
        t.SetText(sj(field), sj(value));
    t.Post();
}

void AddLedger(store::Table& t) {
    // A job with 諸費用 (statutory fees and a taxable rest), its 消費税, an
    // お預り before it, a payment after the period and a discount.
    Add(t, {{"売上日", "平成３７年０４月０５日"},
            {"氏名", "山田太郎"},
            {"タイトル", "車検"},
            {"車名", "プリウス"},
            {"登録番号", "品川500あ1234"},
            {"売上", "55000"},
            {"諸費用", "60000"},
            {"自賠責", "17650"},
            {"重量税", "24600"},
            {"印紙代", "1800"},
            {"請求合計", "115000"},
            {"消費税", "5000"},
            {"お預り日", "平成３７年０３月２５日"},
            {"お預り", "20000"},
            {"お預り種別", "持参"},
            {"入金日1", "平成３７年０４月３０日"},
            {"入金額1", "95000"},
            {"入金1種別", "口座振込み"},
            {"調整額", "1100"}});
    // A bare month label, no 消費税, a name with a comma, a kind of its own.
    Add(t, {{"売上日", "平成３７年０４月"},
            {"氏名", "佐藤,花子"},
            {"タイトル", "オイル交換"},
            {"売上", "3300"},
            {"請求合計", "3300"},
            {"入金日1", "平成３７年０４月１０日"},
            {"入金額1", "3300"},
            {"入金1種別", "カード"}});
    // A negative job and its refund.
    Add(t, {{"売上日", "平成３７年０４月１２日"},
            {"氏名", "鈴木一郎"},
            {"タイトル", "返品"},
            {"売上", "-11000"},
            {"請求合計", "-11000"},
            {"お預り日", "平成３７年０４月１５日"},
            {"お預り", "-11000"},
            {"お預り種別", "持参"}});
    // A balance carried by the closing, paid in the period: no job entry.
    Add(t, {{"売上日", "平成３７年０４月"},
            {"氏名", "田中"},
            {"車名", "軽トラ"},
            {"先月売掛残", "5000"},
            {"先月残合計", "5000"},
            {"入金日1", "平成３７年０４月０２日"},
            {"入金額1", "5000"},
            {"入金1種別", "口座振込み"}});
    // Before the period.
    Add(t, {{"売上日", "平成３７年０３月１０日"},
            {"氏名", "山田太郎"},
            {"売上", "1000"},
            {"請求合計", "1000"}});
}

// Entries are ordered by date, and the fee job is one entry on three lines sharing its date; each
// first-column value is left as the format expects.
const char* kYayoi =
    "2111,,,2025/03/25,現金,,,対象外,20000,,売掛金,山田太郎,,対象外,20000,,"
    "持参 車検 プリウス 品川500あ1234,,,0,,,0,0,no\r\n"
    "2111,,,2025/04/02,普通預金,,,対象外,5000,,売掛金,田中,,対象外,5000,,"
    "口座振込み 軽トラ,,,0,,,0,0,no\r\n"
    "2110,,,2025/04/05,売掛金,山田太郎,,対象外,115000,,売上高,,,課税売上込10%,55000,5000,"
    "車検 プリウス 品川500あ1234,,,0,,,0,0,no\r\n"
    "2100,,,2025/04/05,,,,,0,,立替金,,,対象外,44050,,"
    "車検 プリウス 品川500あ1234,,,0,,,0,0,no\r\n"
    "2101,,,2025/04/05,,,,,0,,売上高,,,課税売上込10%,15950,1450,"
    "車検 プリウス 品川500あ1234,,,0,,,0,0,no\r\n"
    "2111,,,2025/04/05,売上値引高,,,課税売上返還10%,1100,100,売掛金,山田太郎,,対象外,1100,,"
    "調整額 車検 プリウス 品川500あ1234,,,0,,,0,0,no\r\n"
    "2111,,,2025/04/10,普通預金,,,対象外,3300,,売掛金,\"佐藤,花子\",,対象外,3300,,"
    "カード オイル交換,,,0,,,0,0,no\r\n"
    "2111,,,2025/04/12,売上高,,,課税売上込10%,11000,1000,売掛金,鈴木一郎,,対象外,11000,,"
    "返品,,,0,,,0,0,no\r\n"
    "2111,,,2025/04/15,売掛金,鈴木一郎,,対象外,11000,,現金,,,対象外,11000,,"
    "持参 返品,,,0,,,0,0,no\r\n"
    "2111,,,2025/04/20,売掛金,\"佐藤,花子\",,対象外,3300,,売上高,,,課税売上込10%,3300,300,"
    "オイル交換,,,0,,,0,0,no\r\n";

// The fee job is one transaction whose continuation lines leave the leading fields empty, the お預り
// rides in its settlement columns and the discount is a line of -1100 with tax -100.
const char* kFreee =
    "収支区分,管理番号,発生日,決済期日,取引先,勘定科目,税区分,金額,税計算区分,税額,備考,品目,"
    "部門,メモタグ,セグメント1,セグメント2,セグメント3,決済日,決済口座,決済金額\r\n"
    "収入,1,2025/04/05,,山田太郎,売上高,課税売上込10%,55000,内税,5000,"
    "車検 プリウス 品川500あ1234,,,,,,,2025/03/25,現金,20000\r\n"
    ",,,,,立替金,対象外,44050,,,,,,,,,,,,\r\n"
    ",,,,,売上高,課税売上込10%,15950,内税,1450,,,,,,,,,,\r\n"
    ",,,,,売上値引高,課税売上返還10%,-1100,内税,-100,,,,,,,,,,\r\n"
    "支出,2,2025/04/12,,鈴木一郎,売上高,課税売上込10%,11000,内税,1000,返品,,,,,,,,,\r\n"
    "収入,3,2025/04/20,,\"佐藤,花子\",売上高,課税売上込10%,3300,内税,300,オイル交換,,,,,,,"
    "2025/04/10,普通預金,3300\r\n"
    "収入,4,2025/04/02,,田中,売掛金,対象外,5000,,,口座振込み 軽トラ,,,,,,,"
    "2025/04/02,普通預金,5000\r\n"
    "支出,5,2025/04/15,,鈴木一郎,売掛金,対象外,11000,,,持参 返品,,,,,,,"
    "2025/04/15,現金,11000\r\n";

// Lines of one entry share a 取引No, so number 3 has three lines and the file holds the eight
// entries the export book counts later.
const char* kMf =
    "取引No,取引日,借方勘定科目,借方補助科目,借方部門,借方取引先,借方税区分,借方インボイス,"
    "借方金額(円),借方税額,貸方勘定科目,貸方補助科目,貸方部門,貸方取引先,貸方税区分,"
    "貸方インボイス,貸方金額(円),貸方税額,摘要,仕訳メモ,タグ,MF仕訳タイプ,決算整理仕訳,"
    "作成日時,作成者,最終更新日時,最終更新者\r\n"
    "1,2025/03/25,現金,,,,対象外,,20000,,売掛金,山田太郎,,,対象外,,20000,,"
    "持参 車検 プリウス 品川500あ1234,,,,,,,,\r\n"
    "2,2025/04/02,普通預金,,,,対象外,,5000,,売掛金,田中,,,対象外,,5000,,"
    "口座振込み 軽トラ,,,,,,,,\r\n"
    "3,2025/04/05,売掛金,山田太郎,,,対象外,,115000,,売上高,,,,課税売上込10%,,55000,5000,"
    "車検 プリウス 品川500あ1234,,,,,,,,\r\n"
    "3,2025/04/05,,,,,,,,,立替金,,,,対象外,,44050,,"
    "車検 プリウス 品川500あ1234,,,,,,,,\r\n"
    "3,2025/04/05,,,,,,,,,売上高,,,,課税売上込10%,,15950,1450,"
    "車検 プリウス 品川500あ1234,,,,,,,,\r\n"
    "4,2025/04/05,売上値引高,,,,課税売上返還10%,,1100,100,売掛金,山田太郎,,,対象外,,1100,,"
    "調整額 車検 プリウス 品川500あ1234,,,,,,,,\r\n"
    "5,2025/04/10,普通預金,,,,対象外,,3300,,売掛金,\"佐藤,花子\",,,対象外,,3300,,"
    "カード オイル交換,,,,,,,,\r\n"
    "6,2025/04/12,売上高,,,,課税売上込10%,,11000,1000,売掛金,鈴木一郎,,,対象外,,11000,,"
    "返品,,,,,,,,\r\n"
    "7,2025/04/15,売掛金,鈴木一郎,,,対象外,,11000,,現金,,,,対象外,,11000,,"
    "持参 返品,,,,,,,,\r\n"
    "8,2025/04/20,売掛金,\"佐藤,花子\",,,対象外,,3300,,売上高,,,,課税売上込10%,,3300,300,"
    "オイル交換,,,,,,,,\r\n";

class JournalTest : public StoreTest {
  protected:
    // Each test starts from the worked ledger and a settings file whose second line is the
    // settlement day.
    void SetUp() override {
        AddLedger(Ledger());
        // Receive.INI: line 2 is the settlement day.
        WriteSettingsFile(fs::current_path() / "Receive.INI", {"True", std::to_string(kSettleDay)});
    }
    std::vector<JournalEntry> Entries() {
        // A period from 2025/4 to 2025/4 with settlement day 20, the default mapping and default
        // options.
        const auto period = PeriodOfMonths({2025, 4}, {2025, 4}, kSettleDay);
        return BuildEntries(ReadJournalJobs(Db()), period, AccountMapping(), {}).entries;
    }
    int Run(std::vector<std::string> args, std::string* err_text = nullptr) {
        // Reopened so the command reads what the fixture and the test have posted.
        Reopen();
        // A fixed clock, so the export book's written stamp is known.
        FixedClock clock({2025, 5, 1});
        std::ostringstream out, err;
        const int rc = RunExportCommand(args, fs::current_path(), clock, out, err);
        // err_text is optional; a null pointer skips copying the error text.
        if (err_text) *err_text = err.str();
        return rc;
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // Binary, so CRLF and CP932 bytes come back unchanged.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(JournalTest, EachFormatOfTheWorkedLedgerByteForByte) {
    const struct {
        JournalFormat format;
        const char* expected;
    } cases[] = {
        {JournalFormat::Yayoi, kYayoi}, {JournalFormat::Freee, kFreee}, {JournalFormat::Mf, kMf}};
    const auto entries = Entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(FormatName(c.format));
        // Compared in UTF-8 after converting the CP932 bytes.
        EXPECT_EQ(Cp932ToUtf8(JournalFileBytes(c.format, entries)), c.expected);
    }
}

TEST_F(JournalTest, EveryEntryBalancesWithNoNegativeOrZeroLine) {
    for (const JournalEntry& e : Entries()) {
        EXPECT_EQ(e.DebitTotal(), e.CreditTotal()) << Cp932ToUtf8(e.memo);
        for (const auto* side : {&e.debits, &e.credits})
            for (const EntryLine& l : *side)
                EXPECT_GT(l.amount, 0);
    }
}

TEST_F(JournalTest, RestOfFeesAsAdvanceAndEditedMapping) {
    AccountMapping m;
    m.receivable = sj("未収入金");
    m.kind_accounts = {{sj("持参"), sj("小口現金")}};
    m.Write(fs::current_path() / "map.INI");
    AccountMapping read;
    read.Read(fs::current_path() / "map.INI");
    // The mapping survives a write and a read unchanged.
    ASSERT_EQ(read, m);
    const auto period = PeriodOfMonths({2025, 4}, {2025, 4}, kSettleDay);
    // {true} gives the whole 60000 of 諸費用 as 立替金 rather than splitting it 44050 and 15950.
    const auto entries = BuildEntries(ReadJournalJobs(Db()), period, read, {true}).entries;
    // The job is third by date, after the お預り and the early payment.
    const JournalEntry& job = entries[2];
    ASSERT_EQ(job.kind, EntryKind::Job);
    EXPECT_EQ(job.debits[0].account, sj("未収入金"));
    ASSERT_EQ(job.credits.size(), 2u);
    EXPECT_EQ(job.credits[1].account, sj("立替金"));
    EXPECT_EQ(job.credits[1].amount, 60000);
    // The first entry is the 持参 お預り, now mapped to 小口現金.
    EXPECT_EQ(entries[0].debits[0].account, sj("小口現金"));
    // 口座振込み has no account now: the account of the other kinds.
    EXPECT_EQ(entries[1].debits[0].account, sj("普通預金"));
}

TEST_F(JournalTest, QuotesAndLineEndsAreQuotedAndCutsKeepCharacters) {
    JournalEntry e;
    e.date = {2025, 4, 1};
    e.partner = sj("A\"B");
    // A memo with CRLF and a comma, then 70 bytes, long enough to be cut in the first format.
    e.memo = sj("行1\r\n行2,") + std::string(70, 'x');
    e.debits.push_back(
        {sj("売掛金"), sj("ああああああああああああ") + "z", sj("対象外"), 5, 0, false});
    e.credits.push_back({sj("売上高"), "", sj("対象外"), 5, 0, false});
    const std::string mf = Cp932ToUtf8(JournalFileBytes(JournalFormat::Mf, {e}));
    // The third format keeps the whole memo, quoted because of the line end and comma.
    EXPECT_NE(mf.find("\"行1\r\n行2," + std::string(70, 'x') + "\""), std::string::npos);
    // 弥生会計 takes 24 bytes of a sub-account and 64 of 摘要.
    const std::string y = Cp932ToUtf8(JournalFileBytes(JournalFormat::Yayoi, {e}));
    // Twelve full-width characters take 24 bytes in CP932, so the z is dropped.
    EXPECT_NE(y.find(",売掛金,ああああああああああああ,"), std::string::npos);
    // 64 bytes: 行1 is 3, CRLF 2, 行2, 4, leaving 55 x's.
    EXPECT_NE(y.find("\"行1\r\n行2," + std::string(55, 'x') + "\","), std::string::npos);
}

TEST_F(JournalTest, ExportWritesTheFileAndSaysWhatIsWrong) {
    std::string err;
    // The period can be given in era form or as six digits.
    EXPECT_EQ(Run({"--format", "yayoi", "--from", "令和7年4月", "--to", "202504", "out.csv"}, &err),
              kExportWritten)
        << err;
    EXPECT_EQ(Cp932ToUtf8(Slurp("out.csv")), kYayoi);

    // Each gives the usage code: no arguments, an unknown format, a 13th month, no output file,
    // two output files, a mapping file that does not exist, an unknown option, and --format
    // without its value.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--format", "excel", "--from", "202504", "--to", "202504", "f.csv"},
        {"--format", "mf", "--from", "令和7年13月", "--to", "202504", "f.csv"},
        {"--format", "mf", "--from", "202504", "--to", "202504"},
        {"--format", "mf", "--from", "202504", "--to", "202504", "f.csv", "g.csv"},
        {"--format", "mf", "--from", "202504", "--to", "202504", "f.csv", "--mapping", "none.INI"},
        {"--format", "mf", "--from", "202504", "--to", "202504", "f.csv", "--bogus"},
        {"--format"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), kExportBadUsage) << ::testing::PrintToString(args);
        EXPECT_FALSE(fs::exists("f.csv"));
    }
    // The end before the start.
    EXPECT_EQ(Run({"--format", "mf", "--from", "202505", "--to", "202504", "f.csv"}),
              kExportNotWritten);
    EXPECT_FALSE(fs::exists("f.csv"));
}

TEST_F(JournalTest, AnOverlappingPeriodOfTheSameProgramIsAskedAboutFirst) {
    ASSERT_EQ(Run({"--format", "freee", "--from", "202504", "--to", "202504", "april.csv"}),
              kExportWritten);
    std::string err;
    // March through May contains the April already exported in the same format.
    EXPECT_EQ(Run({"--format", "freee", "--from", "202503", "--to", "202505", "spring.csv"}, &err),
              kExportNotWritten);
    // The refusal names the earlier export's file.
    EXPECT_NE(err.find("april.csv"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists("spring.csv"));
    // Another program, or the month after, is no overlap; --again writes anyway.
    EXPECT_EQ(Run({"--format", "mf", "--from", "202504", "--to", "202504", "mf.csv"}),
              kExportWritten);
    EXPECT_EQ(Run({"--format", "freee", "--from", "202505", "--to", "202505", "may.csv"}),
              kExportWritten);
    EXPECT_EQ(
        Run({"--format", "freee", "--from", "202504", "--to", "202504", "again.csv", "--again"}),
        kExportWritten);

    Reopen();
    const auto records = ExportBook(Dir()).All();
    // april, mf, may and again; the refused spring is not recorded.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].format, "freee");
    // With settlement day 20, April runs from the 21st of March to the 20th of April.
    EXPECT_EQ(records[0].first, (Date{2025, 3, 21}));
    EXPECT_EQ(records[0].last, (Date{2025, 4, 20}));
    EXPECT_EQ(records[0].count, 8);
    // The eight entries' debits: 169700 in all.
    EXPECT_EQ(records[0].debits, 20000 + 5000 + 115000 + 1100 + 3300 + 11000 + 11000 + 3300);
    // The stamp's date part comes from the fixed clock in Run.
    EXPECT_EQ(records[0].written.substr(0, 10), "2025/05/01");
}

TEST_F(JournalTest, AValueTheProgramCannotHoldStopsBeforeWriting) {
    // Bytes that are no Shift-JIS, and a 外字 only 弥生会計 refuses.
    Add(Ledger(), {{"売上日", "平成３７年０４月０６日"}, {"売上", "100"}, {"請求合計", "100"}});
    // The last record is the one just added, so its name is replaced.
    Ledger().Last();
    Ledger().Edit();
    // Two raw bytes the first format refuses while the third accepts them.
    Ledger().SetText(sj("氏名"), std::string("\xF0\x40", 2));
    Ledger().Post();
    std::string err;
    EXPECT_EQ(Run({"--format", "yayoi", "--from", "202504", "--to", "202504", "y.csv"}, &err),
              kExportNotWritten);
    EXPECT_NE(err.find("弥生会計に書き出せない文字"), std::string::npos) << err;
    // Refused before writing, so no file appears.
    EXPECT_FALSE(fs::exists("y.csv"));
    EXPECT_EQ(Run({"--format", "mf", "--from", "202504", "--to", "202504", "m.csv"}),
              kExportWritten);

    Ledger().Last();
    Ledger().Edit();
    // One lone byte, which the third format refuses too.
    Ledger().SetText(sj("氏名"), std::string("\x81", 1));
    Ledger().Post();
    EXPECT_EQ(Run({"--format", "mf", "--from", "202504", "--to", "202504", "m2.csv"}),
              kExportNotWritten);
    EXPECT_FALSE(fs::exists("m2.csv"));
}

TEST_F(JournalTest, AFailedWriteLeavesNoFileAndTheOldOneAsItWas) {
    const std::string bytes = JournalFileBytes(JournalFormat::Mf, Entries());
    // A missing folder is not created on the way.
    EXPECT_THROW(WriteJournalFile("no-such-folder/out.csv", bytes), JournalError);
    EXPECT_FALSE(fs::exists("no-such-folder"));
    // A folder where the file should go: the rename fails, no temporary stays.
    fs::create_directory("taken.csv");
    EXPECT_THROW(WriteJournalFile("taken.csv", bytes), JournalError);
    // The temporary file's name contains .taken.csv, and none may remain.
    for (const auto& f : fs::directory_iterator(fs::current_path()))
        EXPECT_EQ(f.path().filename().string().find(".taken.csv"), std::string::npos);
    { std::ofstream("old.csv", std::ios::binary) << "old"; }
    // An existing file is replaced whole, not appended to.
    WriteJournalFile("old.csv", bytes);
    EXPECT_EQ(Slurp("old.csv"), bytes);
}

// Over a generated ledger: every entry balances, no line is negative or 0,
// and the whole period's receivable lines net to what was billed, less what
// was paid and adjusted, as the ledger's amounts say.
TEST_F(JournalTest, GeneratedLedgerOfTenThousandRecordsBalances) {
#ifdef _WIN32
    // Skipped on Windows builds, for the reason the message gives.
    GTEST_SKIP() << "the generated ledger's second opening of the folder is refused under Wine; "
                    "to be mended in the Windows branch of the store";
#endif
    // Removed and reopened so the store holds only the generated ledger.
    fs::remove_all(Dir());
    Reopen();
    ledger::GeneratorOptions o;
    o.records = 10000;
    o.settle_day = 0;
    ledger::GenerateLedger(Db(), o);
    const auto jobs = ReadJournalJobs(Db());
    // Settlement day 0 and a span the test expects to take in every job, since none may be
    // skipped.
    const auto period = PeriodOfMonths({1990, 1}, {2002, 12}, 0);
    const AccountMapping m;
    // The receivable must net the same whether the rest of the fees is an advance or a sale.
    for (bool rest_is_advance : {false, true}) {
        const JournalResult r = BuildEntries(jobs, period, m, {rest_is_advance});
        ASSERT_TRUE(r.skipped.empty());
        ASSERT_GT(r.entries.size(), 10000u);
        int64_t receivable = 0;
        for (const JournalEntry& e : r.entries) {
            ASSERT_EQ(e.DebitTotal(), e.CreditTotal()) << Cp932ToUtf8(e.memo);
            ASSERT_FALSE(e.debits.empty());
            for (const auto* side : {&e.debits, &e.credits})
                for (const EntryLine& l : *side)
                    ASSERT_GT(l.amount, 0);
            for (const auto& l : e.debits)
                if (l.account == m.receivable) receivable += l.amount;
            for (const auto& l : e.credits)
                if (l.account == m.receivable) receivable -= l.amount;
        }
        int64_t expected = 0;
        for (const JournalJob& j : jobs) {
            // Only a job with a billed amount adds its sales and fees; adjustments and payments
            // come off every job.
            if (j.billed != 0) expected += int64_t{j.sales} + j.fees;
            expected -= j.adjustment;
            for (const auto& p : j.paid)
                expected -= p.amount;
        }
        EXPECT_EQ(receivable, expected);
        // Each format must give bytes for the full set of entries.
        for (JournalFormat f : {JournalFormat::Yayoi, JournalFormat::Freee, JournalFormat::Mf})
            EXPECT_FALSE(JournalFileBytes(f, r.entries).empty());
    }
}

}  // namespace
}  // namespace ravelto::journal
