/*
 * Tests how IssuedDocuments gives a statement its number, writes the issued row and places the
 * archive file, and how it behaves on failure. The number is printed on the document, and the file
 * goes under the archive root at year/month/date_customer_amount_number.pdf. An unchanged
 * statement issued again keeps its number, while a changed one gets a new number that points back
 * to the old one. A failed output or store write, or an exception at one of its steps, leaves no
 * row, no used number and no file. The file is written first into an ".issuing" folder and moved
 * into place after the commit. The file also covers the sanitised file name, data cleanup leaving
 * issued documents alone, and searching and exporting the issued list.
 */
#include "core/billing/issued_documents.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/accounting/name_groups.h"
#include "core/store/issued_tables.h"
#include "core/store/record_query.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_form_test.h"
#include "support/storage_faults.h"
#include "support/store_fixture.h"
#include "support/workspace.h"

namespace ravelto::billing {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

// Removes the trigger named refuse from the table file, so inserts succeed again.
void DropRefusal(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Each test starts with one 88,000 record for 山田商事 in 平成３８年０３月, and the clock on 2026-03-31.
class IssueTest : public testing::StoreTest {
  protected:
    FixedClock clock{Date{2026, 3, 31}};
    // Filled by the output callback in Issue, one entry for each document output.
    std::vector<std::string> printed;  // the number each output showed
    bool output_fails = false;

    fs::path Root() { return Workspace::Root() / "ARCHIVE"; }

    void SetUp() override {
        Add(Ledger(), {{"売上日", "平成３８年０３月０５日"},
                       {"氏名", "山田商事"},
                       {"タイトル", "車検整備"},
                       {"売上", "88000"},
                       {"請求合計", "88000"},
                       {"残金合計", "88000"}});
    }

    Statement Build() {
        StatementSource s;
        s.ledger = &Ledger();
        s.clock = &clock;
        return BuildStatement(s, sj("平成３８年０３月"), sj("山田商事"));
    }

    // Throws when the stream has failed, so a write failure reaches IssueStatement as an
    // exception.
    static void FakePdf(const DocumentPages& pages, const fs::path& file) {
        std::ofstream out(file, std::ios::binary);
        out << "%PDF " << pages.pages.size() << " " << pages.pages[0].texts.size();
        if (!out) throw std::runtime_error("write");
    }

    // The output callback finds the number line on the first page. substr(12) drops the label
    // "請求書番号：", which is six double-byte CP932 characters. Returning false reports the output as
    // failed.
    IssueResult Issue(IssuedDocuments& docs) {
        Statement s = Build();
        return docs.IssueStatement(s, clock, FakePdf, [this](const DocumentPages& pages) {
            for (const PageText& t : pages.pages[0].texts)
                if (t.text.starts_with(sj("請求書番号："))) printed.push_back(t.text.substr(12));
            return !output_fails;
        });
    }

    // Includes files in the ".issuing" folder. An absent root gives an empty list, and the
    // error_code keeps the iteration from throwing.
    std::vector<fs::path> ArchivedFiles() {
        std::vector<fs::path> out;
        std::error_code ec;
        if (!fs::exists(Root())) return out;
        for (const auto& e : fs::recursive_directory_iterator(Root(), ec))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }

    // Changes the amounts of the first record, so the next statement differs from the one already
    // issued.
    void SetSales(int32_t sales) {
        Ledger().First();
        Ledger().Edit();
        Ledger().SetInt(sj("売上"), sales);
        Ledger().SetInt(sj("請求合計"), sales);
        Ledger().SetInt(sj("残金合計"), sales);
        Ledger().Post();
    }
};

TEST_F(IssueTest, AReprintKeepsItsNumberAndAChangeIsACorrection) {
    IssuedDocuments docs(Db(), Root());
    const IssueResult first = Issue(docs);
    EXPECT_EQ(first.outcome, IssueOutcome::Issued);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.file, Root() / "2026" / "03" / Utf8Path("20260331_山田商事_88000_000001.pdf"));
    EXPECT_TRUE(fs::exists(first.file));
    EXPECT_EQ(docs.Table().RecordCount(), 1);

    // Issuing again two days later with nothing changed reprints number 1: no new row, no new
    // file.
    clock.Set(Date{2026, 4, 2});
    const IssueResult again = Issue(docs);
    EXPECT_EQ(again.outcome, IssueOutcome::Reprinted);
    EXPECT_EQ(again.number, 1);
    EXPECT_EQ(docs.Table().RecordCount(), 1);
    EXPECT_EQ(ArchivedFiles().size(), 1u);

    // After sales change to 99,000, the statement is a correction. It gets number 2, points back
    // to number 1 and carries tax of 99,000 × 10 / 110 = 9,000, dated on the new clock day.
    SetSales(99000);
    const IssueResult corrected = Issue(docs);
    EXPECT_EQ(corrected.outcome, IssueOutcome::Issued);
    EXPECT_EQ(corrected.number, 2);
    const auto row = docs.Find(2);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->corrects, 1);
    EXPECT_EQ(row->billed, 99000);
    EXPECT_EQ(row->tax, 9000);
    EXPECT_EQ(DateNumber(row->issue_date), 20260402);
    EXPECT_EQ(printed, (std::vector<std::string>{"000001", "000001", "000002"}));
    EXPECT_EQ(ArchivedFiles().size(), 2u);
}

// Two failures are tried: the output returns false, then the "row" step throws. Both leave no row,
// no used number and no file.
TEST_F(IssueTest, AFailedOutputOrStoreRollsBackNumberRowAndFile) {
    {
        IssuedDocuments docs(Db(), Root());
        output_fails = true;
        EXPECT_EQ(Issue(docs).outcome, IssueOutcome::Failed);
        EXPECT_EQ(docs.Table().RecordCount(), 0);
        EXPECT_EQ(docs.Table().FileMark(), 0);
        EXPECT_TRUE(ArchivedFiles().empty());
        output_fails = false;
        docs.step_hook = [](const char* step) {
            if (std::string(step) == "row") throw std::runtime_error("power");
        };
        EXPECT_THROW(Issue(docs), std::runtime_error);
        EXPECT_EQ(docs.Table().RecordCount(), 0);
        EXPECT_EQ(docs.Table().FileMark(), 0);
        EXPECT_TRUE(ArchivedFiles().empty());
    }
    // A disk that refuses the row.
    Db().Close(Db().Open(ledger::IssuedTable()));
    Reopen();
    {
        IssuedDocuments make(Db(), Root());  // the file exists
    }
    Reopen();
    testing::RefuseWrites(Workspace::DataDir() / "RcIssued.DB", "RcIssued", "INSERT");
    {
        IssuedDocuments docs(Db(), Root());
        EXPECT_THROW(Issue(docs), store::StoreError);
        EXPECT_EQ(docs.Table().RecordCount(), 0);
        EXPECT_EQ(docs.Table().FileMark(), 0);
        EXPECT_TRUE(ArchivedFiles().empty());
    }
    Reopen();
    DropRefusal(Workspace::DataDir() / "RcIssued.DB");
    IssuedDocuments docs(Db(), Root());
    EXPECT_EQ(Issue(docs).number, 1);  // the number rolled back is given again
}

// A regular file sits where the archive folder should be, so the folder cannot be made. IssueError
// comes before any number is taken.
TEST_F(IssueTest, AnArchiveThatCannotBeWrittenStopsBeforeANumber) {
    fs::create_directories(Root().parent_path());
    std::ofstream(Root()) << "a file where the folder belongs";
    IssuedDocuments docs(Db(), Root());
    EXPECT_THROW(Issue(docs), IssueError);
    EXPECT_EQ(docs.Table().RecordCount(), 0);
    EXPECT_EQ(docs.Table().FileMark(), 0);
}

// A file named for number 1 is already present. The issue takes number 2 instead, and the existing
// bytes stay.
TEST_F(IssueTest, AnExistingFileIsNeverOverwritten) {
    const fs::path taken = Root() / "2026" / "03" / Utf8Path("20260331_山田商事_88000_000001.pdf");
    fs::create_directories(taken.parent_path());
    std::ofstream(taken) << "kept";
    IssuedDocuments docs(Db(), Root());
    const IssueResult r = Issue(docs);
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(testing::ReadFileBytes(taken), "kept");
}

// The throw comes after the commit but before the move. On the next open, the committed issue is
// moved to its final name, and the copy of the issue that never committed is removed.
TEST_F(IssueTest, AnIssueACrashCutShortIsFinishedOrDropped) {
    {
        IssuedDocuments docs(Db(), Root());
        // Committed, then cut before the file went into place.
        docs.step_hook = [](const char* step) {
            if (std::string(step) == "commit") throw std::runtime_error("killed");
        };
        EXPECT_THROW(Issue(docs), std::runtime_error);
        EXPECT_TRUE(ArchivedFiles().size() == 1u);  // still under its temporary name
        EXPECT_EQ(ArchivedFiles()[0].parent_path().filename(), ".issuing");
    }
    // A copy of an issue that never committed.
    std::ofstream(Root() / ".issuing" / "7.pdf") << "half";
    Reopen();
    IssuedDocuments docs(Db(), Root());
    const auto files = ArchivedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], Root() / "2026" / "03" / Utf8Path("20260331_山田商事_88000_000001.pdf"));
}

class CleanupTest : public testing::LedgerFormTest {
  protected:
    CleanupTest() : LedgerFormTest({2002, 12, 28}) {}
};

TEST_F(CleanupTest, DataCleanupLeavesTheIssuedDocumentsAndTheArchive) {
    Add(totals_, {{"売上日", sj("平成１４年１１月")}, {"書込モード", "2"}});
    Add(totals_, {{"売上日", sj("平成１４年１２月")}, {"書込モード", "1"}});
    Add(ledger_, {{"売上日", sj("平成１４年１１月０５日")},
                  {"氏名", sj("山田")},
                  {"売上", "1100"},
                  {"請求合計", "1100"},
                  {"残金合計", "1100"}});
    Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")}, {"氏名", sj("山田")}});
    const fs::path root = Workspace::Root() / "ARCHIVE";
    IssueResult issued;
    {
        StatementSource source;
        source.ledger = &ledger_;
        source.clock = &clock_;
        Statement s = BuildStatement(source, sj("平成１４年１１月"), sj("山田"));
        IssuedDocuments docs(db_, root);
        issued = docs.IssueStatement(
            s, clock_, [](const DocumentPages&, const fs::path& f) { std::ofstream(f) << "%PDF"; },
            [](const DocumentPages&) { return true; });
    }
    ASSERT_EQ(issued.outcome, IssueOutcome::Issued);
    // データ整理 of 平成１４年１１月.
    questions_.Then(std::optional<PeriodResult>(PeriodResult{1, 1})).Then(Answer::Yes);
    Started().N8Click();
    // November is 書込モード 2 and is the month cleaned up. Its issued row and archive file must
    // survive the removal of its record.
    EXPECT_EQ(store::RecordQuery::Read(ledger_, "").size(), 1u);  // November's job is gone
    IssuedDocuments docs(db_, root);
    EXPECT_EQ(docs.Table().RecordCount(), 1);
    EXPECT_TRUE(fs::exists(issued.file));
}

// / : * ? < > | and the double quote become _. Leading and trailing spaces and dots are removed.
// An empty customer leaves two underscores side by side. The number is padded to six digits, and
// the amount is written as is.
TEST(ArchiveFileName, UnsafeCharactersGoDoubleByteCharactersStay) {
    struct Case {
        const char* customer;
        const char* name;
    } cases[] = {
        {"山田商事", "20260305_山田商事_1234_000042.pdf"},
        {"A/B:C*D?", "20260305_A_B_C_D__1234_000042.pdf"},
        {"<x>|\"y\"", "20260305__x___y__1234_000042.pdf"},
        // ソ and 表 end in the byte of "\": they stay whole.
        {"ソニー表", "20260305_ソニー表_1234_000042.pdf"},
        {" .hidden. ", "20260305_hidden_1234_000042.pdf"},
        {"", "20260305___1234_000042.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932ToUtf8(ArchiveFileName(Date{2026, 3, 5}, sj(c.customer), 1234, 42)), c.name)
            << c.customer;
    // A long name is cut between characters.
    std::string long_name;
    // ア and 株 are two bytes each in CP932. The expected name keeps 60 bytes of the customer (ア
    // plus 29 株), so no character is split.
    for (int i = 0; i < 40; ++i)
        long_name += sj("株");
    // A negative amount keeps its minus sign in the name.
    const std::string cut = ArchiveFileName(Date{2026, 3, 5}, sj("ア") + long_name, -5, 1);
    EXPECT_EQ(cut, "20260305_" + sj("ア") + long_name.substr(0, 58) + "_-5_000001.pdf");
    // The archive path adds year and month folders, separated by forward slashes.
    EXPECT_EQ(Cp932ToUtf8(ArchiveRelativePath(Date{2026, 12, 1}, sj("A"), 0, 1)),
              "2026/12/20261201_A_0_000001.pdf");
}

class SearchTest : public testing::StoreTest {
  protected:
    // Writes an issued row directly; the date is stored as a YYYYMMDD number.
    void Row(int32_t number, int32_t date, const char* customer, int32_t billed) {
        store::Table& t = Db().Open(ledger::IssuedTable());
        t.Append();
        t.SetInt(ledger::iss::kNumber, number);
        t.SetText(ledger::iss::kKind, KindStatement());
        t.SetInt(ledger::iss::kIssueDate, date);
        t.SetText(ledger::iss::kCustomer, sj(customer));
        t.SetInt(ledger::iss::kBilled, billed);
        t.Post();
    }
    std::vector<int32_t> Found(const IssuedQuery& q) {
        std::vector<int32_t> out;
        for (const IssuedDocument& d : SearchIssued(Db().Open(ledger::IssuedTable()), q))
            out.push_back(d.number);
        return out;
    }
};

TEST_F(SearchTest, DatesAmountsAndCustomerInAnyCombination) {
    Row(1, 20260228, "山田商事", 150000);
    Row(2, 20260301, "山田商事", 100000);
    Row(3, 20260315, "鈴木一郎", 99999);
    Row(4, 20260331, "株式会社山田", 250000);
    Row(5, 20260401, "山田商事", 300000);
    Row(6, 20260320, "ソ表", 120000);
    using V = std::vector<int32_t>;
    IssuedQuery march;
    march.from = Date{2026, 3, 1};
    march.to = Date{2026, 3, 31};
    // Both ends of the date range are included (20260301 and 20260331 are found); row 5 in April
    // is not.
    EXPECT_EQ(Found(march), (V{2, 3, 4, 6}));
    IssuedQuery big = march;
    big.min = 100000;
    EXPECT_EQ(Found(big), (V{2, 4, 6}));  // "over 100,000" takes 100,000 in
    big.max = 200000;
    // max includes its bound too; 250,000 is over it, and 150,000 is outside March.
    EXPECT_EQ(Found(big), (V{2, 6}));
    IssuedQuery yamada;
    yamada.customer = sj("山田");
    // The customer matches anywhere in the name, so 株式会社山田 is found.
    EXPECT_EQ(Found(yamada), (V{1, 2, 4, 5}));
    yamada.from = Date{2026, 3, 1};
    EXPECT_EQ(Found(yamada), (V{2, 4, 5}));
    // A trail byte is no match: "表" is not found inside "ソ" + "表"'s bytes
    // elsewhere, but as a character it is.
    IssuedQuery trail;
    trail.customer = sj("表");
    EXPECT_EQ(Found(trail), (V{6}));
    // A backslash matches nothing, although ソ and 表 both end in that byte, because matching goes
    // by whole characters.
    trail.customer = "\\";
    EXPECT_EQ(Found(trail), V{});
    // An empty query returns every row.
    EXPECT_EQ(Found({}).size(), 6u);
}

TEST_F(SearchTest, TheListAsCsv) {
    Row(3, 20260315, "鈴木, 一郎", 99999);
    const std::string csv =
        Cp932ToUtf8(IssuedCsv(SearchIssued(Db().Open(ledger::IssuedTable()), {})));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "番号,種別,発行日,請求期間,取引先,請求額,10%対象,消費税,立替金,訂正元,ファイル");
    // Numbers are padded to six digits and dates written with slashes. A customer containing a
    // comma is quoted so the column count holds.
    EXPECT_NE(csv.find("000003,請求明細書,2026/03/15,"), std::string::npos);
    EXPECT_NE(csv.find(",\"鈴木, 一郎\",99999,"), std::string::npos);
}

}  // namespace
}  // namespace ravelto::billing
