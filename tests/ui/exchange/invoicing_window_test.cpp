// The import from the invoicing program in the ledger window: the first view
// of the open month, 編集 ▸ 決済日 and 取り込み設定 ▸ 不取込名称 from the menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <fstream>
#include <optional>
#include <string>

#include "core/exchange/invoicing_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

class InvoicingWindowTest : public testing::LedgerWindowTest {
  protected:
    // The clock is fixed at 2003-01-15. The month 平成１５年０１月 is opened with 書込モード 1, and an empty
    // Pellwin.exe is created.
    InvoicingWindowTest() : LedgerWindowTest({2003, 1, 15}) {
        std::ofstream(Workspace::StartDir() / "Pellwin.exe") << "";
        totals_.Append();
        totals_.SetText(sj("売上日"), sj("平成１５年０１月"));
        totals_.SetInt(sj("書込モード"), 1);
        totals_.Post();
        // Request and expense tables for the invoicing program are written with foreign cleared
        // and opened through a separate Database.
        store::TableDef request = exchange::RequestTable(), expense = exchange::ExpenseTable();
        request.foreign = expense.foreign = false;
        store::Database sibling(Workspace::DataDir());
        store::Table& r = sibling.Open(request);
        sibling.Open(expense);
        // Three invoices of 10000 each, dated the 10th, 25th and 12th of the month.
        const char* invoices[][3] = {{"平成１５年０１月１０日", "車検", "山田"},
                                     {"平成１５年０１月２５日", "点検", "佐藤"},
                                     {"平成１５年０１月１２日", "見積", "鈴木"}};
        for (const auto& [date, title, name] : invoices) {
            r.Append();
            r.SetText(sj("作成日"), sj(date));
            r.SetText(sj("タイトル"), sj(title));
            r.SetText(sj("氏名"), sj(name));
            r.SetInt(sj("請求額"), 10000);
            r.Post();
        }
    }
};

TEST_F(InvoicingWindowTest, TheSettlementDayFromTheMenuImportsTheNewPeriod) {
    TReceiveDataForm& w = StartedWindow();
    // At the start two of the three invoices are in the view, totalling 20000.
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.ModePanel()->text(), QStringLiteral("引用モード"));
    EXPECT_EQ(w.TotalMemo("請求合計")->text(), QStringLiteral("20000"));

    w.Action("Settle20")->trigger();
    EXPECT_TRUE(w.Action("Settle20")->isChecked());
    EXPECT_FALSE(w.Action("Settle0")->isChecked());
    // The invoice of the 25th belongs to February's period now.
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("1"));
    EXPECT_EQ(w.TotalMemo("請求合計")->text(), QStringLiteral("10000"));

    // Setting the day back to 0 brings the count back to 2.
    w.Action("Settle0")->trigger();
    EXPECT_TRUE(w.Action("Settle0")->isChecked());
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("2"));
    // Changing the settlement day asks the user nothing.
    EXPECT_TRUE(questions_.AskedList().empty());
}

TEST_F(InvoicingWindowTest, TheNotToImportWordFromTheMenuImportsAgain) {
    TReceiveDataForm& w = StartedWindow();
    ASSERT_TRUE(w.Action("ImportSet1")->isVisible());
    // The scripted text answer is the word not to import. The test checks the one prompt that was
    // asked.
    questions_.ThenText(sj("車検"));
    w.Action("NoImport1")->trigger();
    ASSERT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(questions_.AskedList()[0].text), "取り込まない名称を入力してください。");
    // 見積 comes in now, 車検 stays out.
    EXPECT_EQ(w.TotalPanel()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.TotalMemo("請求合計")->text(), QStringLiteral("20000"));
    // The filter is turned off so every ledger record is checked, not only those in the current
    // view.
    ledger_.SetFiltered(false);
    // Records are read by position from 1 to RecordCount, and none of them may have the title 車検.
    for (int n = 1; n <= ledger_.RecordCount(); ++n)
        EXPECT_NE(Cp932ToUtf8(ledger_.ReadAt(n).Text(sj("タイトル"))), "車検");
}

}  // namespace
}  // namespace ravelto::ui
