// The inspection lookup and the repair-statement setting as the user meets
// them: TCFormDlg over INDATA.db with real lists, the ledger window's
// double-click into it and back, and TPutSetDlg.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/exchange/inspection_lookup.h"
#include "core/exchange/inspection_tables.h"
#include "core/exchange/invoicing_tables.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/caps_lock.h"
#include "platform/help_viewer.h"
#include "platform/printers.h"
#include "platform/user_settings.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"
#include "ui/exchange/c_form_dlg.h"
#include "ui/exchange/put_set_dlg.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"
#include "ui/qt_questions.h"
#include "ui/qtext.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Returns a combo box's item texts in list order, so whole lists can be compared in one step.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// INDATA.db and Expense.DB as the inspection program writes them.
void WriteInspectionTables() {
    store::TableDef indata = exchange::IndataTable();
    store::TableDef expense = exchange::InspectionExpenseTable();
    // Both table definitions have foreign cleared before they are opened through a Database of the
    // test's own.
    indata.foreign = expense.foreign = false;
    store::Database own(Workspace::DataDir());
    store::Table& t = own.Open(indata);
    // Two rows share the user 大野正樹 with different vehicles. This lets the second list offer two
    // vehicles for one name.
    const char* rows[][6] = {
        {"ｵｵﾉﾏｻｷ", "大野正樹", "東京都品川区東大井１－２－３", "品川 500 あ 12-34", "プリウス",
         "03-3471-0001"},
        {"ｵｵﾉﾏｻｷ", "大野正樹", "東京都品川区東大井１－２－３", "品川 300 さ 88-88", "タント",
         "03-3471-0001"},
        {"ｶﾜｸﾞﾁｶｽﾞｺ", "川口和子", "東京都大田区大森北２－１", "品川 500 い 56-78", "セレナ",
         "03-3761-0002"},
        {"ｷﾀﾑﾗｹｲｺ", "北村恵子", "東京都世田谷区弦巻４－５－６", "世田谷 500 え 34-56", "クラウン",
         "03-3420-4567"},
    };
    // Each row is appended, its six fields are set by name after conversion with sj, and then it
    // is posted.
    for (const auto& r : rows) {
        t.Append();
        for (const auto& [field, value] :
             {std::pair{"使用者ふりがな", r[0]}, std::pair{"使用者", r[1]},
              std::pair{"使用者住所", r[2]}, std::pair{"自動車登録番号", r[3]},
              std::pair{"車名", r[4]}, std::pair{"電話番号", r[5]}})
            t.SetText(sj(field), sj(value));
        t.Post();
    }
    // The expense table is opened but given no rows.
    own.Open(expense);
}

class CFormDlgTest : public ::testing::Test {
  protected:
    CFormDlgTest() {
        // The tables are written before OpenInspectionTables, so the lookup opens over the four
        // rows.
        WriteInspectionTables();
        tables_ = exchange::OpenInspectionTables(Workspace::DataDir());
    }
    // Builds a request with the two labels and key fields fixed; `first` and `second` prefill the
    // values the dialog starts from.
    CarFormRequest Request(const char* first, const char* second) {
        CarFormRequest r;
        r.vehicles = tables_.vehicles;
        r.label1 = sj("氏名");
        r.label3 = sj("自動車登録番号");
        r.first_key = sj("使用者");
        r.second_key = sj("自動車登録番号");
        r.first_value = sj(first);
        r.second_value = sj(second);
        return r;
    }
    // Every scripted answer must have been used by the end of the test.
    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    exchange::InspectionTables tables_;
    testing::ScriptedQuestions questions_;
};

TEST_F(CFormDlgTest, TheListsNarrowAsTypedAndAChoiceShowsTheVehicleInBoth) {
    TCFormDlg dialog(questions_);
    EXPECT_EQ(dialog.windowTitle(), U("車検管理表からの呼び出し"));
    EXPECT_EQ(dialog.Label2->text(), U("フィルタ指定"));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    dialog.Show(Request("大野", ""));
    dialog.show();
    EXPECT_EQ(dialog.Label1->text(), U("氏名"));
    EXPECT_EQ(dialog.Label3->text(), U("自動車登録番号"));
    // The lists show the ledger's values over every record.
    EXPECT_EQ(dialog.DBLookupComboBox1->currentText(), U("大野"));
    // All four records are listed even though 大野 was passed in, because the filter edit starts
    // empty.
    EXPECT_EQ(Items(dialog.DBLookupComboBox1).size(), 4);
    EXPECT_EQ(dialog.Edit1->text(), QString());

    // Typing into the filter narrows the second list to 大野's two vehicles, in record order.
    dialog.Edit1->insert(U("大野"));
    EXPECT_EQ(Items(dialog.DBLookupComboBox2),
              (QStringList{U("品川 500 あ 12-34"), U("品川 300 さ 88-88")}));
    // The second vehicle, chosen in the second list.
    dialog.DBLookupComboBox2->setFocus();
    // Down moves to the second vehicle, and the first list follows it to that record's full name.
    QTest::keyClick(dialog.DBLookupComboBox2, Qt::Key_Down);
    EXPECT_EQ(dialog.DBLookupComboBox2->currentText(), U("品川 300 さ 88-88"));
    EXPECT_EQ(dialog.DBLookupComboBox1->currentText(), U("大野正樹"));
    // Leaving the first list narrows to its name and keeps the vehicle.
    dialog.DBLookupComboBox1->setFocus();
    dialog.OKBtn->setFocus();
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    const CarFormResult result = dialog.Result();
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.chosen);
    // Row id 2 is the second row written by WriteInspectionTables, the 品川 300 さ 88-88 vehicle.
    EXPECT_EQ(result.row_id, 2);

    // Opened again (the ledger window clears the filter first): every
    // record, nothing chosen yet.
    exchange::ShowLookup(*tables_.vehicles, {sj("使用者"), sj("氏名")},
                         {sj("自動車登録番号"), sj("登録番号")}, "", "");
    dialog.Show(Request("", ""));
    EXPECT_EQ(Items(dialog.DBLookupComboBox1).size(), 4);
    EXPECT_EQ(dialog.Edit1->text(), QString());
    EXPECT_FALSE(dialog.Result().chosen);
}

TEST(PutSetDlgTest, TheTypedItemIsTheSettingHoweverTheDialogIsClosed) {
    QtQuestions questions;
    // The dialog is owned by QtQuestions and reused, so its widgets can be reached before the
    // question is asked.
    TPutSetDlg* dialog = questions.PutSetDlg();
    EXPECT_EQ(dialog->windowTitle(), U("修理明細書書込設定"));
    EXPECT_EQ(dialog->Label1->text(), U("繰越金を修理明細書に書き込む"));
    EXPECT_EQ(dialog->Label2->text(), U("項目名を設定してください。"));
    EXPECT_EQ(Items(dialog->ComboBox1), QStringList{U("コメント")});
    for (const bool ok : {true, false}) {
        // The single-shot timer runs inside the modal loop that EditRepairWriteItem starts. It
        // types the item and then either clicks OK or rejects.
        QTimer::singleShot(0, dialog, [dialog, ok] {
            dialog->ComboBox1->setEditText(ok ? U("コメント") : U("請求額"));
            if (ok)
                QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
            else
                dialog->reject();
        });
        // Whether OK or reject closes the dialog, the returned setting is the text last typed.
        EXPECT_EQ(questions.EditRepairWriteItem({sj("前回")}), ok ? sj("コメント") : sj("請求額"));
    }
}

// Scripted answers, but the lookup dialog is the real one, driven by `act`.
class LookupQuestions : public testing::ScriptedQuestions {
  public:
    // Runs the real dialog modally. The queued call runs `act` once exec has started its loop,
    // then rejects the dialog if it is still open, so exec always returns.
    CarFormResult ShowCarForm(const CarFormRequest& request) override {
        TCFormDlg dialog(*this);
        dialog.Show(request);
        // The lambda captures by reference, which holds because `dialog` outlives exec.
        QTimer::singleShot(0, &dialog, [&] {
            if (act) act(dialog);
            if (dialog.isVisible()) dialog.reject();
        });
        dialog.exec();
        // `shown` counts how many times the lookup was opened, so tests can check that a
        // double-click reached it.
        ++shown;
        return dialog.Result();
    }
    std::function<void(TCFormDlg&)> act;
    int shown = 0;
};

class InspectionWindowTest : public ::testing::Test {
  protected:
    // ledger_ and totals_ are references into db_, which is declared first and so is built before
    // they are bound.
    InspectionWindowTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2002, 12, 10}) {
        // The start-directory files and the inspection tables are written before Window() is first
        // called, so they exist when the window starts.
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
        std::ofstream(Workspace::StartDir() / "Tessaro.exe") << "";
        WriteInspectionTables();
        // One month with 書込モード set to 1, and one ledger record in it whose fifth value, 大野,
        // appears in the name memo.
        totals_.AppendRecord({sj("平成１４年１２月")});
        totals_.Edit();
        totals_.SetInt(sj("書込モード"), 1);
        totals_.Post();
        ledger_.AppendRecord({sj("平成１４年１２月０５日"), "", "", "", sj("大野")});
    }

    // The window is built on first use, so a test can prepare files or tables beforehand.
    // Timer1Timer is called directly to run the startup work without waiting for a timer.
    TReceiveDataForm& Window() {
        if (!window_) {
            window_ = std::make_unique<TReceiveDataForm>(
                ledger_, totals_, clock_, Workspace::StartDir(), questions_,
                WindowPlatform{caps_lock_, printers_, help_, user_settings_});
            window_->UseRecordEvents(db_);
            window_->show();
            window_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
            window_->Timer1Timer();
        }
        return *window_;
    }
    // Looks up a memo by object name in the panel of the grid's current row.
    QLineEdit* Memo(const char* name) {
        RecordGrid* grid = Window().DBCtrlGrid1();
        return grid->Panel(grid->CurrentRow())->Memo(name);
    }
    void TearDown() override {
        EXPECT_EQ(questions_.Pending(), 0u);
        window_.reset();
    }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    LookupQuestions questions_;
    platform::RecordingCapsLock caps_lock_;
    platform::FixedPrinterList printers_{QStringList{}};
    platform::RecordingHelpViewer help_;
    platform::MemoryUserSettings user_settings_;
    std::unique_ptr<TReceiveDataForm> window_;
};

TEST_F(InspectionWindowTest, ADoubleClickOnTheNameFillsTheRecordFromTheChosenVehicle) {
    Window();
    ASSERT_EQ(Memo("YomiDBMemo1")->text(), U("大野"));
    // The real dialog is driven here: typing 川 leaves one name, its popup entry is clicked and OK
    // is pressed.
    questions_.act = [](TCFormDlg& dialog) {
        EXPECT_EQ(dialog.Label1->text(), U("氏名"));
        dialog.Edit1->insert(U("川"));
        EXPECT_EQ(Items(dialog.DBLookupComboBox1), QStringList{U("川口和子")});
        // The list opened and its only entry taken.
        dialog.DBLookupComboBox1->showPopup();
        QAbstractItemView* view = dialog.DBLookupComboBox1->view();
        // Clicks the centre of the popup's first row, the only entry left after filtering.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    };
    // The double-click on the name memo must open the lookup exactly once.
    QTest::mouseDClick(Memo("YomiDBMemo1"), Qt::LeftButton);
    EXPECT_EQ(questions_.shown, 1);
    // The record is left in Edit state rather than posted. The address and furigana, which no memo
    // shows here, are checked on the table itself.
    EXPECT_EQ(ledger_.GetState(), store::State::Edit);
    EXPECT_EQ(Memo("YomiDBMemo1")->text(), U("川口和子"));
    EXPECT_EQ(Memo("DBMemo3")->text(), U("品川 500 い 56-78"));
    EXPECT_EQ(Memo("DBMemo4")->text(), U("セレナ"));
    EXPECT_EQ(Memo("DBMemo5")->text(), U("03-3761-0002"));
    EXPECT_EQ(ledger_.Text(sj("住所")), sj("東京都大田区大森北２－１"));
    EXPECT_EQ(ledger_.Text(sj("ふりがな")), sj("ｶﾜｸﾞﾁｶｽﾞｺ"));

    // Closed without a choice, the record keeps what it holds.
    questions_.act = nullptr;
    QTest::mouseDClick(Memo("DBMemo4"), Qt::LeftButton);
    EXPECT_EQ(questions_.shown, 2);
    EXPECT_EQ(Memo("DBMemo4")->text(), U("セレナ"));
}

TEST_F(InspectionWindowTest, TheMenuEntriesOfTheRepairWriteFollowTheSetting) {
    // The invoicing program's files and tables are created inside a block, so that Database is
    // gone before the window opens.
    std::ofstream(Workspace::StartDir() / "Pellwin.exe") << "";
    {
        store::TableDef request = exchange::RequestTable(), expense = exchange::ExpenseTable();
        request.foreign = expense.foreign = false;
        store::Database sibling(Workspace::DataDir());
        sibling.Open(request);
        sibling.Open(expense);
    }
    Window();
    EXPECT_TRUE(Window().Action("WriteSet1")->isVisible());
    // Until a write item is set, only the setting entry is visible.
    EXPECT_FALSE(Window().Action("RepairWrite1")->isVisible());
    // The scripted answer コメント is what the setting dialog returns when WriteSet1 is triggered, and
    // it makes RepairWrite1 appear.
    questions_.Then(sj("コメント"));
    Window().Action("WriteSet1")->trigger();
    EXPECT_TRUE(Window().Action("RepairWrite1")->isVisible());
}

// For scripts/screenshots.sh: the lookup with a customer's second vehicle
// chosen, until closed.
TEST_F(CFormDlgTest, ShownForTheScreenshots) {
    // The test is skipped unless the environment variable is set, because exec blocks until
    // someone closes the dialog.
    if (!std::getenv("RAVELTO_SHOW_CAR_FORM")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    TCFormDlg dialog(questions_);
    dialog.Show(Request("大野", ""));
    dialog.Edit1->setText(U("大野"));
    dialog.DBLookupComboBox2->setCurrentIndex(1);
    // The click handler is called directly with index 1 after the index is set, so the first list
    // follows the second vehicle.
    dialog.DBLookupComboBox2Click(1);
    dialog.exec();
}

}  // namespace
}  // namespace ravelto::ui
