// The ten 定型印刷 entries of the ledger window's file menu: shown with the
// forms' names at creation, each printing its own entry, and rebuilt after
// 印刷順序変更.

#include <gtest/gtest.h>

#include <QAction>
#include <vector>

#include "core/print/form_name_list.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

class FixedFormMenuWindowTest : public testing::LedgerWindowTest {
  protected:
    FixedFormMenuWindowTest() : LedgerWindowTest({2002, 12, 5}) {
        print::WriteFormNames(
            Workspace::StartDir(),
            {{sj("請求書"), "1"}, {sj("R&D"), "2"}, {print::NewFormEntryName(), "3"}});
    }
};

TEST_F(FixedFormMenuWindowTest, EntriesShowTheFormsAndPrintTheirOwnEntryAndFollowTheOrder) {
    TReceiveDataForm& window = StartedWindow();
    QAction* first = window.findChild<QAction*>(QStringLiteral("Print1"));
    QAction* second = window.findChild<QAction*>(QStringLiteral("Print2"));
    QAction* third = window.findChild<QAction*>(QStringLiteral("Print3"));
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), QStringLiteral("請求書印刷"));
    EXPECT_EQ(second->text(), QStringLiteral("R&&D印刷"));  // no mnemonic in a form's name
    EXPECT_FALSE(third->isVisible());                       // the trailer

    std::vector<int> printed;
    window.UseFixedFormPrint([&](int k) { printed.push_back(k); });
    second->trigger();
    first->trigger();
    EXPECT_EQ(printed, (std::vector<int>{2, 1}));

    // The order changed by 印刷順序変更: the entries follow when it closes.
    window.UsePrintOrder([] {
        print::WriteFormNames(
            Workspace::StartDir(),
            {{sj("R&D"), "2"}, {sj("請求書"), "1"}, {print::NewFormEntryName(), "3"}});
    });
    window.findChild<QAction*>(QStringLiteral("PrintOrder1"))->trigger();
    EXPECT_EQ(first->text(), QStringLiteral("R&&D印刷"));
    EXPECT_EQ(second->text(), QStringLiteral("請求書印刷"));
}

}  // namespace
}  // namespace ravelto::ui
