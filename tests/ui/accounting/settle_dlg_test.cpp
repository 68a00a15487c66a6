// TSettleDlg as the user meets it, shown through the questions of the
// program: the stored method preselected, and the item clicked is the
// result however the dialog is closed.

#include "ui/accounting/settle_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

// SetItemIndex comes before show, so this checks that the stored index is the item checked when
// the dialog appears. ItemIndex then has to read the same index back from the checked item.
TEST(SettleDlgUi, ShowsTheThreeMethodsWithTheStoredOneSelected) {
    TSettleDlg dialog;
    dialog.SetItemIndex(1);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("確定時の設定"));
    EXPECT_EQ(dialog.RadioGroup1->title(), QStringLiteral("繰越方法"));
    EXPECT_EQ(dialog.Item(0)->text(), QStringLiteral("登録番号でまとめる"));
    EXPECT_EQ(dialog.Item(1)->text(), QStringLiteral("名前でまとめる"));
    EXPECT_EQ(dialog.Item(2)->text(), QStringLiteral("すべて別々にする"));
    EXPECT_TRUE(dialog.Item(1)->isChecked());
    EXPECT_EQ(dialog.ItemIndex(), 1);
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    EXPECT_EQ(dialog.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
}

// Each case stores one index and clicks a different one, so a passing result can only come from
// the click. The three cases end the dialog with the OK button, with the window's close and with
// Return.
TEST(SettleDlgUi, TheItemClickedIsTheResultWhetherOkOrTheWindowIsClosed) {
    QtQuestions questions;
    struct Case {
        const char* why;
        int stored;
        int clicked;
        bool ok;
    };
    for (const Case& c :
         {Case{"OK", 0, 2, true}, Case{"closed", 2, 1, false}, Case{"Enter", 1, 0, true}}) {
        SCOPED_TRACE(c.why);
        bool shown = false;
        // A zero-delay single shot runs only once an event loop spins, and that happens inside the
        // modal ChooseCarryOver call below. The lambda captures c and shown by reference, so it
        // must run before that call returns.
        QTimer::singleShot(0, [&] {
            TSettleDlg* dialog = questions.SettleDlg();
            shown = dialog->isVisible();
            EXPECT_EQ(dialog->ItemIndex(), c.stored);
            QTest::mouseClick(dialog->Item(c.clicked), Qt::LeftButton);
            // Return is sent to the dialog itself, so this case relies on OKBtn being the default
            // button, which the first test checks.
            if (std::string(c.why) == "Enter")
                QTest::keyClick(dialog, Qt::Key_Return);
            else if (c.ok)
                dialog->OKBtn->click();
            else
                dialog->close();
        });
        // In the closed case the stored index is 2 and the expected result is 1, the item clicked.
        EXPECT_EQ(questions.ChooseCarryOver({c.stored}).method, c.clicked);
        // shown is checked only after the call, because it is set inside the timer lambda.
        EXPECT_TRUE(shown);
    }
}

}  // namespace
}  // namespace ravelto::ui
