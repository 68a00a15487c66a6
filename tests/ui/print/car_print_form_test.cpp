// TCarPrintForm, the layout designer, driven through its widgets: a slot's
// text and position changed and its label following, the scale, labels
// clicked and dragged, OK and ｷｬﾝｾﾙ, a refused write, the navigator, and
// 印刷設定 from the ledger window's menu.

#include "ui/print/car_print_form.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <any>
#include <filesystem>
#include <memory>
#include <tuple>

#include "core/print/form_name_list.h"
#include "core/print/item_font.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/scripted_questions.h"
#include "support/storage_faults.h"
#include "support/workspace.h"
#include "ui/print/print_set_command.h"

// A form's slots are a member named like Qt's keyword.
#undef slots

namespace ravelto::ui {
namespace {

namespace fs = std::filesystem;
using testing::Workspace;

// Typed as a user does; Japanese arrives whole, as an input method commits it.
void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(edit, text);
    } else {
        edit->insert(text);
        edit->setModified(true);
    }
    QTest::keyClick(edit, Qt::Key_Return);  // Enter commits and moves on
}

// Opens the database file directly with SQLite and drops the trigger named refuse. The
// refused-write test calls it after testing::RefuseWrites so that a second OK can succeed on the
// same table.
void DropRefusal(const fs::path& file) {
    sqlite3* raw = nullptr;
    // ASSERT_EQ returns from this void helper on failure, so no statement runs on a handle that
    // failed to open.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

// Each test starts from form 1 named 請求書 on 210 by 148 mm paper, with item 御中 in slot 1 and ABC in
// slot 12. Slot 1 sits at x 100, y 40 with size 10, and slot 12 at x 300, y 200 with size 12; the
// tests below rely on these values.
class CarPrintFormTest : public ::testing::Test {
  protected:
    CarPrintFormTest() : db_(Workspace::DataDir()), forms_(db_) {
        forms_.FormCreate(Workspace::StartDir());
        forms_.OpenForm(1);
        store::Table& d = forms_.Data();
        d.Edit();
        d.SetText(print::prt::kName, sj("請求書"));
        d.SetText(print::prt::kWidth, "210");
        d.SetText(print::prt::kHeight, "148");
        d.SetText(print::ItemFieldIndex(1), sj("御中"));
        d.SetText(print::ItemFieldIndex(12), sj("ABC"));
        d.Post();
        // Each tuple names one of the three slot tables with its value for slot 1 and for slot 12.
        // Each table therefore gets its own Edit, two SetInt calls and a Post.
        for (auto [table, one, twelve] :
             {std::tuple{&forms_.PosX(), 100, 300}, std::tuple{&forms_.PosY(), 40, 200},
              std::tuple{&forms_.Size(), 10, 12}}) {
            table->Edit();
            table->SetInt(print::SlotFieldIndex(1), one);
            table->SetInt(print::SlotFieldIndex(12), twelve);
            table->Post();
        }
        forms_.FormCloseQuery();
    }
    // Every answer queued with questions_.Then must have been taken; one left over means a
    // question the test expected never came.
    void TearDown() override { EXPECT_EQ(questions_.Pending(), 0u); }

    // Builds the window at most once per test. Edit(nullptr) opens it with no preview sources, and
    // the waits make sure the window is exposed and Ready before any check. Resetting window_
    // makes the next call build a fresh window from what is stored.
    TCarPrintForm& Shown() {
        if (!window_) {
            window_ = std::make_unique<TCarPrintForm>(forms_, questions_);
            window_->Edit(nullptr);
            window_->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
            EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Ready(); }));
        }
        return *window_;
    }
    // Slots are numbered from 1 as in the window, so n − 1 indexes PrintLabel. Stored reads form 1
    // back through forms_, so it shows what was written rather than what the window holds.
    QLabel* Label(int n) { return Shown().PrintLabel[static_cast<size_t>(n - 1)]; }
    print::FormSlot Stored(int n) { return forms_.Read(1).slots[static_cast<size_t>(n - 1)]; }

    store::Database db_;
    print::PrintForms forms_;
    testing::ScriptedQuestions questions_;
    std::unique_ptr<TCarPrintForm> window_;
};

TEST_F(CarPrintFormTest, ControlsCaptionsAndTheWindowsBounds) {
    TCarPrintForm& w = Shown();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("印刷設定"));
    const std::pair<const char*, const char*> captions[] = {
        {"TypeLabel", "印刷タイプ："},
        {"NameLabel", "印刷名："},
        {"FormLabel", "印刷フォーム："},
        {"HLabel", "印刷横サイズ："},
        {"VLabel", "印刷縦サイズ："},
        {"Label1", "mm"},
        {"Label5", "尺度："},
        {"Label6", "1/"},
        {"NPanel", "NO."},
        {"KPanel", "項目名"},
        {"DateSPPanel", "日付の幅"},
        {"YPanel", "Ｙ座標"},
        {"FPPanel", "文字サイズ"},
        {"Panel7", "文字フォント"},
        {"XPanel", "Ｘ座標"},
    };
    for (const auto& [name, text] : captions) {
        auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromUtf8(text)) << name;
    }
    EXPECT_EQ(w.ReadButton->text(), QStringLiteral("参照"));
    EXPECT_EQ(w.CheckBox2->text(), QStringLiteral("修正モード"));
    EXPECT_EQ(w.CalDBCheckBox->text(), QStringLiteral("日付の年月日の表示"));
    EXPECT_EQ(w.DBCheckBox1->text(), QStringLiteral("連続印刷"));
    EXPECT_EQ(w.CheckBox1->text(), QStringLiteral("印刷フォームの印刷"));
    EXPECT_EQ(w.OKBtn->text(), QStringLiteral("OK(&Y)"));
    EXPECT_EQ(w.CancelBtn->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(w.ScaleComboBox->currentText(), QStringLiteral("2"));
    // The slot scroll bar steps through 240 slots; the font test reaches Label(240), the last of
    // them.
    EXPECT_EQ(w.NoScrollBar->maximum(), 240);
    EXPECT_EQ(w.NoScrollBar->pageStep(), 5);
    // Positions are held in these bar units, not millimetres: the paper's 210 mm width gives a
    // 795-unit bar, and its 148 mm height a 560-unit one.
    EXPECT_EQ(w.XScrollBar->maximum(), 795);  // 210 mm
    EXPECT_EQ(w.YScrollBar->maximum(), 560);  // 148 mm
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("ＪＳゴシック"));
    EXPECT_FALSE(w.NavButtons[4]->toolTip().isEmpty());
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("請求書"));
    // The preview: the page at 1/2 and the used slots only.
    EXPECT_EQ(w.Page->size(), QSize(397, 280));
    EXPECT_TRUE(Label(1)->isVisibleTo(w.Page));
    EXPECT_EQ(Label(1)->pos(), QPoint(50, 20));
    EXPECT_FALSE(Label(2)->isVisibleTo(w.Page));
    // Black on white as on paper, not in the scroll box's dark colours.
    EXPECT_EQ(Label(1)->backgroundRole(), QPalette::Window);
    EXPECT_EQ(Label(1)->foregroundRole(), QPalette::WindowText);

    // Growing past 620 by 400 is refused, which caps the window's size.
    w.resize(900, 700);
    EXPECT_LE(w.width(), 620);
    EXPECT_LE(w.height(), 400);
    w.resize(600, 380);
    // One short wait lets the resize be handled before the buttons' positions are read. OK sits 37
    // pixels left of one third of BtnPanel, and ｷｬﾝｾﾙ 37 left of two thirds.
    QTest::qWait(1);
    EXPECT_EQ(w.OKBtn->x(), w.BtnPanel->width() / 3 - 37);
    EXPECT_EQ(w.CancelBtn->x(), w.BtnPanel->width() / 3 * 2 - 37);
}

TEST_F(CarPrintFormTest, ASlotsTextPositionAndSizeMoveItsLabelAndAreStoredOnOk) {
    TCarPrintForm& w = Shown();
    // Choosing slot 12 loads its stored item ABC and x 300 into the editors.
    w.NoScrollBar->setValue(12);
    EXPECT_EQ(w.NoPanel->text(), QStringLiteral("12"));
    EXPECT_EQ(w.MenuDBComboBox->currentText(), QStringLiteral("ABC"));
    EXPECT_EQ(w.XPosDBEdit->text(), QStringLiteral("300"));

    // The combo's text is replaced without Enter, yet the label already shows it, so the item text
    // follows every edit.
    w.MenuDBComboBox->lineEdit()->selectAll();
    w.MenuDBComboBox->lineEdit()->insert(QStringLiteral("伝票"));
    EXPECT_EQ(Label(12)->text(), QStringLiteral("伝票"));
    EXPECT_TRUE(Label(12)->isVisible());

    // The scroll bar: the label and the mm read-out follow.
    w.XScrollBar->setValue(379);
    // 379 units at scale 1/2 put the label at 189, and on a 795-unit, 210 mm bar they read as 100
    // mm.
    EXPECT_EQ(Label(12)->x(), 189);
    EXPECT_EQ(w.XPosPanel->text(), QStringLiteral("100"));
    EXPECT_EQ(w.XPosDBEdit->text(), QStringLiteral("379"));
    // Typed past the paper: the paper's edge is stored instead.
    Type(w.XPosDBEdit, QStringLiteral("5000"));
    // The edge is the bar's maximum, 795, shown in editor and bar alike, with the label at 795 / 2
    // = 397.
    EXPECT_EQ(w.XPosDBEdit->text(), QStringLiteral("795"));
    EXPECT_EQ(w.XScrollBar->value(), 795);
    EXPECT_EQ(Label(12)->x(), 397);
    // Full-width digits go through Type's insert path and are read as 100. The label moves to y
    // 50, and 100 units of the 560-unit, 148 mm bar show as 26 mm.
    Type(w.YPosDBEdit, QStringLiteral("１００"));
    EXPECT_EQ(Label(12)->y(), 50);
    EXPECT_EQ(w.YPosPanel->text(), QStringLiteral("26"));
    // A size of 20 shows as point size 10 at 1/2, while the stored size stays 20.
    w.FSizDBComboBox->setFocus();
    Type(w.FSizDBComboBox->lineEdit(), QStringLiteral("20"));
    EXPECT_EQ(Label(12)->font().pointSize(), 10);

    // OK hides the window and writes text, x, y and size, which Stored then reads back from the
    // tables.
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    const print::FormSlot s = Stored(12);
    EXPECT_EQ(Cp932ToUtf8(s.item), "伝票");
    EXPECT_EQ(s.x, 795);
    EXPECT_EQ(s.y, 100);
    EXPECT_EQ(s.size, 20);

    // Reopened, the designer shows what was stored.
    window_.reset();
    TCarPrintForm& again = Shown();
    EXPECT_EQ(Label(12)->text(), QStringLiteral("伝票"));
    EXPECT_EQ(Label(12)->pos(), QPoint(397, 50));
    again.NoScrollBar->setValue(12);
    EXPECT_EQ(again.XPosDBEdit->text(), QStringLiteral("795"));
    EXPECT_EQ(again.FSizDBComboBox->currentText(), QStringLiteral("20"));
}

// Each case types a bad value and expects one message naming the field and its range. It then
// expects the editor to show the stored value again.
TEST_F(CarPrintFormTest, BadTypedValuesAreSaidAndNothingChanges) {
    TCarPrintForm& w = Shown();
    w.NoScrollBar->setValue(12);
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* message;
        QString shown;
    };
    const Case cases[] = {
        {w.XPosDBEdit, "12a", "Ｘ座標は数字で入力してください。", QStringLiteral("300")},
        {w.YPosDBEdit, "-", "Ｙ座標は数字で入力してください。", QStringLiteral("200")},
        {w.FSizDBComboBox->lineEdit(), "0", "文字サイズは1から999までの数字で入力してください。",
         QStringLiteral("12")},
        {w.DBEdit3, "0", "印刷横サイズは1から2000までの数字(mm)で入力してください。",
         QStringLiteral("210")},
        {w.DBEdit4, "abc", "印刷縦サイズは1から2000までの数字(mm)で入力してください。",
         QStringLiteral("148")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Slot 12 is chosen again before each case so that the editors hold its stored values.
        w.NoScrollBar->setValue(12);
        // The answer is queued before typing because the message comes up while Enter is being
        // handled.
        questions_.Then(Answer::Ok);
        Type(c.edit, QString::fromUtf8(c.typed));
        ASSERT_FALSE(questions_.Messages().empty());
        EXPECT_EQ(questions_.Messages().back(), c.message);
        EXPECT_EQ(c.edit->text(), c.shown);
    }
    // After every refusal, no edit is left open in the designer.
    EXPECT_FALSE(w.Designer().Editing());
}

// Scale index 0 is 1/1: page and image take the full 795 by 560, slot 12 sits at its stored (300,
// 200), and its size 12 is no longer halved to 6. Nothing is put into editing and the stored x
// stays 300, so changing the scale writes nothing.
TEST_F(CarPrintFormTest, ScaleOneDoublesThePreviewAndLeavesThePositions) {
    TCarPrintForm& w = Shown();
    EXPECT_EQ(Label(12)->pos(), QPoint(150, 100));
    const int small_font = Label(12)->font().pointSize();
    w.ScaleComboBox->setCurrentIndex(0);
    EXPECT_EQ(w.Page->size(), QSize(795, 560));
    EXPECT_EQ(w.Image1->size(), QSize(795, 560));
    EXPECT_EQ(Label(12)->pos(), QPoint(300, 200));
    EXPECT_EQ(Label(12)->font().pointSize(), 12);
    EXPECT_EQ(small_font, 6);
    EXPECT_FALSE(w.Designer().Editing());
    EXPECT_EQ(Stored(12).x, 300);
}

// Edit mode only shows or hides PosSetPanel; in both modes a click on a label selects its slot.
// Each round starts from slot 5 so that the move to 12 can be seen.
TEST_F(CarPrintFormTest, ClickingALabelChoosesItsSlotWithOrWithoutTheSlotPanel) {
    TCarPrintForm& w = Shown();
    for (bool edit_mode : {true, false}) {
        SCOPED_TRACE(edit_mode);
        w.CheckBox2->setChecked(edit_mode);
        EXPECT_EQ(w.PosSetPanel->isVisible(), edit_mode);
        w.NoScrollBar->setValue(5);
        QTest::mouseClick(Label(12), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(w.NoScrollBar->value(), 12);
        EXPECT_EQ(w.NoPanel->text(), QStringLiteral("12"));
        EXPECT_EQ(w.MenuDBComboBox->currentText(), QStringLiteral("ABC"));
        EXPECT_EQ(w.YPosDBEdit->text(), QStringLiteral("200"));
        EXPECT_EQ(w.FSizDBComboBox->currentText(), QStringLiteral("12"));
        EXPECT_TRUE(Label(12)->isVisible());
    }
}

// Nothing sets CheckBox2 here, so the drag happens in the window's starting mode. Pressing at (2,
// 2) and releasing at (42, 32) moves the label 40 by 30 preview pixels, from (150, 100) to (190,
// 130). At 1/2 that is 80 by 60 units, giving x 300 + 80 = 380 and y 200 + 60 = 260.
TEST_F(CarPrintFormTest, ALabelDraggedInEditModeIsStoredWhereItWasDropped) {
    TCarPrintForm& w = Shown();
    QLabel* label = Label(12);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(label, QPoint(42, 32));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(42, 32));
    EXPECT_EQ(label->pos(), QPoint(190, 130));
    EXPECT_EQ(w.XPosDBEdit->text(), QStringLiteral("380"));
    EXPECT_EQ(w.YScrollBar->value(), 260);
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    EXPECT_EQ(Stored(12).x, 380);
    EXPECT_EQ(Stored(12).y, 260);
}

TEST_F(CarPrintFormTest, CancelDropsWhatIsPendingAndClosingWritesTheNameList) {
    // The name list file is removed first, so its contents afterwards can only come from closing
    // the designer. ｷｬﾝｾﾙ drops the moved x, the typed name and the continuous flag, yet the list
    // still holds 請求書 as 1 and the NewFormEntryName entry as 2.
    fs::remove(Workspace::StartDir() / print::kFormNameFile);
    TCarPrintForm& w = Shown();
    w.NoScrollBar->setValue(12);
    w.XScrollBar->setValue(10);
    Type(w.DBEdit1, QStringLiteral("納品書"));
    w.DBCheckBox1->setChecked(true);
    QTest::mouseClick(w.CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Designer().Editing());
    EXPECT_EQ(Stored(12).x, 300);
    EXPECT_EQ(Cp932ToUtf8(forms_.Read(1).header.name), "請求書");
    EXPECT_FALSE(forms_.Read(1).header.continuous);
    EXPECT_EQ(
        print::ReadFormNames(Workspace::StartDir()),
        (std::vector<print::FormNameEntry>{{sj("請求書"), "1"}, {print::NewFormEntryName(), "2"}}));
}

TEST_F(CarPrintFormTest, ARefusedWriteOnOkIsSaidAndTheWindowKeepsEveryEdit) {
    TCarPrintForm& w = Shown();
    w.NoScrollBar->setValue(12);
    w.XScrollBar->setValue(500);
    Type(w.DBEdit1, QStringLiteral("納品書"));
    // Updates to RcPrtPosX are made to fail, so OK cannot write slot positions; the answered
    // message must mention the disk error.
    testing::RefuseWrites(Workspace::DataDir() / "RcPrtPosX.DB", "RcPrtPosX", "UPDATE");
    questions_.Then(Answer::Ok);
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    // After the refusal the window stays open and every edit is still shown: x 500 in the editor,
    // the label at 500 / 2 = 250, and the typed name.
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(questions_.Messages().size(), 1u);
    EXPECT_NE(questions_.Messages()[0].find("disk error"), std::string::npos);
    EXPECT_EQ(w.XPosDBEdit->text(), QStringLiteral("500"));
    EXPECT_EQ(Label(12)->x(), 250);
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("納品書"));

    // With the trigger gone, the same OK writes everything that was kept: x 500, the new name and
    // the name list's first entry.
    DropRefusal(Workspace::DataDir() / "RcPrtPosX.DB");
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Stored(12).x, 500);
    EXPECT_EQ(Cp932ToUtf8(forms_.Read(1).header.name), "納品書");
    EXPECT_EQ(print::ReadFormNames(Workspace::StartDir())[0].name, sj("納品書"));
}

TEST_F(CarPrintFormTest, TheNavigatorInsertsOnAllFourTablesAndMovesBetweenForms) {
    TCarPrintForm& w = Shown();
    w.NoScrollBar->setValue(12);
    w.XScrollBar->setValue(20);
    // Navigator button 4 inserts, so each of the four tables gains a record and form 2 becomes
    // current. The x of 20 chosen before the press is posted to form 1 first.
    QTest::mouseClick(w.NavButtons[4], Qt::LeftButton);  // insert
    EXPECT_EQ(forms_.Current(), 2);
    for (store::Table* t : {&forms_.Data(), &forms_.PosX(), &forms_.PosY(), &forms_.Size()})
        EXPECT_EQ(t->RecordCount(), 2) << t->Name();
    EXPECT_EQ(Stored(12).x, 20);  // posted before the move
    // The new form starts at slot 1 with width 10 and slot 12 unused, and NavButtons[2] is
    // disabled on it.
    EXPECT_EQ(w.NoScrollBar->value(), 1);
    EXPECT_EQ(w.DBEdit3->text(), QStringLiteral("10"));
    EXPECT_FALSE(Label(12)->isVisibleTo(w.Page));
    EXPECT_FALSE(w.NavButtons[2]->isEnabled());
    // Button 0 returns to form 1. PosX moving to record 1 along with it shows that the slot tables
    // follow the form.
    QTest::mouseClick(w.NavButtons[0], Qt::LeftButton);  // first
    EXPECT_EQ(forms_.Current(), 1);
    EXPECT_EQ(forms_.PosX().RecNo(), 1);
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("請求書"));
    EXPECT_TRUE(Label(12)->isVisibleTo(w.Page));
}

// ChooseFont stands in for the font dialog and is called when Edit1 is clicked. The chosen family
// reaches every label from slot 1 to 240 and the item font file, and its point size becomes slot
// 12's size.
TEST_F(CarPrintFormTest, TheFontFaceGoesToEveryLabelAndTheFontFile) {
    TCarPrintForm& w = Shown();
    w.NoScrollBar->setValue(12);
    QFont chosen(QStringLiteral("IPAPGothic"));
    chosen.setPointSize(16);
    w.ChooseFont = [&](const QFont&) -> std::optional<QFont> { return chosen; };
    QTest::mouseClick(w.Edit1, Qt::LeftButton);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(Label(1)->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(Label(240)->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(print::ReadItemFont(Workspace::StartDir()), "IPAPGothic");
    EXPECT_EQ(w.FSizDBComboBox->currentText(), QStringLiteral("16"));
    // Cancelled: nothing changes.
    w.ChooseFont = [](const QFont&) -> std::optional<QFont> { return std::nullopt; };
    QTest::mouseClick(w.Edit1, Qt::LeftButton);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("IPAPGothic"));
}

TEST_F(CarPrintFormTest, EnterMovesTheFocusOnAndDoesNotClose) {
    TCarPrintForm& w = Shown();
    // The window must be active for focus to move at all. Enter in DBEdit1 then moves focus on
    // without closing the window.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.DBEdit1->setFocus();
    QTest::keyClick(w.DBEdit1, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(QApplication::focusWidget(), w.DBEdit1);
}

TEST_F(CarPrintFormTest, ADateItemShowsItsWidthWhoseChangeRedrawsTheDate) {
    // A ledger record with a 売上日 value feeds the preview, and slot 12's item is set to 売上日 so that
    // it becomes a date item.
    store::Table& ledger = db_.Open(ledger::ReceiveTable());
    ledger.Append();
    ledger.SetText(sj("氏名"), sj("山田"));
    ledger.SetText(sj("売上日"), sj("平成１４年１２月０５日"));
    ledger.Post();
    // The sources live on the heap, so the pointers set here between record, fields and expansion
    // stay valid when ownership moves into the window.
    auto sources = std::make_unique<print::PreviewSources>(ledger.Def());
    sources->record = ledger.ReadAt(1);
    sources->fields.SetRecord(&sources->record);
    sources->expansion.Sources().record = &sources->fields;
    forms_.Data().Edit();
    forms_.Data().SetText(print::ItemFieldIndex(12), sj("売上日"));
    forms_.Data().Post();
    TCarPrintForm& w = Shown();
    w.Edit(std::move(sources));

    w.NoScrollBar->setValue(12);
    // As a date item, slot 12 shows the width panel and combo, and its label holds the date as
    // numbers laid out in columns.
    EXPECT_TRUE(w.DateSPPanel->isVisible());
    EXPECT_TRUE(w.LenDBComboBox->isVisible());
    const QString narrow = Label(12)->text();
    EXPECT_EQ(narrow, QStringLiteral("　　14  12   5  "));
    // Index 2 widens the columns, so the text grows; that index is what OK stores as date_width.
    w.LenDBComboBox->setCurrentIndex(2);
    EXPECT_GT(Label(12)->text().size(), narrow.size());
    // With the date in words it is no date item: the width hides.
    w.CalDBCheckBox->setChecked(true);
    EXPECT_EQ(Label(12)->text(), QStringLiteral("平成１４年１２月０５日"));
    w.NoScrollBar->setValue(12);
    EXPECT_FALSE(w.LenDBComboBox->isVisible());
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(forms_.Read(1).header.date_words);
    EXPECT_EQ(forms_.Read(1).header.date_width, 2);
}

TEST_F(CarPrintFormTest, TheImageChosenIsStoredByItsNameAloneAndShown) {
    // A 40 by 30 blue image is saved as slip.bmp in the start directory for the scripted chooser
    // to return.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString((Workspace::StartDir() / "slip.bmp").string())));
    TCarPrintForm& w = Shown();
    // Form 1 has no image yet, so no pixmap is set.
    EXPECT_TRUE(w.Image1->pixmap().isNull());  // no image, no blank page either
    // The queued path answers the file dialog that ReadButton opens; the request's single filter
    // is checked below.
    questions_.Then(std::optional<fs::path>(Workspace::StartDir() / "slip.bmp"));
    QTest::mouseClick(w.ReadButton, Qt::LeftButton);
    const auto& asked = questions_.AskedList().back();
    const auto& request = std::any_cast<const FileDialogRequest&>(asked.request);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(request.filters[0].description), "ｲﾒｰｼﾞﾌｧｲﾙ");
    EXPECT_EQ(request.filters[0].patterns, "*.jpg;*.bmp");
    // Only the base name is kept, with no directory or extension, yet the image is still loaded
    // and shown.
    EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("slip"));
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    QTest::mouseClick(w.OKBtn, Qt::LeftButton);
    EXPECT_EQ(forms_.Read(1).header.image, "slip");
}

class PrintSetMenuTest : public testing::LedgerWindowTest {
  protected:
    // Starts the ledger window on a fixed date and gives form 1 the name 請求書, so its menu entry
    // reads 請求書印刷.
    PrintSetMenuTest() : LedgerWindowTest({2002, 12, 5}), forms_(db_) {
        forms_.FormCreate(Workspace::StartDir());
        forms_.OpenForm(1);
        forms_.Data().Edit();
        forms_.Data().SetText(print::prt::kName, sj("請求書"));
        forms_.Data().Post();
        forms_.FormCloseQuery();
    }
    print::PrintForms forms_;
};

TEST_F(PrintSetMenuTest, TheMenuOpensTheChosenFormAndItsEntriesFollowTheNames) {
    TReceiveDataForm& window = StartedWindow();
    // The designer is a child of the ledger window and gets user_settings_, where its placement is
    // kept. UsePrintDesigner routes the menu through PrintS1Click with this designer.
    TCarPrintForm designer(forms_, questions_, &user_settings_, &window);
    window.UsePrintDesigner([&] { PrintS1Click(window.Core(), forms_, designer, questions_); });
    QAction* first = window.findChild<QAction*>(QStringLiteral("Print1"));
    QAction* second = window.findChild<QAction*>(QStringLiteral("Print2"));
    // With only one form, Print2 stays hidden.
    EXPECT_FALSE(second->isVisible());

    // 新規追加 left in the chooser: a second form, named in the designer.
    questions_.Then(std::optional<int>(-1));
    bool shown = false;
    // trigger() does not return while the designer is open modally, so the name and OK are done
    // from a timer that fires inside its event loop; shown records that the designer really was
    // open.
    QTimer::singleShot(0, [&] {
        shown = designer.isVisible();
        EXPECT_EQ(forms_.Current(), 2);
        // The name as an input method commits it (the offscreen platform
        // gives the modal window no focus to leave).
        designer.DBEdit1->setText(QStringLiteral("見積書"));
        designer.DBEdit1->setModified(true);
        emit designer.DBEdit1->editingFinished();
        QTest::mouseClick(designer.OKBtn, Qt::LeftButton);
    });
    window.findChild<QAction*>(QStringLiteral("PrintSet1"))->trigger();
    EXPECT_TRUE(shown);
    // The new form exists in all four tables, and each menu entry carries its form's name followed
    // by 印刷.
    for (store::Table* t : {&forms_.Data(), &forms_.PosX(), &forms_.PosY(), &forms_.Size()})
        EXPECT_EQ(t->RecordCount(), 2) << t->Name();
    EXPECT_EQ(first->text(), QStringLiteral("請求書印刷"));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->text(), QStringLiteral("見積書印刷"));
    // Its placement is kept.
    EXPECT_TRUE(user_settings_.KeyExists(QStringLiteral("Ravelto")));

    // ｷｬﾝｾﾙ in the chooser: nothing opens.
    questions_.Then(std::optional<int>());
    window.findChild<QAction*>(QStringLiteral("PrintSet1"))->trigger();
    EXPECT_FALSE(designer.isVisible());
    EXPECT_EQ(forms_.Count(), 2);
}

}  // namespace
}  // namespace ravelto::ui
