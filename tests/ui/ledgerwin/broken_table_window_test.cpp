// A table file that turns unreadable under the open ledger window (a bad disk,
// another program writing over it): the window says so, stays as it was and
// does not touch the file; once the file is good again the window goes on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/receive_data_form.h"

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::Workspace;

// Written over in place, as a failing disk or another program would.
void WriteOver(const fs::path& file, const std::string& bytes) {
    std::fstream(file, std::ios::binary | std::ios::in | std::ios::out) << bytes;
}

class BrokenTableWindowTest : public testing::LedgerWindowTest {
  protected:
    BrokenTableWindowTest() : LedgerWindowTest({2002, 12, 10}) {
        for (const auto& [label, mode] :
             {std::pair{"平成１４年１２月", 1}, {"平成１４年１１月", 2}}) {
            totals_.Append();
            totals_.SetText(sj("売上日"), sj(label));
            totals_.SetInt(sj("書込モード"), mode);
            totals_.Post();
        }
        for (const char* date : {"平成１４年１２月０１日", "平成１４年１１月０１日"}) {
            ledger_.Append();
            ledger_.SetText(sj("売上日"), sj(date));
            ledger_.SetText(sj("氏名"), sj("山田"));
            ledger_.SetInt(sj("項番"), ledger::SalesDateKey(sj(date), 0, clock_));
            ledger_.Post();
        }
    }

    void ShowTab(int index) {
        StartedWindow().TabControl1()->setCurrentIndex(index);
        QApplication::processEvents();
        StartedWindow().repaint();
        QApplication::processEvents();
    }
};

TEST_F(BrokenTableWindowTest, AFileBrokenUnderTheOpenWindowIsSaidAndLeftAsItIs) {
    TReceiveDataForm& w = StartedWindow();
    ASSERT_EQ(w.TabControl1()->currentIndex(), 1);
    for (const char* file : {"receive.DB", "RcivTotal.db"}) {
        SCOPED_TRACE(file);
        const fs::path path = Workspace::DataDir() / file;
        const std::string good = ReadFileBytes(path);
        const std::string garbage(good.size(), '\x5a');
        WriteOver(path, garbage);

        const size_t asked = questions_.AskedList().size();
        questions_.Then(Answer::Ok);
        ShowTab(2);
        ASSERT_EQ(questions_.AskedList().size(), asked + 1);
        EXPECT_EQ(Cp932ToUtf8(questions_.AskedList().back().text),
                  std::string("「") + file + "」は壊れているか、表のファイルではありません。");
        EXPECT_EQ(w.TabControl1()->currentIndex(), 1);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(ReadFileBytes(path) == garbage) << "the broken file was changed";

        // The file good again: the window goes on where it was.
        WriteOver(path, good);
        ShowTab(2);
        EXPECT_EQ(questions_.AskedList().size(), asked + 1);
        EXPECT_EQ(w.TabControl1()->currentIndex(), 2);
        ShowTab(1);
        EXPECT_EQ(w.TabControl1()->currentIndex(), 1);
    }
}

}  // namespace
}  // namespace ravelto::ui
