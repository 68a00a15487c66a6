// A total invoice printed through the shop's own form is issued: one number
// per customer's page, the same number for the same invoice printed again, a
// correction naming the number it replaces, nothing from a preview, and
// nothing numbered when the printer, the archive or the store fails.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/billing/issued_documents.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/print/fixed_form_print.h"
#include "core/print/form_name_list.h"
#include "core/print/form_tables.h"
#include "core/print/print_forms.h"
#include "core/store/record_query.h"
#include "support/ledger_form_test.h"
#include "support/storage_faults.h"
#include "support/workspace.h"

namespace ravelto::ledgerwin {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

// Opens the SQLite file and drops the trigger named refuse, so the next case can write to the
// table again.
void DropRefusal(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class TotalInvoiceIssueTest : public testing::LedgerFormTest {
  protected:
    // The fixture's clock gives the issue date; form 1 becomes a continuous total invoice with
    // four items: customer, balance, invoice number and issue date.
    TotalInvoiceIssueTest() : LedgerFormTest({2002, 12, 5}), forms_(db_) {
        forms_.OpenForm(1);
        store::Table& data = forms_.Data();
        data.Edit();
        data.SetText(print::prt::kName, sj("合計請求書"));
        data.SetText(print::prt::kContinuous, "True");
        data.SetText(print::prt::kDateWords, "True");
        const char* items[] = {"合計請求書氏名", "合計残金", "請求書番号", "発行日"};
        // Item fields are numbered from 1.
        for (int i = 0; i < 4; ++i)
            data.SetText(print::ItemFieldIndex(i + 1), sj(items[i]));
        data.Post();
        // The form name list points the shop's form at form 1.
        print::WriteFormNames(Workspace::StartDir(),
                              {{sj("合計請求書"), "1"}, {print::NewFormEntryName(), "2"}});
        // Two jobs of one customer and one of another make two pages; the first page totals 900 +
        // 2000 = 2900.
        Job("山田", 900);
        Job("佐藤", 500);
        Job("山田", 2000);
    }

    // own sets 合計請求不含, so the job is billed apart from its customer's total.
    void Job(const char* name, int balance, bool own = false) {
        Add(ledger_, {{"売上日", sj("平成１４年１２月０５日")},
                      {"氏名", sj(name)},
                      {"タイトル", sj("車検")},
                      {"請求合計", std::to_string(balance)},
                      {"残金合計", std::to_string(balance)},
                      {"合計請求不含", own ? "True" : "False"}});
    }

    fs::path Root() const { return Workspace::Root() / "ARCHIVE"; }

    std::optional<print::FixedFormRun> Begin() {
        // Selects tab 1 only when it is not already shown.
        if (Started().View().tab_index != 1) Started().SelectTab(1);
        return Started().BeginPrint(1, forms_, [] { return true; });
    }

    // Prints every page as a printer does (each page a job of its own); the
    // items printed are kept page by page, the archive's copies hold the
    // texts of their page.
    TotalInvoiceIssue Issue() {
        std::optional<print::FixedFormRun> run = Begin();
        EXPECT_TRUE(run);
        std::vector<std::vector<size_t>> batches;
        // Each page goes out as a batch of its own.
        for (size_t i = 0; i < run->pages.size(); ++i)
            batches.push_back({i});
        FixedFormSend send;
        // Writes each item text of the page on a line of its own, or throws when archive_fails is
        // set.
        send.archive = [this](const print::FixedFormPrintout& page, const fs::path& file) {
            if (archive_fails) throw std::runtime_error("控えを書けません。");
            std::ofstream out(file, std::ios::binary);
            for (const print::PlacedItem& item : page.pages.at(0))
                out << Cp932ToUtf8(item.text) << "\n";
        };
        // Returns false when output_fails is set; otherwise records each page as its item texts
        // joined by |.
        send.output = [this](const print::FixedFormPrintout& pages, size_t) {
            if (output_fails) return false;
            for (const auto& page : pages.pages) {
                std::string line;
                for (const print::PlacedItem& item : page)
                    line += Cp932ToUtf8(item.text) + "|";
                printed.push_back(line);
            }
            return true;
        };
        return Started().IssueTotalInvoices(*run, batches, send);
    }

    std::vector<billing::IssuedDocument> Rows() {
        billing::IssuedDocuments docs(db_, Root());
        return billing::SearchIssued(docs.Table(), {});
    }

    std::vector<fs::path> ArchivedFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // No archive folder gives an empty list.
        if (!fs::is_directory(Root())) return out;
        for (const auto& e : fs::recursive_directory_iterator(Root(), ec))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }

    void SetBalance(int record, int balance) {
        // Moves to the record by its number, then edits its balance in place.
        ledger_.SetRecNo(record);
        ledger_.Edit();
        ledger_.SetInt(sj("残金合計"), balance);
        ledger_.Post();
    }

    print::PrintForms forms_;
    std::vector<std::string> printed;
    bool output_fails = false;
    bool archive_fails = false;
};

TEST_F(TotalInvoiceIssueTest, PrintedTwiceOneNumberChangedACorrectionThatNamesTheOldNumber) {
    TotalInvoiceIssue first = Issue();
    ASSERT_FALSE(first.failed);
    EXPECT_EQ(first.issued, 2);
    EXPECT_EQ(first.numbers, (std::vector<int32_t>{1, 2}));
    // 請求書番号 and 発行日 print on the page.
    ASSERT_EQ(printed.size(), 2u);
    // The balance is 900 + 2000 for the customer with two jobs; numbers print padded to six
    // digits.
    EXPECT_EQ(printed[0], "山田|2900|000001|平成１４年１２月０５日|") << printed[0];
    EXPECT_EQ(printed[1], "佐藤|500|000002|平成１４年１２月０５日|") << printed[1];
    std::vector<billing::IssuedDocument> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, billing::KindTotalInvoice());
    EXPECT_EQ(Cp932ToUtf8(rows[0].customer), "山田");
    EXPECT_EQ(rows[0].billed, 2900);
    // The period is the whole month of the issue date.
    EXPECT_EQ(rows[0].period_first, 20021201);
    EXPECT_EQ(rows[0].period_last, 20021231);
    // The archive holds each page as printed.
    const fs::path yamada =
        Root() / "2002" / "12" / billing::Utf8Path("20021205_山田_2900_000001.pdf");
    ASSERT_TRUE(fs::exists(yamada));
    EXPECT_EQ(testing::ReadFileBytes(yamada), "山田\n2900\n000001\n平成１４年１２月０５日\n");
    EXPECT_EQ(ArchivedFiles().size(), 2u);

    // Again a day later: the same invoices, their numbers and dates.
    clock_.Set(Date{2002, 12, 6});
    printed.clear();
    const TotalInvoiceIssue again = Issue();
    EXPECT_EQ(again.issued, 0);
    EXPECT_EQ(again.reprinted, 2);
    EXPECT_EQ(again.numbers, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "山田|2900|000001|平成１４年１２月０５日|");
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(ArchivedFiles().size(), 2u);

    // 佐藤's amount changed: a new number that corrects 000002.
    SetBalance(2, 550);
    printed.clear();
    const TotalInvoiceIssue changed = Issue();
    EXPECT_EQ(changed.issued, 1);
    EXPECT_EQ(changed.reprinted, 1);
    ASSERT_EQ(printed.size(), 2u);
    // The record edited comes first in the view now.
    EXPECT_EQ(changed.numbers, (std::vector<int32_t>{3, 1}));
    // The correction carries its own date and names the number it replaces.
    EXPECT_EQ(printed[0], "佐藤|550|000003（訂正 000002）|平成１４年１２月０６日|");
    EXPECT_EQ(printed[1], "山田|2900|000001|平成１４年１２月０５日|");
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].corrects, 2);
    EXPECT_EQ(rows[2].billed, 550);
    EXPECT_EQ(ArchivedFiles().size(), 3u);
    const std::string summary = Cp932ToUtf8(TotalInvoiceSummary(changed));
    EXPECT_NE(summary.find("新しく発行：1 通"), std::string::npos) << summary;
    // The summary lists the numbers in page order.
    EXPECT_NE(summary.find("000003 000001"), std::string::npos) << summary;
}

TEST_F(TotalInvoiceIssueTest, AJobBilledOnItsOwnIsADocumentOfItsOwnNotACorrection) {
    // A fourth job for the first customer, billed on its own, makes a third document.
    Job("山田", 300, true);
    const TotalInvoiceIssue first = Issue();
    EXPECT_EQ(first.issued, 3);
    const TotalInvoiceIssue again = Issue();
    EXPECT_EQ(again.issued, 0);
    EXPECT_EQ(again.reprinted, 3);
    const std::vector<billing::IssuedDocument> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (const billing::IssuedDocument& row : rows)
        EXPECT_EQ(row.corrects, 0);
    // The job billed on its own is the third row, with its own amount.
    EXPECT_EQ(rows[2].billed, 300);
}

TEST_F(TotalInvoiceIssueTest, APreviewIssuesNothingAndShowsTheNumberAnInvoiceAlreadyHas) {
    std::optional<print::FixedFormRun> run = Begin();
    ASSERT_TRUE(run);
    print::FixedFormPrintout shown = Started().ExpandPrint(*run);
    ASSERT_EQ(shown.pages.size(), 2u);
    // Three items only: an invoice never issued has no number to show.
    EXPECT_EQ(shown.pages[0].size(), 3u);  // no number
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(ArchivedFiles().empty());

    ASSERT_EQ(Issue().issued, 2);
    SetBalance(2, 550);
    run = Begin();
    shown = Started().ExpandPrint(*run);
    ASSERT_EQ(shown.pages.size(), 2u);
    EXPECT_EQ(shown.pages[0].size(), 3u);  // 佐藤, changed: not issued yet
    ASSERT_EQ(shown.pages[1].size(), 4u);  // 山田 as issued
    // The third item of the unchanged invoice's page shows the number it already has.
    EXPECT_EQ(shown.pages[1][2].text, "000001");
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(TotalInvoiceIssueTest, AFailureNumbersNothingAndLeavesNoFile) {
    struct Case {
        const char* what;
        std::function<void()> arrange, undo;
        const char* said;
        bool output;  // the pages went out
    };
    const fs::path issued_file = Workspace::DataDir() / "RcIssued.DB";
    const std::vector<Case> cases = {
        {"printer", [&] { output_fails = true; }, [&] { output_fails = false; },
         "合計請求書の印刷ができなかった", false},
        {"archive", [&] { archive_fails = true; }, [&] { archive_fails = false; },
         "控えを書けません", false},
        {"store",
         [&] {
             // Reading the rows first makes sure the table exists before writes to it are refused.
             Rows();  // the file exists
             testing::RefuseWrites(issued_file, "RcIssued", "INSERT");
         },
         [&] { DropRefusal(issued_file); }, "番号を付けていません", true},
        {"archive folder",
         [&] {
             fs::remove_all(Root());
             // A file where the archive folder belongs, so no copy can be written.
             std::ofstream(Root()) << "a file where the folder belongs";
         },
         [&] { fs::remove(Root()); }, "書き込めません", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        printed.clear();
        questions_.Then(Answer::Ok);
        const TotalInvoiceIssue issue = Issue();
        EXPECT_TRUE(issue.failed);
        EXPECT_EQ(issue.issued, 0);
        c.undo();
        ASSERT_FALSE(questions_.Messages().empty());
        EXPECT_NE(questions_.Messages().back().find(c.said), std::string::npos)
            << questions_.Messages().back();
        // Only in the store case did a page go out, and only the first, before the number could
        // not be stored.
        EXPECT_EQ(printed.size(), c.output ? 1u : 0u);
        EXPECT_TRUE(Rows().empty());
        // In the archive folder case Root() is not a folder, so there is no archive to list.
        if (fs::is_directory(Root())) {
            EXPECT_TRUE(ArchivedFiles().empty());
        }
    }
    // The numbers no failure used are given now.
    const TotalInvoiceIssue issue = Issue();
    // Numbers 1 and 2: no failed attempt spent a number.
    EXPECT_EQ(issue.numbers, (std::vector<int32_t>{1, 2}));
}

}  // namespace
}  // namespace ravelto::ledgerwin
