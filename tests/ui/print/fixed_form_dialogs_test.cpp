// The dialogs of fixed-form printing with their real widgets: the date word
// asked before a page, and the order of the forms in the menu.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/print/form_name_list.h"
#include "core/print/print_order.h"
#include "core/text/cp932.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"
#include "ui/print/date_select_dlg.h"
#include "ui/print/fixed_form_command.h"
#include "ui/print/print_slct_dlg.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

// QtQuestions hands out the same TDateSelDlg pointer for both uses, so the second use sees the
// state the first one left.
TEST(DateSelectDlgUi, ShowsTheWordsInTheirColumnsAndKeepsTheChoiceBetweenUses) {
    QtQuestions questions;
    const print::DateChoices choices = print::ReadDateChoices(Workspace::StartDir());
    TDateSelectDlg* dialog = questions.DateSelectDlg();
    // First use: 明日 clicked, then OK.
    QTimer::singleShot(0, dialog, [dialog] {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("日付選択"));
        EXPECT_EQ(dialog->RadioGroup1->title(), QStringLiteral("日付を選択して下さい"));
        EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        // The start index 0 passed below shows as the first word checked.
        EXPECT_TRUE(dialog->Item(0)->isChecked());
        // Six words in six columns: one row.
        EXPECT_EQ(dialog->Item(0)->y(), dialog->Item(5)->y());
        EXPECT_LT(dialog->Item(0)->x(), dialog->Item(5)->x());
        dialog->Item(2)->click();
        dialog->OKBtn->click();
    });
    // The third member is the index to open on. The result is the index of the word checked when
    // OK is pressed.
    const int first = questions.ChooseDateWord({choices.words, choices.columns, 0});
    EXPECT_EQ(first, 2);
    // The words are held in CP932. Index 2 converted to UTF-8 is 明日.
    EXPECT_EQ(Cp932ToUtf8(print::DateWordOf(choices.words[2])), "明日");
    // Next use: opened on 明日; closed by its frame, the choice is what it shows.
    QTimer::singleShot(0, dialog, [dialog] {
        EXPECT_TRUE(dialog->Item(2)->isChecked());
        dialog->reject();
    });
    // Opening on `first` (2) and rejecting still yields 2.
    EXPECT_EQ(questions.ChooseDateWord({choices.words, choices.columns, first}), 2);

    // Three words in two columns: top to bottom first.
    dialog->SetItems({sj("なし"), sj("今日"), sj("明日")}, 2, 0);
    dialog->show();
    // With two columns, items 0 and 1 share the first column, top to bottom, and item 2 starts the
    // second.
    EXPECT_EQ(dialog->Item(0)->x(), dialog->Item(1)->x());
    EXPECT_LT(dialog->Item(0)->y(), dialog->Item(1)->y());
    EXPECT_LT(dialog->Item(0)->x(), dialog->Item(2)->x());
    dialog->hide();
}

// Writes four entries, the last being the new-form entry that the dialog leaves out of its list.
class PrintSlctDlgUi : public ::testing::Test {
  protected:
    void SetUp() override {
        print::WriteFormNames(Workspace::StartDir(), {{sj("請求書"), "1"},
                                                      {sj("納品書"), "2"},
                                                      {sj("合計請求書"), "3"},
                                                      {print::NewFormEntryName(), "4"}});
    }
    // Collects the list's texts in row order.
    static QStringList Shown(const TPrintSlctDlg& dialog) {
        QStringList names;
        for (int i = 0; i < dialog.ListBox1->count(); ++i)
            names << dialog.ListBox1->item(i)->text();
        return names;
    }
    testing::ScriptedQuestions questions_;
    print::PrintOrder order_{Workspace::StartDir()};
};

TEST_F(PrintSlctDlgUi, MovesAFormUpAndOkWritesTheOrderWithTheNewTrailer) {
    TPrintSlctDlg dialog(order_, questions_);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷順序変更"));
    EXPECT_EQ(dialog.GroupBox1->title(), QStringLiteral("出力順序"));
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK(&Y)"));
    // Three names are shown of the four written; the new-form entry is not listed.
    EXPECT_EQ(Shown(dialog), (QStringList{QStringLiteral("請求書"), QStringLiteral("納品書"),
                                          QStringLiteral("合計請求書")}));
    // Up on the first row and down on the last change nothing.
    dialog.ListBox1->setCurrentRow(0);
    // SpeedButton3 moves the selected row up and SpeedButton4 moves it down.
    dialog.SpeedButton3->click();
    dialog.ListBox1->setCurrentRow(2);
    dialog.SpeedButton4->click();
    EXPECT_EQ(Shown(dialog).first(), QStringLiteral("請求書"));
    EXPECT_EQ(Shown(dialog).last(), QStringLiteral("合計請求書"));

    dialog.ListBox1->setCurrentRow(1);
    dialog.SpeedButton3->click();
    EXPECT_EQ(dialog.ListBox1->currentRow(), 0);  // the moved form stays selected
    // OK writes the order and hides the dialog.
    dialog.OKBtn->click();
    EXPECT_FALSE(dialog.isVisible());
    const std::vector<print::FormNameEntry> written = print::ReadFormNames(Workspace::StartDir());
    ASSERT_EQ(written.size(), 4u);
    // Each name keeps its number when moved. The new-form entry is written last again with its 4.
    EXPECT_EQ(written[0], (print::FormNameEntry{sj("納品書"), "2"}));
    EXPECT_EQ(written[1], (print::FormNameEntry{sj("請求書"), "1"}));
    EXPECT_EQ(written[2], (print::FormNameEntry{sj("合計請求書"), "3"}));
    EXPECT_EQ(written[3], (print::FormNameEntry{print::NewFormEntryName(), "4"}));
    // The first print-set caption follows the new first form: its name plus 印刷.
    EXPECT_EQ(Cp932ToUtf8(print::PrintSet(Workspace::StartDir())[0].caption), "納品書印刷");
}

TEST_F(PrintSlctDlgUi, ClosedByItsFrameItWritesNothing) {
    TPrintSlctDlg dialog(order_, questions_);
    dialog.show();
    dialog.ListBox1->setCurrentRow(2);
    dialog.SpeedButton3->click();
    // reject stands for closing by the frame. The move made before it must not reach the file.
    dialog.reject();
    EXPECT_EQ(print::ReadFormNames(Workspace::StartDir())[0].name, sj("請求書"));
    EXPECT_EQ(print::ReadFormNames(Workspace::StartDir())[2].name, sj("合計請求書"));
}

TEST(FixedFormDialogsShownTest, TheDateChoiceOnTheScreen) {
    // Needs the environment variable that the screenshot script sets.
    if (!std::getenv("RAVELTO_SHOW_DATE_SELECT")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    QtQuestions questions;
    const print::DateChoices choices = print::ReadDateChoices(Workspace::StartDir());
    // Opens on index 1 with nothing scripted to answer it. The screenshot run closes it.
    questions.ChooseDateWord({choices.words, choices.columns, 1});
}

TEST_F(PrintSlctDlgUi, ShownOnTheScreen) {
    if (!std::getenv("RAVELTO_SHOW_PRINT_ORDER")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    QtQuestions questions;
    // Opens the print-order dialog on the fixture's order for the screenshot run to close.
    questions.ChangePrintOrder(order_);
}

}  // namespace
}  // namespace ravelto::ui
