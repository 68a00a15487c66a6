// The search dialog TFindDlg with real widgets, as QtQuestions shows it, and
// the ledger window's search commands from the menu and the top bar.

#include "ui/ledgerwin/find_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>

#include "core/print/form_name_list.h"
#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "support/ledger_window_test.h"
#include "ui/components/date_dialog.h"
#include "ui/ledgerwin/record_grid.h"
#include "ui/print/fixed_form_command.h"
#include "ui/print/pdf_reading.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

// Runs `act` on the modal dialog once it is shown; one left open is closed
// (a failure, not a hang).
void WhenModal(const std::function<void(QWidget*)>& act) {
    // The timer fires only when an event loop runs, which is inside the dialog's own exec().
    // activeModalWidget then names the dialog just opened, so WhenModal must be called before the
    // code that opens it.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        // No modal widget means nothing was opened. The failure is recorded and `act` is not run
        // on null.
        if (modal == nullptr) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        act(modal);
        // If `act` left the dialog up, for example an ASSERT returned early or nothing clicked OK,
        // rejecting it ends exec() so the caller returns. A dialog that has already closed is left
        // alone.
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Each character goes in as a key press and release carrying only text, with key code 0, so the
// widget's own key handling runs as with typing. Focus is set first, so moving it elsewhere
// afterwards is a real focus-out.
void Type(QWidget* widget, const QString& text) {
    widget->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Uses the default field list with the first field chosen and a fixed today of 1993-03-01. 1993 is
// 平成５年, so the date the dialog fills in is known: 平成０５年０３月０１日.
FindRequest Request(int method = 0) {
    FindRequest request;
    request.fields = ledgerwin::DefaultFindFields();
    request.field = request.fields.front();
    request.method = method;
    request.today = {1993, 3, 1};
    return request;
}

TEST(FindDlgUi, ControlsAndTheValuesChosen) {
    TFindDlg dialog;
    // Method 2 in the request checks the third radio button, as asserted below.
    dialog.SetValues(Request(2));
    dialog.show();
    dialog.activateWindow();
    // The dialog must be the active window before focus is moved on it further down.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("検索"));
    EXPECT_EQ(dialog.size(), QSize(309, 147));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("検索項目"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("検索内容"));
    EXPECT_EQ(dialog.RadioGroup1->title(), QStringLiteral("検索方法"));
    EXPECT_EQ(dialog.Methods[1]->text(), QStringLiteral("全件（確認有）"));
    EXPECT_TRUE(dialog.Methods[2]->isChecked());
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    // DefaultFindFields gives thirteen entries, and the one at index 7 is chosen below.
    ASSERT_EQ(dialog.FindComboBox->count(), 13);
    EXPECT_EQ(dialog.FindComboBox->itemText(7), QStringLiteral("車種"));
    EXPECT_EQ(dialog.FindComboBox->currentText(), QStringLiteral("売上日"));
    // Every control lies inside the dialog.
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.FindComboBox, dialog.FindEdit,
                                                      dialog.RadioGroup1, dialog.OKBtn})
        EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();

    dialog.FindComboBox->setCurrentIndex(7);
    // $DATE is typed as keys rather than set, so the dialog's handling of its edit text runs.
    Type(dialog.FindEdit->lineEdit(), QStringLiteral("$DATE"));
    dialog.Methods[1]->setChecked(true);
    // Leaving the search text: today's date.
    dialog.OKBtn->setFocus();
    // Leaving the edit replaced $DATE with the request's today, 1993-03-01, written as
    // 平成０５年０３月０１日, before OK was pressed.
    EXPECT_EQ(dialog.FindEdit->currentText(), QStringLiteral("平成０５年０３月０１日"));
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Values() reads the controls as accepted: field 車種 from index 7, the replaced text as CP932,
    // and method 1 from the radio checked last.
    const FindResult values = dialog.Values();
    EXPECT_EQ(values.field, sj("車種"));
    EXPECT_EQ(Cp932ToUtf8(values.text), "平成０５年０３月０１日");
    EXPECT_EQ(values.method, 1);
}

TEST(FindDlgUi, DoubleClickInTheTextOfADateItemOpensTheDateDialog) {
    TFindDlg dialog;
    FindRequest request = Request();
    request.field = sj("入金日1");
    // The text names a month but no day, so the date dialog is expected to open on the first of
    // that month.
    request.text = sj("平成０４年１１月");
    dialog.SetValues(request);
    dialog.show();
    Date shown{};
    // Queued before the double click that opens the date dialog modally; the callback runs inside
    // that dialog's exec().
    WhenModal([&](QWidget* modal) {
        auto* date = qobject_cast<TDateSDlg*>(modal);
        ASSERT_NE(date, nullptr);
        shown = date->CalendarDate();
        const QDate day(1992, 11, 20);
        date->Calendar1->setSelectedDate(day);
        // setSelectedDate does not emit clicked, so the signal is emitted by hand as a user's
        // click would. Timer1Timer is then called directly; the text checked after the double
        // click shows the chosen day was taken.
        emit date->Calendar1->clicked(day);
        date->Timer1Timer();
    });
    QTest::mouseDClick(dialog.FindEdit->lineEdit(), Qt::LeftButton);
    // 平成０４年１１月 is November 1992, so the calendar opened on 1992-11-01.
    EXPECT_EQ(shown, (Date{1992, 11, 1}));
    EXPECT_EQ(dialog.FindEdit->currentText(), QStringLiteral("平成０４年１１月２０日"));

    // Another item: no date dialog.
    dialog.FindComboBox->setEditText(QStringLiteral("氏名"));
    QTest::mouseDClick(dialog.FindEdit->lineEdit(), Qt::LeftButton);
    // No WhenModal is queued here: with 氏名 nothing opens, and a queued check would record a
    // failure.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(FindDlgUi, QuestionsShowTheDialogKeepingWhatWasChosen) {
    QtQuestions questions;
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TFindDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->FindComboBox->setEditText(QStringLiteral("氏名"));
        Type(dialog->FindEdit->lineEdit(), QStringLiteral("山田"));
        dialog->OKBtn->click();
    });
    // Find shows a real TFindDlg modally, and the WhenModal callback above fills it in inside that
    // exec().
    FindResult result = questions.Find(Request());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.field, sj("氏名"));
    EXPECT_EQ(result.text, sj("山田"));

    // Closed without OK: not ok, the values as they stood.
    WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    FindRequest again = Request();
    again.field = result.field;
    again.text = result.text;
    // The request carries the first result's field and text, and the dialog is rejected untouched.
    // ok is false, yet the text given in still comes back.
    result = questions.Find(again);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.text, sj("山田"));
}

class FindWindowTest : public testing::LedgerWindowTest {
  protected:
    FindWindowTest() : LedgerWindowTest({2003, 1, 15}) {}

    // Adds a totals row for the month with its 書込モード, then one ledger record per name, dated the
    // 10th. 項番 keeps counting up across calls through number_, so months added later hold higher
    // numbers.
    void AddMonth(const char* label, int mode, std::vector<const char*> names) {
        totals_.AppendRecord({sj(label)});
        // The mode is written by moving to the last row, the one just appended, and editing it.
        totals_.Last();
        totals_.Edit();
        totals_.SetInt(sj("書込モード"), mode);
        totals_.Post();
        for (const char* name : names) {
            ledger_.Append();
            ledger_.SetText(sj("売上日"), sj(label) + sj("１０日"));
            ledger_.SetText(sj("氏名"), sj(name));
            ledger_.SetInt(sj("項番"), ++number_);
            ledger_.Post();
        }
    }

    // Gives the YomiDBMemo1 text of the current panel, or an empty string when no row is current.
    QString CurrentName() {
        RecordGrid* grid = StartedWindow().DBCtrlGrid1();
        if (grid->CurrentRow() < 0) return {};
        return grid->Panel(grid->CurrentRow())->Memo("YomiDBMemo1")->text();
    }

    int number_ = 0;
};

TEST_F(FindWindowTest, MenuAndButtonsFindAcrossMonthsAndShowTheMonthFound) {
    AddMonth("平成１４年１１月", 2, {"山本一", "佐藤"});
    AddMonth("平成１４年１２月", 2, {"鈴木"});
    // January holds 13 records, and 山本二 is added last with the highest 項番.
    std::vector<const char*> many;
    for (int i = 0; i < 12; ++i)
        many.push_back("顧客");
    many.push_back("山本二");  // first in the order 降順
    AddMonth("平成１５年０１月", 1, many);
    TReceiveDataForm& window = StartedWindow();
    // The grid shows the first panels only; the match is scrolled to.
    ledger_.Last();
    window.DBCtrlGrid1()->FollowCursor();

    // Scripted answer: ok, field 氏名, text 山本, method 0. The search begins in January, tab 1, and
    // lands on 山本二.
    questions_.Then(FindResult{true, sj("氏名"), sj("山本"), 0});
    window.Action("Find1")->trigger();
    EXPECT_EQ(window.TabControl1()->currentIndex(), 1);
    EXPECT_EQ(CurrentName(), QStringLiteral("山本二"));

    // FindNextSpeed goes on past the current match. December has no 山本, so the search reaches 山本一
    // in 平成１４年１１月, which is tab 3.
    static_cast<QToolButton*>(window.TopControl("FindNextSpeed"))->click();
    EXPECT_EQ(window.TabControl1()->currentIndex(), 3);
    EXPECT_EQ(window.TabControl1()->tabText(3), QStringLiteral("平成１４年１１月"));
    EXPECT_EQ(CurrentName(), QStringLiteral("山本一"));
    // November was added with 書込モード 2 and shows 閲覧モード; January, added with 1, shows 入力モード below.
    // TotalPanel counts November's two records.
    EXPECT_EQ(window.ModePanel()->text(), QStringLiteral("閲覧モード"));
    EXPECT_EQ(window.TotalPanel()->text(), QStringLiteral("2"));
    // Both counters back at 0 mean that changing month during the search left nothing raised.
    EXPECT_EQ(window.Core().State().BulkUpdate, 0);
    EXPECT_EQ(window.Core().State().HoldTotals, 0);

    // FindBackSpeed searches backwards and returns to January's 山本二.
    static_cast<QToolButton*>(window.TopControl("FindBackSpeed"))->click();
    EXPECT_EQ(window.TabControl1()->currentIndex(), 1);
    EXPECT_EQ(CurrentName(), QStringLiteral("山本二"));
    EXPECT_EQ(window.ModePanel()->text(), QStringLiteral("入力モード"));

    // The button 検索 opens the dialog again.
    questions_.Then(FindResult{false, sj("氏名"), sj("山本"), 0});
    static_cast<QToolButton*>(window.TopControl("FindSpeed"))->click();
    EXPECT_EQ(questions_.AskedList().back().kind, "find");
}

// 検索 through the real dialog, begun in a field of the bottom panel: once
// the dialog has closed the record found is current and holds the focus, so
// 請求書印刷 prints its customer.
class FindThenPrintTest : public testing::LedgerWindowTest {
  protected:
    // Form 1 is a 請求書 with a single printed item, 氏名. The form name list puts it before the
    // new-form entry, so Print1 prints it.
    FindThenPrintTest() : LedgerWindowTest({2003, 1, 15}), forms_(db_) {
        forms_.FormCreate(testing::Workspace::StartDir());
        forms_.OpenForm(1);
        Set(forms_.Data(), {{"印刷名", "請求書"},
                            {"印刷サイズＸ", "210"},
                            {"印刷サイズＹ", "148"},
                            {"連続印刷", "False"},
                            {"項目1", "氏名"}});
        Set(forms_.PosX(), {{"Ｘ座標1", "379"}});
        Set(forms_.PosY(), {{"Ｙ座標1", "76"}});
        Set(forms_.Size(), {{"サイズ1", "12"}});
        print::WriteFormNames(testing::Workspace::StartDir(),
                              {{sj("請求書"), "1"}, {print::NewFormEntryName(), "2"}});
        // One month with mode 1 and twelve records, 山本花子 the sixth. With the grid scrolled to the
        // end she is out of sight.
        totals_.AppendRecord({sj("平成１５年０１月")});
        totals_.Last();
        totals_.Edit();
        totals_.SetInt(sj("書込モード"), 1);
        totals_.Post();
        for (int i = 1; i <= 12; ++i) {
            ledger_.Append();
            ledger_.SetText(sj("売上日"), sj("平成１５年０１月１０日"));
            ledger_.SetText(sj("氏名"), i == 6 ? sj("山本花子") : sj("顧客") + std::to_string(i));
            ledger_.SetInt(sj("項番"), i);
            ledger_.Post();
        }
    }
    // Edits the current row of `table`, writes each field as CP932 text, and posts once.
    static void Set(store::Table& table,
                    std::initializer_list<std::pair<const char*, const char*>> values) {
        table.Edit();
        for (const auto& [field, value] : values)
            table.SetText(sj(field), sj(value));
        table.Post();
    }
    // Events until the window is active again and what it queued has run.
    static void Settle(QWidget& window) {
        // The desktop gives the window back its activation (offscreen, the
        // test does).
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Several rounds, because events the window queued can queue more.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    print::PrintForms forms_;
    // Print jobs are given the outcome Accepted, so printing is not stopped by a job result.
    platform::FixedPrintJobs jobs_{platform::JobOutcome::Accepted};
    PrintServices services_{questions_, jobs_};
};

TEST_F(FindThenPrintTest, TheRecordFoundIsCurrentAndHasTheFocusAndIsPrinted) {
    TReceiveDataForm& window = StartedWindow();
    const std::filesystem::path pdf = testing::Workspace::StartDir() / "invoice.pdf";
    // Fixed-form printing goes through CallPrint to a PDF destination, so the printed text can be
    // read back from invoice.pdf.
    window.UseFixedFormPrint([&](int k) {
        PrintDestination destination;
        destination.kind = PrintDestination::Kind::Pdf;
        destination.pdf_file = QString::fromStdString(pdf.string());
        CallPrint(
            window.Core(), forms_, k, [&] { return std::optional<PrintDestination>(destination); },
            [] { return print::CalibrationProfiles(); }, services_);
    });
    RecordGrid* grid = window.DBCtrlGrid1();
    ASSERT_GE(grid->RowCount(), 2);
    // Scrolled to the end, a click into the address of the bottom panel makes
    // its record current; the one looked for is above, out of sight.
    grid->ScrollTo(100);
    RecordPanel* bottom = grid->Panel(grid->RowCount() - 1);
    const QString bottom_name = bottom->Memo("YomiDBMemo1")->text();
    QTest::mouseClick(bottom->Memo("DBMemo2"), Qt::LeftButton);
    // The bottom record is current and holds the focus, and it is not the one sought. A find that
    // left it current would print the wrong name.
    ASSERT_EQ(grid->CurrentRow(), grid->RowCount() - 1);
    ASSERT_TRUE(bottom->Memo("DBMemo2")->hasFocus());
    ASSERT_NE(bottom_name, QStringLiteral("山本花子"));

    // The scripted answer opens a real QtQuestions dialog for the window's request, filled in by
    // WhenModal. The window therefore sees the dialog close and the focus come back as in use.
    questions_.Then(testing::ScriptedQuestions::FindAnswer([](const FindRequest& request) {
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<TFindDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->FindComboBox->setEditText(QStringLiteral("氏名"));
            Type(dialog->FindEdit->lineEdit(), QStringLiteral("山本花子"));
            dialog->OKBtn->click();
        });
        QtQuestions shown;
        return shown.Find(request);
    }));
    window.Action("Find1")->trigger();
    Settle(window);

    ASSERT_GE(grid->CurrentRow(), 0);
    RecordPanel* found = grid->Panel(grid->CurrentRow());
    EXPECT_EQ(found->Memo("YomiDBMemo1")->text(), QStringLiteral("山本花子"));
    // The ledger's current record moved as well, not only the grid's current row.
    EXPECT_EQ(Cp932ToUtf8(window.Core().Ledger().Text(sj("氏名"))), "山本花子");
    // The focus stands in the record found, in the field searched.
    EXPECT_TRUE(found->Memo("YomiDBMemo1")->hasFocus());

    // Print1 prints form 1. Page 1 of the PDF must name 山本花子 and not the bottom record that was
    // current before the find.
    window.Action("Print1")->trigger();
    const std::string printed = testing::PdfText(pdf, 1);
    EXPECT_NE(printed.find("山本花子"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(bottom_name.toStdString()), std::string::npos) << printed;
}

}  // namespace
}  // namespace ravelto::ui
