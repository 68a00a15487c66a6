// ﾊﾞｯｸｱｯﾌﾟ from the ledger window's menu (Ctrl+B): the file, and the month
// view as it was.

#include <gtest/gtest.h>

#include <QAction>
#include <QTabBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

class BackupWindowTest : public testing::LedgerWindowTest {
  protected:
    // The fixture's clock is fixed at 2002-12-05.
    BackupWindowTest() : LedgerWindowTest({2002, 12, 5}) {}

    // Adds one totals row for the month label, then `records` ledger rows dated the 10th of that
    // month, with names 顧客1, 顧客2 and so on.
    void AddMonth(const char* label, int records) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.Post();
        for (int i = 0; i < records; ++i) {
            ledger_.Append();
            ledger_.SetText(sj("売上日"), sj(label) + sj("１０日"));
            ledger_.SetText(sj("氏名"), sj("顧客") + std::to_string(i + 1));
            ledger_.Post();
        }
    }

    // The number of visible grid panels is taken as a fingerprint of the month view, so it can be
    // compared before and after the backup.
    int VisiblePanels() {
        RecordGrid* grid = StartedWindow().DBCtrlGrid1();
        int n = 0;
        for (int row = 0; row < grid->RowCount(); ++row)
            if (grid->Panel(row)->isVisible()) ++n;
        return n;
    }
};

TEST_F(BackupWindowTest, CtrlBWritesEveryMonthAndTheViewStays) {
    AddMonth("平成１４年１１月", 2);
    AddMonth("平成１４年１２月", 3);
    TReceiveDataForm& w = StartedWindow();
    QAction* backup = w.Action("Backup1");
    EXPECT_EQ(backup->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    const int tab = w.TabControl1()->currentIndex();
    const int shown = VisiblePanels();
    ASSERT_GT(shown, 0);

    // The chosen path ends in .txt, yet the test reads bk.CSV, so the file is written under the
    // .CSV extension.
    questions_.Then(std::optional<std::filesystem::path>(Workspace::StartDir() / "bk.txt"));
    backup->trigger();

    // The file is read in binary mode, so each CRLF line ending is counted once, by its '\n' byte.
    std::ifstream in(Workspace::StartDir() / "bk.CSV", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int lines = 0;
    for (char c : bytes)
        lines += c == '\n';
    EXPECT_EQ(lines, 1 + 5 + 1 + 1 + 2);
    // The backup must leave the selected tab and the visible panels exactly as they were.
    EXPECT_EQ(w.TabControl1()->currentIndex(), tab);
    EXPECT_EQ(VisiblePanels(), shown);
}

}  // namespace
}  // namespace ravelto::ui
