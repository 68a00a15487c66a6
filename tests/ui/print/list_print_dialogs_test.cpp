// The list print's dialogs as the user meets them: TPrintPatDlg with its
// buttons clicked and the font dialog answered, TInDTLenForm edited in place
// and posted to RcivLen.db, TPrDateSelDlg through the program's questions,
// and the two menu entries of the ledger window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/list_print_items.h"
#include "core/print/list_print_settings.h"
#include "core/print/print_widths.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/user_settings.h"
#include "support/ledger_window_test.h"
#include "support/list_widgets.h"
#include "support/workspace.h"
#include "ui/print/in_dt_len_form.h"
#include "ui/print/pr_date_sel_dlg.h"
#include "ui/print/print_pat_dlg.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

using testing::Items;
using testing::Select;

// QTest sends a real press and release at the button rather than calling click().
void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces what the box holds, as typed (full-width text as the input
// method commits it).
void Retype(QLineEdit* box, const QString& text) {
    // Selecting everything first makes the typed text replace what the box held.
    box->selectAll();
    bool ascii = true;
    // Only pure ASCII is typed key by key. Any character at or above 0x80 sends the whole text
    // through insert, as a committed input-method string arrives.
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

// A check box or radio button, clicked on its box.
void ClickBox(QWidget* button) {
    // Clicks 6 pixels from the left edge, halfway down, which is on the indicator rather than the
    // label.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Answers the modal dialog the next event loop shows.
void WhenShown(std::function<void()> answer) {
    // The zero-delay timer fires only when the next event loop runs, which is the modal dialog's
    // own, so `answer` finds the dialog up.
    QTimer::singleShot(0, std::move(answer));
}

// ---- TPrintPatDlg ------------------------------------------------------------

TEST(PrintPatDlgUi, ShowsTheSettingsAndTheButtonsMoveTheSelectedBlock) {
    TPrintPatDlg dialog;
    print::ListPrintSettings settings;
    // FrameStyle::All shows as the third radio button.
    settings.frame = print::FrameStyle::All;
    settings.per_page = "6";
    settings.date_size = "10";
    settings.separators = true;
    dialog.SetValues(settings);
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印刷設定"));
    EXPECT_EQ(dialog.RadioGroup1->title(), QStringLiteral("境界線"));
    EXPECT_EQ(dialog.FrameButton(0)->text(), QStringLiteral("境界線無し"));
    EXPECT_EQ(dialog.FrameButton(1)->text(), QStringLiteral("境界線行"));
    EXPECT_TRUE(dialog.FrameButton(2)->isChecked());
    EXPECT_EQ(dialog.FrameButton(2)->text(), QStringLiteral("境界線全て"));
    EXPECT_EQ(dialog.CheckBox1->text(), QStringLiteral("位取り点の付加"));
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("6"));
    // Edit2 shows 3 although the settings set nothing for it.
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.DaySEdit->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("印刷文字サイズ変更"));
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK(&Y)"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(dialog.SpeedButton1->text(), QStringLiteral("＞"));
    EXPECT_EQ(dialog.SpeedButton2->text(), QStringLiteral("＜"));
    // All 79 names start unprinted, ending with 改行. The printed list starts empty.
    ASSERT_EQ(dialog.ListBox1->count(), 79);
    EXPECT_EQ(dialog.ListBox1->item(78)->text(), QStringLiteral("改行"));
    EXPECT_EQ(dialog.ListBox2->count(), 0);
    EXPECT_TRUE(dialog.FontLabel->text().contains(QStringLiteral("ＭＳ ゴシック")));

    // 氏名 and 売上日 clicked apart: the block between them goes, in order.
    Select(dialog.ListBox1, {4, 0});
    Click(dialog.SpeedButton1);
    EXPECT_EQ(Items(dialog.ListBox2),
              (QStringList{"売上日", "入庫日", "出庫日", "ふりがな", "氏名"}));
    // タイトル, formerly row 5, is now at the top.
    EXPECT_EQ(dialog.ListBox1->item(0)->text(), QStringLiteral("タイトル"));
    Click(dialog.SpeedButton1);  // nothing selected
    EXPECT_EQ(dialog.ListBox2->count(), 5);

    // 氏名 up twice: the second click moves the row selected after the first.
    Select(dialog.ListBox2, {4});
    Click(dialog.SpeedButton3);
    Click(dialog.SpeedButton3);
    EXPECT_EQ(Items(dialog.ListBox2),
              (QStringList{"売上日", "入庫日", "氏名", "出庫日", "ふりがな"}));
    EXPECT_TRUE(dialog.ListBox2->item(2)->isSelected());
    Select(dialog.ListBox2, {0});
    Click(dialog.SpeedButton3);  // at the top already
    EXPECT_EQ(dialog.ListBox2->item(0)->text(), QStringLiteral("売上日"));
    Select(dialog.ListBox2, {3, 4});
    Click(dialog.SpeedButton4);  // at the bottom already
    EXPECT_EQ(dialog.ListBox2->item(4)->text(), QStringLiteral("ふりがな"));
    // Trace: [売上日, 入庫日, 氏名, 出庫日, ふりがな] with rows 0 and 1 moved down one. 氏名 rises to the top and
    // the block stays selected, so row 2 (入庫日) is selected.
    Select(dialog.ListBox2, {0, 1});
    Click(dialog.SpeedButton4);
    EXPECT_EQ(Items(dialog.ListBox2),
              (QStringList{"氏名", "売上日", "入庫日", "出庫日", "ふりがな"}));
    EXPECT_TRUE(dialog.ListBox2->item(2)->isSelected());

    // ＜ puts the block at the end of the other list.
    Select(dialog.ListBox2, {3, 4});
    // The two names go to the end of the first list, which now holds 74 + 2 = 76, so mid(74) is
    // exactly those two.
    Click(dialog.SpeedButton2);
    EXPECT_EQ(Items(dialog.ListBox2), (QStringList{"氏名", "売上日", "入庫日"}));
    EXPECT_EQ(Items(dialog.ListBox1).mid(74), (QStringList{"出庫日", "ふりがな"}));

    // What the controls now hold is what the dialog gives back.
    ClickBox(dialog.FrameButton(1));
    Retype(dialog.Edit3, QStringLiteral("2"));
    Retype(dialog.DayPEdit, QStringLiteral("40"));
    ClickBox(dialog.CheckBox1);
    const print::ListPrintSettings values = dialog.Values();
    EXPECT_EQ(values.frame, print::FrameStyle::Rows);
    EXPECT_EQ(values.per_page, "6");
    EXPECT_EQ(values.after_row, "2");
    EXPECT_EQ(values.date_position, "40");
    EXPECT_EQ(values.date_size, "10");
    EXPECT_FALSE(values.separators);
    EXPECT_EQ(values.printed, (std::vector<std::string>{sj("氏名"), sj("売上日"), sj("入庫日")}));
    // 79 names minus the 3 printed.
    EXPECT_EQ(values.not_printed.size(), 76u);
}

TEST(PrintPatDlgUi, TheFontDialogChoosesTheListFontAndKeepsItsColour) {
    TPrintPatDlg dialog;
    print::ListPrintSettings settings;
    settings.font.color = 0x0000FF;  // red, as Windows keeps it
    dialog.SetValues(settings);
    dialog.show();

    struct Case {
        const char* why;
        const char* family;  // chosen in the font dialog; null: as it opened
        int points;
        bool ok;
        const char* name;  // the list font's name afterwards
        int height;
    };
    // The heights match points × 96 / 72 made negative: 14 pt gives 18.67, rounded to -19, and 12
    // pt gives -16. A cancel leaves the height the dialog started with, -12.
    const Case cases[] = {
        {"cancelled", "IPAMincho", 12, false, "ＭＳ ゴシック", -12},
        // ＭＳ ゴシック prints as IPAGothic: the dialog opens on it, and
        // another size of it keeps the name as it was.
        {"same family", nullptr, 14, true, "ＭＳ ゴシック", -19},
        {"another family", "IPAMincho", 12, true, "IPAMincho", -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bool shown = false;
        // Answers the QFontDialog that Button1 opens. `shown` proves the answer ran.
        WhenShown([&] {
            auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            // An ASSERT here returns only from the lambda. The EXPECT_TRUE(shown) after the click
            // catches a dialog that never appeared.
            ASSERT_NE(fonts, nullptr);
            shown = true;
            EXPECT_EQ(fonts->windowTitle(), QStringLiteral("印刷文字の指定"));
            if (c.family == nullptr) {
                EXPECT_EQ(fonts->currentFont().family(), QStringLiteral("IPAGothic"));
            }
            QFont font = fonts->currentFont();
            if (c.family != nullptr) font.setFamily(QString::fromUtf8(c.family));
            font.setPointSize(c.points);
            fonts->setCurrentFont(font);
            if (c.ok)
                fonts->accept();
            else
                fonts->reject();
        });
        Click(dialog.Button1);
        EXPECT_TRUE(shown);
        const print::ListFont font = dialog.Values().font;
        EXPECT_EQ(font.name, sj(c.name));
        EXPECT_EQ(font.height, c.height);
        EXPECT_EQ(font.color, 0x0000FF);
        // The label is the font name, a full-width space, the size and ポイント. After a cancel it
        // still shows the old name.
        EXPECT_EQ(dialog.FontLabel->text(),
                  QStringLiteral("%1　%2 ポイント").arg(QString::fromUtf8(c.name)).arg(font.size));
        // The size is compared only on OK, since a cancel keeps whatever size the dialog had
        // before.
        if (c.ok) {
            EXPECT_EQ(font.size, c.points);
        }
    }
}

TEST(PrintPatDlgUi, OnlyOkGivesTheValuesAndEachShowingStartsFromWhatItIsGiven) {
    QtQuestions questions;
    print::ListPrintSettings given;
    given.printed = {sj("氏名")};
    // Index 4 is 氏名, which moves to the printed list, so no name appears in both lists.
    given.not_printed.erase(given.not_printed.begin() + 4);
    // Cancel runs first, so the OK run proves that the typed ８ and the moved row of the cancelled
    // run were not kept.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "ｷｬﾝｾﾙ");
        WhenShown([&] {
            TPrintPatDlg* dialog = questions.PrintPatDlg();
            ASSERT_TRUE(dialog->isVisible());
            // What was typed before a cancel is not shown again.
            EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("5"));
            EXPECT_EQ(Items(dialog->ListBox2), QStringList{"氏名"});
            // A full-width digit, which Retype inserts whole.
            Retype(dialog->Edit1, QStringLiteral("８"));
            Select(dialog->ListBox1, {0});
            Click(dialog->SpeedButton1);
            Click(ok ? dialog->OKBtn : dialog->CancelBtn);
        });
        // A value comes back only when OK closed the dialog.
        const auto result = questions.EditListPrintSettings({given});
        ASSERT_EQ(result.has_value(), ok);
        if (!ok) continue;
        EXPECT_EQ(result->per_page, sj("８"));  // the command refuses it with a message
        EXPECT_EQ(result->printed, (std::vector<std::string>{sj("氏名"), sj("売上日")}));
    }
}

// ---- TInDTLenForm ------------------------------------------------------------

class WidthFormTest : public ::testing::Test {
  protected:
    // form_ is built from ledger_, totals_, clock_ and questions_, all declared above it, so they
    // exist by then.
    WidthFormTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          widths_(db_.Open(print::PrintWidthTable())),
          clock_({2002, 12, 5}),
          form_(ledger_, totals_, clock_, Workspace::StartDir(), questions_,
                ledgerwin::FormPlatform{}) {
        // The settings are attached after construction. The cancel test reads the window's width
        // and position back from them.
        questions_.SetUserSettings(&settings_);
        form_.SetPrintWidths(&widths_);
    }

    // Types `text` into the value cell of `row` as the user does: the cell
    // chosen, its editor opened by typing.
    static void TypeIntoCell(TInDTLenForm* window, int row, const QString& text) {
        QTableWidget* grid = window->DBGrid1;
        grid->setCurrentCell(row, 1);
        // Opens the editor on column 1, the value column, of `row`.
        grid->editItem(grid->item(row, 1));
        // The editor of an earlier cell may linger, hidden, until deleted.
        QLineEdit* editor = nullptr;
        // Takes the last visible editor, skipping any hidden one left over from an earlier cell.
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        // An ASSERT here returns only from TypeIntoCell, not from the test.
        ASSERT_NE(editor, nullptr);
        Retype(editor, text);
    }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    store::Table& widths_;
    FixedClock clock_;
    platform::MemoryUserSettings settings_;
    QtQuestions questions_;
    ledgerwin::ReceiveDataForm form_;
};

TEST_F(WidthFormTest, TheGridShowsEveryFieldAndOkPostsWhatWasTyped) {
    bool shown = false;
    WhenShown([&] {
        TInDTLenForm* window = questions_.InDTLenForm();
        ASSERT_TRUE(window->isVisible());
        shown = true;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("印刷桁数設定"));
        QTableWidget* grid = window->DBGrid1;
        // 77 rows. Row 4 is 氏名 with width 20, and row 75 is データ用途 with its value 売掛台帳.
        ASSERT_EQ(grid->rowCount(), 77);
        EXPECT_EQ(grid->item(4, 0)->text(), QStringLiteral("氏名"));
        EXPECT_EQ(grid->item(4, 1)->text(), QStringLiteral("20"));
        EXPECT_EQ(grid->item(75, 0)->text(), QStringLiteral("データ用途"));
        EXPECT_EQ(grid->item(75, 1)->text(), QStringLiteral("売掛台帳"));
        // The names are not for editing.
        EXPECT_FALSE(grid->item(4, 0)->flags() & Qt::ItemIsEditable);
        TypeIntoCell(window, 4, QStringLiteral("16"));
        TypeIntoCell(window, 75, QStringLiteral("売掛金一覧"));
        // OK while the last cell is still being edited: its text counts.
        Click(window->OKBtn);
    });
    // S1Click opens the width form, and the WhenShown answer above fills it in and closes it.
    form_.S1Click();
    ASSERT_TRUE(shown);

    // A second Database on the same directory reads what was posted to disk, not the form's open
    // table.
    store::Database other(Workspace::DataDir());
    store::Table& stored = other.Open(print::PrintWidthTable());
    ASSERT_EQ(stored.RecordCount(), 1);
    const print::PrintWidths widths = print::ReadPrintWidths(stored);
    EXPECT_EQ(widths.WidthOf(sj("氏名")), 16);
    // 売上日 was not typed into and keeps its 22.
    EXPECT_EQ(widths.WidthOf(sj("売上日")), 22);
    EXPECT_EQ(widths.purpose, sj("売掛金一覧"));
}

TEST_F(WidthFormTest, CancelPostsNothingAndTheButtonsAndPlacementFollowTheWindow) {
    WhenShown([&] {
        TInDTLenForm* window = questions_.InDTLenForm();
        TypeIntoCell(window, 4, QStringLiteral("16"));
        window->resize(400, 500);
        QApplication::processEvents();
        // The buttons are placed by thirds of the panel. For a panel 399 pixels wide the third is
        // 133, so OK sits at 96 and ｷｬﾝｾﾙ at 229.
        const int third = window->Panel1->width() / 3;
        EXPECT_EQ(window->OKBtn->x(), third - 37);
        EXPECT_EQ(window->CancelBtn->x(), third * 2 - 37);
        Click(window->CancelBtn);
    });
    form_.S1Click();
    // Cancel posts no record.
    EXPECT_EQ(widths_.RecordCount(), 0);
    // The window's width and position are stored under Ravelto even when the form is cancelled.
    EXPECT_TRUE(settings_.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("InDataLen Width"))
                    .has_value());
    EXPECT_TRUE(
        settings_.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("InDataLen PosX")).has_value());
}

// ---- TPrDateSelDlg -----------------------------------------------------------

TEST(PrDateSelDlgUi, TheMonthChosenIsTheResultOnlyAfterOk) {
    QtQuestions questions;
    // Three months, the label text, and -1 for none chosen in advance.
    const PrintRangeRequest request{
        {sj("平成１４年１２月"), sj("平成１４年１１月"), sj("平成１４年１０月")},
        sj("平成１４年１２月　から"),
        -1};
    struct Case {
        const char* why;
        int chosen;  // -1: left as shown
        bool ok;
        std::optional<int> result;
    };
    // The default case takes row 0. The OK case takes row 2. The ｷｬﾝｾﾙ case changes the row and
    // still gets no result.
    for (const Case& c : {Case{"first by default", -1, true, 0}, Case{"OK", 2, true, 2},
                          Case{"ｷｬﾝｾﾙ", 1, false, std::nullopt}}) {
        SCOPED_TRACE(c.why);
        WhenShown([&] {
            TPrDateSelDlg* dialog = questions.PrDateSelDlg();
            ASSERT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("印刷範囲指定"));
            EXPECT_EQ(dialog->Label1->text(), QStringLiteral("平成１４年１２月　から"));
            ASSERT_EQ(dialog->ComboBox1->count(), 3);
            // None selected when shown: the first.
            EXPECT_EQ(dialog->ComboBox1->currentIndex(), 0);
            if (c.chosen >= 0) dialog->ComboBox1->setCurrentIndex(c.chosen);
            Click(c.ok ? dialog->OKBtn : dialog->CancelBtn);
        });
        // The chosen row's index, or an empty optional after ｷｬﾝｾﾙ.
        EXPECT_EQ(questions.ChoosePrintRange(request), c.result);
    }
}

// ---- The menu entries ----------------------------------------------------------

class ListPrintMenuTest : public testing::LedgerWindowTest {
  protected:
    ListPrintMenuTest() : LedgerWindowTest({2002, 12, 5}) {}
};

TEST_F(ListPrintMenuTest, TheEditMenuOpensBothAndTheirOkKeepsTheChoice) {
    // The widths table is opened from the fixture's db_ and handed to the window's core, which the
    // ItemLen1 action writes to.
    store::Table& widths = db_.Open(print::PrintWidthTable());
    TReceiveDataForm& w = StartedWindow();
    w.Core().SetPrintWidths(&widths);

    print::ListPrintSettings chosen;
    chosen.frame = print::FrameStyle::All;
    // The scripted answer stands in for the settings dialog. After the action, the settings read
    // back from the start directory hold it.
    questions_.Then(std::optional<print::ListPrintSettings>(chosen));
    w.Action("ListPrintSet1")->trigger();
    print::ListPrintSettings stored;
    stored.Read(Workspace::StartDir());
    EXPECT_EQ(stored.frame, print::FrameStyle::All);

    // Row 0 of the grid is 売上日. Its width is set to 30 and passed as the answer to ItemLen1.
    print::WidthGrid grid = print::ReadWidthGrid(widths);
    grid.values[0] = "30";
    questions_.Then(std::optional<print::WidthGrid>(grid));
    w.Action("ItemLen1")->trigger();
    EXPECT_EQ(print::ReadPrintWidths(widths).WidthOf(sj("売上日")), 30);
    EXPECT_EQ(w.Action("ItemLen1")->text(), QStringLiteral("印刷等桁数設定(&S)"));
}

}  // namespace
}  // namespace ravelto::ui
