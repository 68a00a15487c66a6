#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/exchange/invoice_generator.h"
#include "core/exchange/invoicing_tables.h"
#include "core/ledger/ledger_generator.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"

namespace ravelto::exchange {
namespace {

using testing::Workspace;

// Every record's 請求合計 and お預り by its row id.
std::map<int64_t, std::pair<int32_t, int32_t>> Billed() {
    store::Database db(Workspace::DataDir());
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    std::map<int64_t, std::pair<int32_t, int32_t>> out;
    for (int n = 1; n <= ledger.RecordCount(); ++n) {
        store::Record r = ledger.ReadAt(n);
        out[r.RowId()] = {r.Int(sj("請求合計")), r.Int(sj("お預り"))};
    }
    return out;
}

TEST(InvoiceGenerator, AGeneratedShopImportsItsInvoicesAndRefusesToWriteThemTwice) {
    {
        store::Database db(Workspace::DataDir());
        ledger::GeneratorOptions options;
        options.records = 60;
        options.per_month = 30;
        options.invoicing = true;
        ledger::GenerateLedger(db, options);
    }
    const auto before = Billed();
    InvoiceOptions options;
    options.invoices = 40;
    EXPECT_EQ(GenerateInvoices(Workspace::DataDir(), options), 40);
    EXPECT_THROW(GenerateInvoices(Workspace::DataDir(), options), std::invalid_argument);

    int estimates = 0;
    {
        store::Database sibling(Workspace::DataDir());
        store::Table& requests = sibling.Open(RequestTable());
        ASSERT_EQ(requests.RecordCount(), 40);
        for (int n = 1; n <= 40; ++n)
            if (requests.ReadAt(n).Text(sj("タイトル")).starts_with(sj("見積"))) ++estimates;
        EXPECT_GT(estimates, 0);
        EXPECT_EQ(sibling.Open(ExpenseTable()).RecordCount(), options.fee_items);
    }

    std::ofstream(Workspace::StartDir() / "Pellwin.exe") << "";
    std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
    store::Database db(Workspace::DataDir());
    store::Table& ledger = db.Open(ledger::ReceiveTable());
    store::Table& totals = db.Open(ledger::TotalsTable());
    FixedClock clock({2002, 12, 20});
    ravelto::testing::ScriptedQuestions questions;
    ledgerwin::ReceiveDataForm form(ledger, totals, clock, Workspace::StartDir(), questions, {});
    form.FormCreate();
    form.UseRecordEvents(db);
    ASSERT_TRUE(form.Timer1Timer());
    EXPECT_TRUE(questions.AskedList().empty());
    // Every invoice but the estimates lands in a record of the month, some
    // in records the ledger held already.
    const int added = ledger.RecordCount() - 30;
    EXPECT_GT(added, 0);
    EXPECT_LE(added, 40 - estimates);
    EXPECT_EQ(form.State().InvoicingLink, 3);
    // The undo of the first view found nothing of the generated ledger to
    // empty or delete: every record is still there, and one that was billed
    // keeps what it was billed (an empty carry-over record may take an invoice).
    const auto after = Billed();
    for (const auto& [id, billed] : before) {
        ASSERT_TRUE(after.count(id)) << id;
        if (billed.first != 0) {
            EXPECT_EQ(after.at(id), billed) << id;
        }
    }
}

}  // namespace
}  // namespace ravelto::exchange
