// 一括入金 and 期間限定 clicked in the ledger window's personal view, with
// the real dialogs filled in as a clerk would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "platform/caps_lock.h"
#include "platform/help_viewer.h"
#include "platform/printers.h"
#include "platform/user_settings.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"
#include "ui/accounting/input_set_dlg.h"
#include "ui/components/m_set_dlg.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

// Message boxes scripted; the batch payment and period dialogs real.
class RealDialogs : public testing::ScriptedQuestions {
  public:
    // These two overrides pass the request to qt and return its answer unchanged. Every other
    // question is still answered from the ScriptedQuestions script.
    std::optional<BatchPaymentResult> AskBatchPayment(const BatchPaymentRequest& r) override {
        return qt.AskBatchPayment(r);
    }
    std::optional<PeriodResult> ChoosePeriod(const PeriodRequest& r) override {
        return qt.ChoosePeriod(r);
    }
    // Given the window as its parent once PersonalView has created the window.
    QtQuestions qt;
};

// Runs `act` on the next modal dialog once it is shown.
template <class Dialog>
void WhenShown(std::function<void(Dialog*)> act) {
    // A zero-delay single shot is queued on the event loop and runs once the modal dialog's own
    // loop is processing events. It must therefore be queued before the click that opens the
    // dialog. If no modal dialog is active, the assertion returns from the lambda and act is never
    // called.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

class PersonalCommandsWindowTest : public ::testing::Test {
  protected:
    PersonalCommandsWindowTest()
        : db_(Workspace::DataDir()),
          ledger_(db_.Open(ledger::ReceiveTable())),
          totals_(db_.Open(ledger::TotalsTable())),
          clock_({2002, 12, 20}) {
        // Writes User.INI into the start directory. The window is only created later, in
        // PersonalView, so it exists by then.
        std::ofstream(Workspace::StartDir() / "User.INI") << "a\r\n";
        // November has 書込モード 2 and December 1. December's 35,000 is the sum of its two records
        // below (20,000 + 15,000).
        AddTotals("平成１４年１１月", 2, 5000);
        AddTotals("平成１４年１２月", 1, 35000);
        // All three records are for the same customer, 山田, so the personal view holds all of them.
        Add("平成１４年１１月１０日", 5000);
        Add("平成１４年１２月０１日", 20000);
        Add("平成１４年１２月０２日", 15000);
    }

    // Fails the test if any scripted answer was left unused, then destroys the window while the
    // tables and fakes it refers to still exist.
    void TearDown() override {
        EXPECT_EQ(questions_.Pending(), 0u);
        window_.reset();
    }

    // Sets 売上, 売掛残金 and 残金合計 to the same balance and 入金額 to 0, so each month starts with nothing
    // paid.
    void AddTotals(const char* label, int mode, int32_t balance) {
        totals_.Append();
        totals_.SetText(sj("売上日"), sj(label));
        totals_.SetInt(sj("書込モード"), mode);
        totals_.SetInt(sj("売上"), balance);
        totals_.SetInt(sj("売掛残金"), balance);
        totals_.SetInt(sj("残金合計"), balance);
        totals_.SetInt(sj("入金額"), 0);
        totals_.Post();
    }

    // 項番 counts up from 1 across calls. With 立替残金 at 0, 残金合計 equals 売掛残金 equals the sales.
    void Add(const char* date, int32_t sales) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(date));
        ledger_.SetText(sj("氏名"), sj("山田"));
        ledger_.SetInt(sj("売上"), sales);
        ledger_.SetInt(sj("請求合計"), sales);
        ledger_.SetInt(sj("立替残金"), 0);
        ledger_.SetInt(sj("売掛残金"), sales);
        ledger_.SetInt(sj("残金合計"), sales);
        ledger_.SetInt(sj("項番"), ++number_);
        ledger_.Post();
    }

    // The window started, its personal view shown.
    TReceiveDataForm& PersonalView() {
        // The window is created only here, so each test can change the data in its constructor or
        // body before the window reads it.
        window_ = std::make_unique<TReceiveDataForm>(
            ledger_, totals_, clock_, Workspace::StartDir(), questions_,
            WindowPlatform{caps_lock_, printers_, help_, user_settings_});
        questions_.qt.SetParent(window_.get());
        window_->UseRecordEvents(db_);
        window_->show();
        window_->activateWindow();
        // Timer1Timer is called directly to run the start-up rather than waiting for the timer to
        // fire. Index 0 is the personal tab.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        window_->Timer1Timer();
        window_->TabControl1()->setCurrentIndex(0);
        EXPECT_TRUE(window_->KojinPanel()->isVisible());
        return *window_;
    }

    // Searches only inside KojinPanel, by object name.
    QPushButton* Button(const char* name) {
        return window_->KojinPanel()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Collects the 売上日 field (DBMemo6) of each visible panel, top to bottom, and skips panels that
    // are not visible.
    QStringList GridDates() {
        QStringList dates;
        RecordGrid* grid = window_->DBCtrlGrid1();
        for (int row = 0; row < grid->RowCount(); ++row) {
            RecordPanel* panel = grid->Panel(row);
            if (panel->isVisible()) dates << panel->Memo("DBMemo6")->text();
        }
        return dates;
    }

    store::Database db_;
    store::Table& ledger_;
    store::Table& totals_;
    FixedClock clock_;
    RealDialogs questions_;
    platform::RecordingCapsLock caps_lock_;
    platform::FixedPrinterList printers_{QStringList{}};
    platform::RecordingHelpViewer help_;
    platform::MemoryUserSettings user_settings_;
    std::unique_ptr<TReceiveDataForm> window_;
    int number_ = 0;
};

TEST_F(PersonalCommandsWindowTest, ABatchPaymentTypedIntoItsDialogPaysTheOpenRecords) {
    TReceiveDataForm& window = PersonalView();
    // Shows December's 35,000 from AddTotals before anything is paid.
    EXPECT_EQ(window.OTotalMemo(11)->text(), QStringLiteral("\\35,000"));
    const QStringList shown = GridDates();
    EXPECT_EQ(window.Core().View().record_count, 3);
    // Queued before the click on Button2, which opens the dialog.
    WhenShown<TInputSetDlg>([](TInputSetDlg* dialog) {
        EXPECT_EQ(dialog->DateEdit->text(), QStringLiteral("平成１４年１２月２０日"));
        EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("0"));
        QTest::mouseClick(dialog->Edit1, Qt::LeftButton);
        QTest::keyClicks(dialog->Edit1, QStringLiteral("30,000"));
        dialog->ComboBox1->setCurrentIndex(1);  // 持参
        dialog->OKBtn->click();
    });
    QTest::mouseClick(Button("Button2"), Qt::LeftButton);

    // 20,000 paid off, 10,000 onto the second; the totals line follows.
    EXPECT_EQ(window.OTotalMemo(7)->text(), QStringLiteral("\\30,000"));
    // 35,000 − 30,000 leaves 5,000 on the month.
    EXPECT_EQ(window.OTotalMemo(11)->text(), QStringLiteral("\\5,000"));
    store::Database other(Workspace::DataDir());
    store::Table& stored = other.Open(ledger::ReceiveTable());
    // Positions 2 and 3 are the two December records in append order. The 30,000 pays the first
    // one's 20,000 in full and puts the remaining 10,000 on the second.
    EXPECT_EQ(stored.ReadAt(2).Int(sj("入金額1")), 20000);
    EXPECT_EQ(stored.ReadAt(3).Int(sj("入金額1")), 10000);
    EXPECT_EQ(Cp932ToUtf8(stored.ReadAt(3).Text(sj("入金1種別"))), "持参");
    EXPECT_EQ(Cp932ToUtf8(stored.ReadAt(3).Text(sj("入金日1"))), "平成１４年１２月２０日");
    store::Table& months = other.Open(ledger::TotalsTable());
    // The December totals row carries the whole 30,000 as paid.
    EXPECT_EQ(months.ReadAt(2).Int(sj("入金額")), 30000);
    // Every record of the customer still shown, in the order chosen.
    EXPECT_EQ(window.Core().View().record_count, 3);
    EXPECT_EQ(GridDates(), shown);
}

TEST_F(PersonalCommandsWindowTest, ThePeriodChosenLimitsThePersonalView) {
    PersonalView();
    WhenShown<TMSetDlg>([](TMSetDlg* dialog) {
        // The dialog opens with November to December preselected.
        EXPECT_EQ(dialog->FromComboBox->currentText(), QStringLiteral("平成１４年１１月"));
        EXPECT_EQ(dialog->ToComboBox->currentText(), QStringLiteral("平成１４年１２月"));
        // Choosing index 0 as the start leaves only December's two records, shown newest first.
        dialog->FromComboBox->setCurrentIndex(0);
        dialog->OKBtn->click();
    });
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    EXPECT_EQ(GridDates(), (QStringList{QStringLiteral("平成１４年１２月０２日"),
                                        QStringLiteral("平成１４年１２月０１日")}));

    // A month typed that is none of the list's: nothing changes.
    WhenShown<TMSetDlg>([](TMSetDlg* dialog) {
        // A month typed in by hand that is not among the list's items.
        dialog->FromComboBox->setEditText(QStringLiteral("平成１４年９月"));
        dialog->OKBtn->click();
    });
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    EXPECT_EQ(GridDates().size(), 2);

    // Closed by its window: nothing changes either.
    WhenShown<TMSetDlg>([](TMSetDlg* dialog) { dialog->reject(); });
    QTest::mouseClick(Button("Button3"), Qt::LeftButton);
    EXPECT_EQ(GridDates().size(), 2);
}

}  // namespace
}  // namespace ravelto::ui
