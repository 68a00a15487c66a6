/*
 * Drives the ledger window through a fixture that seeds monthly totals rows and ledger records,
 * creates the window, and lets each test run its start-up by calling Timer1Timer. The tests then
 * read the tab bar, the status panels, the totals line and the record grid's panels to check
 * layout, edit modes, sorting and filtering, the personal view, the password lock, the menu table
 * and closing. GridNames and Caps read the visible grid rows and the last caps-lock request. A
 * separate RecordPanel test checks the furigana field's colour contrast with the WCAG luminance
 * formula in Luminance.
 */
#include "ui/ledgerwin/receive_data_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <cmath>
#include <fstream>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "support/workspace.h"
#include "ui/ledgerwin/record_grid.h"
#include "ui/qtext.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

class WindowTest : public testing::LedgerWindowTest {
  protected:
    // The fixed clock falls in 平成１５年０１月, the month that tests here add with 書込モード 1.
    WindowTest() : LedgerWindowTest({2003, 1, 15}) {}

    // Appends the month's totals row by its label, moves to it and edits it, setting 売上 to 1,000 ×
    // records to match the records added below. For example, records = 5 gives 5,000.
    void AddMonth(const char* label, int mode, int records) {
        totals_.AppendRecord({sj(label)});
        totals_.Last();
        totals_.Edit();
        totals_.SetInt(sj("書込モード"), mode);
        totals_.SetInt(sj("売上"), 1000 * records);
        totals_.Post();
        for (int i = 0; i < records; ++i) {
            ledger_.Append();
            ledger_.SetText(sj("売上日"), sj(label) + sj("１０日"));
            ledger_.SetText(sj("氏名"), sj("顧客") + std::to_string(i + 1));
            ledger_.SetText(sj("ふりがな"), sj("ｺｷｬｸ"));
            ledger_.SetInt(sj("売上"), 1000);
            // Only the first record of each month has 合計請求不含 set to "True".
            ledger_.SetText(sj("合計請求不含"), i == 0 ? "True" : "False");
            ledger_.Post();
        }
    }

    // Returns the created window without running its start-up. Tests call Timer1Timer themselves
    // when the start-up matters.
    TReceiveDataForm& Window() { return CreatedWindow(); }

    // Lists the name field of each visible panel from top to bottom.
    QStringList GridNames() {
        QStringList names;
        RecordGrid* grid = Window().DBCtrlGrid1();
        for (int row = 0; row < grid->RowCount(); ++row) {
            RecordPanel* panel = grid->Panel(row);
            if (panel->isVisible()) names << panel->Memo("YomiDBMemo1")->text();
        }
        return names;
    }

    // True only when at least one request was recorded and the last one asked for caps lock on. No
    // request at all counts as off.
    bool Caps() const { return !caps_lock_.Requests().empty() && caps_lock_.Requests().back(); }
};

TEST_F(WindowTest, ShowsTheRecordsOfTheMonthInTheGrid) {
    AddMonth("平成１４年１２月", 2, 2);
    AddMonth("平成１５年０１月", 1, 5);
    Window();
    EXPECT_EQ(Window().size(), QSize(672, 493));
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("ラヴェルト For Win32"));
    EXPECT_TRUE(GridNames().isEmpty());  // nothing before the start-up
    // Caps lock is requested on already at creation, before the start-up.
    EXPECT_TRUE(Caps());
    Window().Timer1Timer();

    QTabBar* tabs = Window().TabControl1();
    // Three tabs: personal, January with mode 1, and December with mode 2. January, the open
    // month, is selected first.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->shape(), QTabBar::RoundedSouth);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("個人モード"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("平成１５年０１月"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(Window().TotalPanel()->text(), QStringLiteral("5"));
    EXPECT_EQ(Window().ModePanel()->text(), QStringLiteral("入力モード"));
    EXPECT_EQ(Window().TotalMemo("売上")->text(), QStringLiteral("5000"));

    // As many panels as fit, each bound to its own record; the scroll bar reaches the rest.
    RecordGrid* grid = Window().DBCtrlGrid1();
    // One panel per 110 pixels of grid height, rounded down. For example, a 440-pixel grid gives 4
    // panels.
    EXPECT_EQ(grid->RowCount(), grid->height() / 110);
    const QStringList shown = GridNames();
    ASSERT_EQ(shown.size(), grid->RowCount());
    // No name appears twice, so no two panels are bound to the same record.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
    for (const QString& name : shown)
        EXPECT_TRUE(name.startsWith(QStringLiteral("顧客")));
    // With 5 records and, say, 4 rows, the scroll maximum is 1. At that value TopRecord is 2, so
    // the last panel shows record 5.
    EXPECT_EQ(grid->ScrollBar()->maximum(), 5 - grid->RowCount());
    grid->ScrollBar()->setValue(grid->ScrollBar()->maximum());
    EXPECT_EQ(grid->TopRecord(), 5 - grid->RowCount() + 1);
    Window().Action("Pr1")->trigger();  // re-renders: the grid stays where it was scrolled
    EXPECT_EQ(grid->TopRecord(), 5 - grid->RowCount() + 1);
    // The last panel is filled, so the scrolled grid reaches the final record.
    EXPECT_EQ(grid->Panel(grid->RowCount() - 1)->Memo("YomiDBMemo1")->text().isEmpty(), false);
    // 入力モード: the record's fields open, the sums never.
    EXPECT_TRUE(grid->Panel(0)->IsEditable("DBMemo6"));
    EXPECT_FALSE(grid->Panel(0)->IsEditable("DBMemo11"));
    EXPECT_EQ(grid->Panel(0)->Memo("DBMemo6")->text(), QStringLiteral("平成１５年０１月１０日"));

    // The closed month: nothing open, no insert, delete or 確定.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(Window().ModePanel()->text(), QStringLiteral("閲覧モード"));
    for (const char* name : {"DBMemo6", "DBMemo18", "DBComboBox1", "DBCheckBox1"})
        EXPECT_FALSE(grid->Panel(0)->IsEditable(name)) << name;
    EXPECT_FALSE(Window().TopControl("DBNavigator2")->isEnabled());
    EXPECT_FALSE(Window().TopControl("DBNavigator4")->isEnabled());
    EXPECT_FALSE(Window().KakuteiPanel()->isVisible());
    // December's two records are counted and shown.
    EXPECT_EQ(Window().TotalPanel()->text(), QStringLiteral("2"));
    EXPECT_EQ(GridNames().size(), 2);

    // Furigana off: 92-pixel panels, the reading row hidden.
    const int rows_with = grid->RowCount();
    Window().Action("Furigana1")->trigger();
    EXPECT_FALSE(Window().Action("Furigana1")->isChecked());
    EXPECT_FALSE(grid->Panel(0)->KanaPanel()->isVisible());
    // Panels become 92 pixels high, with at least one row. For example, 440 / 92 = 4, which is
    // never fewer than the 110-pixel count.
    EXPECT_EQ(grid->RowCount(), std::max(1, grid->height() / 92));
    EXPECT_GE(grid->RowCount(), rows_with);
}

// At the start size under the IPA fonts the sort and filter boxes show their
// items whole in the month view; the personal view's wider buttons leave them
// room for it from 720 pixels on. The top bar's controls stay apart and
// inside the window at every width.
TEST_F(WindowTest, TopBarBoxesShowTheirItemsAtTheStartSize) {
    AddMonth("平成１５年０１月", 1, 2);
    Window();
    Window().Timer1Timer();
    ASSERT_EQ(Window().width(), 672);
    auto* sort = Window().findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    auto* filter = Window().findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    ASSERT_NE(sort, nullptr);
    ASSERT_NE(filter, nullptr);
    // The top bar's controls, checked in this order. Each visible one is compared against all
    // visible ones before it.
    const char* bar[] = {"DBNavigator1", "FindBackSpeed", "KakuteiPanel",
                         "kojinPanel",   "SortPanel",     "FilterPanel",
                         "ModePanel",    "TotalPanel",    "Commant2Panel"};
    // When whole is true, each combo box must be at least as wide as its size hint. In every case,
    // each visible control must end inside the window's width and must not overlap any earlier
    // visible control.
    auto check = [&](const char* view, bool whole = true) {
        SCOPED_TRACE(view);
        if (whole) {
            EXPECT_GE(sort->width(), sort->sizeHint().width());
            EXPECT_GE(filter->width(), filter->sizeHint().width());
        }
        std::vector<QRect> shown;
        for (const char* name : bar) {
            QWidget* c = Window().TopControl(name);
            if (!c->isVisible()) continue;
            EXPECT_LE(c->geometry().right(), Window().width()) << name;
            for (const QRect& other : shown)
                EXPECT_FALSE(c->geometry().intersects(other)) << name;
            shown.push_back(c->geometry());
        }
    };
    check("month");
    Window().TabControl1()->setCurrentIndex(0);
    ASSERT_TRUE(Window().TopControl("kojinPanel")->isVisible());
    // At 672 pixels in the personal view only the placement checks apply.
    check("personal", false);
    for (int width : {720, 800, 1000}) {
        Window().resize(width, 493);
        // Lets the window's layout react to the resize before any geometry is read.
        QApplication::processEvents();
        check("personal, wider");
    }
}

// Without the furigana row 郵便番号 stands in front of 住所 instead of going
// out of sight with the reading; with it, it is back in the reading's row.
TEST_F(WindowTest, PostCodeStaysInSightWithoutTheFuriganaRow) {
    // A January totals row with no records, so the single record added below is the only one in
    // the grid.
    AddMonth("平成１５年０１月", 1, 0);
    ledger_.Append();
    ledger_.SetText(sj("売上日"), sj("平成１５年０１月１０日"));
    ledger_.SetText(sj("氏名"), sj("山田"));
    ledger_.SetText(sj("郵便番号"), "140-0015");
    ledger_.SetText(sj("住所"), sj("東京都品川区西大井"));
    ledger_.Post();
    Window();
    Window().Timer1Timer();
    RecordPanel* panel = Window().DBCtrlGrid1()->Panel(0);
    QLineEdit* post_code = panel->Memo("DBMemo26");
    QLineEdit* address = panel->Memo("DBMemo2");
    ASSERT_EQ(post_code->text(), QStringLiteral("140-0015"));
    EXPECT_TRUE(post_code->isVisible());
    // Kept so the geometry can be compared after the furigana row is shown again.
    const QRect in_kana_row = post_code->geometry();

    Window().Action("Furigana1")->trigger();
    ASSERT_FALSE(panel->KanaPanel()->isVisible());
    EXPECT_FALSE(panel->Memo("DBMemo25")->isVisible());
    EXPECT_TRUE(post_code->isVisible());
    EXPECT_EQ(post_code->text(), QStringLiteral("140-0015"));
    // Positions are mapped into panel coordinates because the post code field changes parent
    // between the two rows. With furigana shown it is a child of KanaPanel.
    const QPoint post_at = post_code->mapTo(panel, QPoint(0, 0));
    const QPoint address_at = address->mapTo(panel, QPoint(0, 0));
    EXPECT_EQ(post_at.y(), address_at.y());
    // Without furigana, the post code's right edge meets the address's left edge on the same line.
    EXPECT_EQ(post_at.x() + post_code->width(), address_at.x());
    EXPECT_GE(post_code->width(), post_code->fontMetrics().horizontalAdvance(post_code->text()));
    EXPECT_LE(address_at.x() + address->width(), panel->width());

    Window().Action("Furigana1")->trigger();
    EXPECT_TRUE(panel->KanaPanel()->isVisible());
    EXPECT_EQ(post_code->parentWidget(), panel->KanaPanel());
    EXPECT_EQ(post_code->geometry(), in_kana_row);
    EXPECT_TRUE(post_code->isVisible());
}

double Luminance(const QColor& color) {
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// The reading stands in grey, lighter than the name, but readable on any
// read-only colour the user chose (WCAG's 4.5 to 1 for small text).
TEST(RecordPanelLook, FuriganaIsGreyButReadableOnEveryReadOnlyColour) {
    RecordPanel panel(nullptr);
    panel.Arrange(672, true);
    const QColor backgrounds[] = {QColor(Qt::white),        QColor(0xC0, 0xC0, 0xC0),
                                  QColor(0x80, 0x80, 0x80), QColor(0x00, 0x00, 0x80),
                                  QColor(0xFF, 0xFF, 0x00), QColor(Qt::black)};
    // Each background is tried with the reading field both open and read-only.
    for (bool editable : {true, false}) {
        for (const QColor& background : backgrounds) {
            SCOPED_TRACE(background.name().toStdString() + (editable ? " open" : " read-only"));
            panel.SetColors(QColor(), background);
            ledgerwin::EditableGroups groups;
            groups.deposit_kana = editable;
            panel.SetEditable(groups);
            const QPalette p = panel.Memo("DBMemo25")->palette();
            const double text = Luminance(p.color(QPalette::Text));
            const double base = Luminance(p.color(QPalette::Base));
            // The WCAG contrast ratio. For example, white on black is (1.0 + 0.05) / (0.0 + 0.05)
            // = 21, and 4.5 is the minimum for small text.
            const double contrast = (std::max(text, base) + 0.05) / (std::min(text, base) + 0.05);
            EXPECT_GE(contrast, 4.5);
            // Still set off from the name on a light field: grey, not black.
            if (Luminance(background) > 0.5) {
                EXPECT_NE(p.color(QPalette::Text), QColor(Qt::black));
            }
        }
    }
}

TEST_F(WindowTest, BalanceFilterAndSortBoxes) {
    AddMonth("平成１４年１２月", 2, 0);
    AddMonth("平成１５年０１月", 1, 0);
    // January has balances 0, 1,200 and 0, and December has 300 and 0. 項番 runs 1 to 5 in this
    // order.
    struct {
        const char* date;
        const char* name;
        const char* kana;
        int balance;
    } records[] = {
        {"平成１５年０１月０１日", "済み一", "ｱ", 0},
        {"平成１５年０１月０２日", "残り", "ｳ", 1200},
        {"平成１５年０１月０３日", "済み二", "ｲ", 0},
        {"平成１４年１２月０１日", "前月残り", "ｱ", 300},
        {"平成１４年１２月０２日", "前月済み", "ｲ", 0},
    };
    int number = 0;
    for (const auto& r : records) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(r.date));
        ledger_.SetText(sj("氏名"), sj(r.name));
        ledger_.SetText(sj("ふりがな"), sj(r.kana));
        ledger_.SetInt(sj("残金合計"), r.balance);
        ledger_.SetInt(sj("項番"), ++number);
        ledger_.Post();
    }
    Window().resize(672, 800);  // room for every record of a month
    Window().Timer1Timer();
    ASSERT_GE(Window().DBCtrlGrid1()->RowCount(), 3);
    // The default order is newest date first: ０３日 (済み二), ０２日 (残り), ０１日 (済み一).
    EXPECT_EQ(GridNames(), (QStringList{"済み二", "残り", "済み一"}));

    Window().ComboBox1()->setCurrentText(QStringLiteral("ふりがな"));
    // Sorted ascending by reading: ｱ, ｲ, ｳ.
    EXPECT_EQ(GridNames(), (QStringList{"済み一", "済み二", "残り"}));

    Window().ComboBox2()->setCurrentText(QStringLiteral("残金のみ"));
    // 残金のみ keeps only records with a nonzero 残金合計, which here is 残り with 1,200. TotalPanel counts
    // the filtered records.
    EXPECT_EQ(GridNames(), (QStringList{"残り"}));
    EXPECT_EQ(Window().TotalPanel()->text(), QStringLiteral("1"));
    // Both hold across a tab change.
    Window().TabControl1()->setCurrentIndex(2);
    // December with the filter still on shows only 前月残り with its 300.
    EXPECT_EQ(GridNames(), (QStringList{"前月残り"}));
    EXPECT_EQ(Window().ComboBox2()->currentText(), QStringLiteral("残金のみ"));
    Window().ComboBox2()->setCurrentText(QStringLiteral("全て"));
    // Both December records, still sorted by reading: ｱ, then ｲ.
    EXPECT_EQ(GridNames(), (QStringList{"前月残り", "前月済み"}));
    EXPECT_EQ(Window().TotalPanel()->text(), QStringLiteral("2"));
}

TEST_F(WindowTest, EverySortChoiceReordersThePanelsAndHoldsAcrossTabChanges) {
    AddMonth("平成１４年１２月", 2, 1);
    AddMonth("平成１５年０１月", 1, 0);
    // Each order puts the three records another way.
    struct {
        const char* name;
        const char* date;
        const char* in_date;
        const char* out_date;
        const char* kana;
        int key;
    } records[] = {
        {"甲", "平成１５年０１月０２日", "平成１５年０１月０９日", "平成１５年０１月０５日", "ｳ",
         20030102},
        {"乙", "平成１５年０１月０３日", "平成１５年０１月０１日", "平成１５年０１月０７日", "ｱ",
         20030103},
        {"丙", "平成１５年０１月０１日", "平成１５年０１月０５日", "平成１５年０１月０９日", "ｲ",
         20030101},
    };
    for (const auto& r : records) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj(r.date));
        ledger_.SetText(sj("入庫日"), sj(r.in_date));
        ledger_.SetText(sj("出庫日"), sj(r.out_date));
        ledger_.SetText(sj("氏名"), sj(r.name));
        ledger_.SetText(sj("ふりがな"), sj(r.kana));
        ledger_.SetInt(sj("項番"), r.key);
        ledger_.Post();
    }
    Window().resize(672, 800);
    Window().Timer1Timer();
    ASSERT_GE(Window().DBCtrlGrid1()->RowCount(), 3);
    struct {
        const char* item;
        QStringList names;
    } choices[] = {
        {"入庫日", {"甲", "丙", "乙"}},
        {"出庫日", {"丙", "乙", "甲"}},
        {"ふりがな", {"乙", "丙", "甲"}},
        {"売上日", {"乙", "甲", "丙"}},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.item);
        Window().ComboBox1()->setCurrentText(QString::fromUtf8(c.item));
        EXPECT_EQ(GridNames(), c.names);
        // Switches to December and back, to check the choice survives a tab change.
        Window().TabControl1()->setCurrentIndex(2);
        Window().TabControl1()->setCurrentIndex(1);
        EXPECT_EQ(GridNames(), c.names);
        EXPECT_EQ(Window().ComboBox1()->currentText(), QString::fromUtf8(c.item));
        // December's own record is not counted, so the count stays at 3.
        EXPECT_EQ(Window().TotalPanel()->text(), QStringLiteral("3"));
    }
}

TEST_F(WindowTest, PersonalTabShowsTheCustomersTotals) {
    AddMonth("平成１４年１２月", 2, 2);
    AddMonth("平成１５年０１月", 1, 3);
    Window().Timer1Timer();
    // 顧客3, the last of the month: a customer of this month only.
    ledger_.Last();
    const QString name = ToQ(ledger_.Text(sj("氏名")));
    ASSERT_EQ(name, QStringLiteral("顧客3"));
    EXPECT_TRUE(Window().TotalPanel1()->isVisible());
    EXPECT_FALSE(Window().OTotalPanel()->isVisible());
    EXPECT_TRUE(Window().KakuteiPanel()->isVisible());
    EXPECT_TRUE(Window().TopControl("DBNavigator4")->isEnabled());

    Window().TabControl1()->setCurrentIndex(0);
    EXPECT_EQ(GridNames(), (QStringList{name}));
    EXPECT_FALSE(Window().TotalPanel1()->isVisible());
    EXPECT_TRUE(Window().OTotalPanel()->isVisible());
    EXPECT_TRUE(Window().OTotalLabel()->isVisible());
    EXPECT_EQ(Window().OTotalLabel()->text(), QStringLiteral("（平成１５年０１月分）"));
    EXPECT_EQ(Window().TotalLabel()->text(), QStringLiteral("残　金"));
    // 顧客3's 1,000 in sales.
    EXPECT_EQ(Window().OTotalMemo(5)->text(), QStringLiteral("\\1,000"));  // 売上
    EXPECT_EQ(Window().OTotalMemo(1)->text(), QStringLiteral("\\0"));
    // The personal line stands where the month line stood.
    EXPECT_EQ(Window().OTotalMemo(5)->geometry(), Window().TotalMemo("売上")->geometry());
    EXPECT_EQ(Window().ModePanel()->text(), QStringLiteral("閲覧モード"));
    EXPECT_TRUE(Window().KojinPanel()->isVisible());
    EXPECT_FALSE(Window().KakuteiPanel()->isVisible());
    EXPECT_FALSE(Window().TopControl("DBNavigator2")->isEnabled());
    EXPECT_FALSE(Window().TopControl("DBNavigator4")->isEnabled());
    RecordPanel* panel = Window().DBCtrlGrid1()->Panel(0);
    // In the personal view the check box stays open while the date and name fields are closed.
    EXPECT_TRUE(panel->IsEditable("DBCheckBox1"));
    EXPECT_FALSE(panel->IsEditable("DBMemo18"));
    EXPECT_FALSE(panel->IsEditable("YomiDBMemo1"));

    // Back to the month: its own totals line.
    Window().TabControl1()->setCurrentIndex(1);
    EXPECT_TRUE(Window().TotalPanel1()->isVisible());
    EXPECT_FALSE(Window().OTotalPanel()->isVisible());
    EXPECT_FALSE(Window().OTotalLabel()->isVisible());
    EXPECT_EQ(Window().TotalLabel()->text(), QStringLiteral("合　計"));
    EXPECT_FALSE(Window().KojinPanel()->isVisible());
    // The month view opens the record's fields again on the same panel.
    EXPECT_TRUE(panel->IsEditable("DBMemo18"));
}

TEST_F(WindowTest, ResizeRules) {
    AddMonth("平成１５年０１月", 1, 1);
    Window().Timer1Timer();
    // A width below 672 is not accepted, and the window stays at 672.
    Window().resize(600, 493);
    QApplication::processEvents();
    EXPECT_EQ(Window().width(), 672);
    // The rule gives 50; the box is widened to show its items whole.
    EXPECT_GT(Window().SortPanel()->width(), 50);
    EXPECT_EQ(Window().LeftPanel()->x(), 0);
    EXPECT_EQ(Window().LeftPanel()->width(), 480);
    Window().resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(Window().SortPanel()->width(), 120);
    EXPECT_EQ(Window().FilterPanel()->width(), 120);
    // At 1000 pixels the block moves right to x = 178. TotalPanel1 then takes what is left after
    // it and 137 more pixels: 1000 − 178 − 137 = 685.
    EXPECT_EQ(Window().LeftPanel()->x(), 178);
    EXPECT_EQ(Window().LeftPanel()->width(), 630);
    EXPECT_EQ(Window().TotalPanel1()->width(), 1000 - 178 - 137);
    // Every record panel's block stands under the titles' block.
    RecordGrid* grid = Window().DBCtrlGrid1();
    // Each panel's block starts at the same x as the window's title block.
    EXPECT_EQ(grid->Panel(0)->LeftPanel1()->x(), 178);
    for (int n = 1; n <= 27; ++n)
        EXPECT_TRUE(Window().Title(n)->isVisibleTo(&Window())) << n;
    // Titles stand over their fields, on screen.
    struct Pair {
        int title;
        const char* control;
    } pairs[] = {{1, "YomiDBMemo1"},  {3, "DBMemo2"},   {7, "DBMemo6"},   {11, "DBMemo16"},
                 {12, "DBComboBox1"}, {22, "DBMemo20"}, {24, "DBMemo21"}, {27, "DBMemo24"}};
    for (const Pair& p : pairs) {
        QWidget* title = Window().Title(p.title);
        QWidget* field = grid->Panel(0)->Control(p.control);
        // Both positions are mapped into window coordinates because titles and fields have
        // different parents.
        EXPECT_EQ(title->mapTo(&Window(), QPoint(0, 0)).x(),
                  field->mapTo(&Window(), QPoint(0, 0)).x())
            << p.control;
        EXPECT_EQ(title->width(), field->width()) << p.control;
    }
}

TEST_F(WindowTest, LockedUntilThePasswordIsGiven) {
    // An RcPass.INI holding "pw" locks the window. Until the password is given, the tabs are
    // hidden, Backup1 and Var1 are disabled, and the grid is empty.
    std::ofstream(Workspace::StartDir() / "RcPass.INI") << "pw\r\n";
    AddMonth("平成１５年０１月", 1, 3);
    Window();
    EXPECT_FALSE(Window().TabControl1()->isVisibleTo(&Window()));
    EXPECT_FALSE(Window().Action("Backup1")->isEnabled());
    EXPECT_FALSE(Window().Action("Var1")->isEnabled());
    EXPECT_TRUE(GridNames().isEmpty());
    // Scripts "pw" as the answer to the password prompt raised during the start-up.
    questions_.ThenText("pw");
    Window().Timer1Timer();
    EXPECT_TRUE(Window().TabControl1()->isVisibleTo(&Window()));
    EXPECT_TRUE(Window().Action("Var1")->isEnabled());
    // Only as many names as there are panels: at most 3.
    EXPECT_EQ(GridNames().size(), std::min(3, Window().DBCtrlGrid1()->RowCount()));
}

TEST_F(WindowTest, WrongPasswordClosesTheWindow) {
    std::ofstream(Workspace::StartDir() / "RcPass.INI") << "pw\r\n";
    AddMonth("平成１５年０１月", 1, 3);
    // Three wrong guesses, each followed by an OK on a message. They show that the match is
    // case-sensitive and that a trailing space counts.
    for (const char* guess : {"nope", "PW", "pw "})
        questions_.ThenText(guess).Then(Answer::Ok);
    Window();
    Window().Timer1Timer();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(GridNames().isEmpty());
    // After the window closes, the last caps-lock request is off.
    EXPECT_FALSE(Caps());
}

TEST_F(WindowTest, EnterMovesToTheNextControl) {
    AddMonth("平成１５年０１月", 1, 2);
    Window().Timer1Timer();
    // Activated so that setFocus actually gives focus and focusWidget reports it.
    Window().activateWindow();
    QLineEdit* name = Window().DBCtrlGrid1()->Panel(0)->Memo("YomiDBMemo1");
    name->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), name);
    // Return is sent straight to the name field. Focus moves on to DBMemo1 on the same panel.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(name, &enter);
    EXPECT_NE(QApplication::focusWidget(), name);
    EXPECT_EQ(QApplication::focusWidget(), Window().DBCtrlGrid1()->Panel(0)->Memo("DBMemo1"));
}

TEST_F(WindowTest, MenuTable) {
    // The start-up is not run, so the menu table is already in place at creation.
    Window();
    struct Entry {
        const char* name;
        const char* text;
        QKeySequence shortcut;
    } entries[] = {
        {"Backup1", "ﾊﾞｯｸｱｯﾌﾟ(&B)", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"Restore1", "ﾘｽﾄｱ(&R)", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"ListPrint1", "一覧印刷(&P)", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"Kakutei1", "確定設定", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Find1", "検索(&F)", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"FindNext1", "次を検索(&S)", QKeySequence(Qt::Key_F3)},
        {"FindBack1", "前を検索(&B)", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"Var1", "ﾊﾞｰｼﾞｮﾝ情報（&A)", {}},
        {"Contents1", "目次(&C)", {}},
        {"Exit1", "終了(&X)", {}},
        {"StatementPrint1", "請求明細書印刷", {}},
        {"Issued1", "発行済み請求書", {}},
        {"InvoiceSet1", "インボイス設定", {}},
        {"JournalExport1", "会計ソフトへの書き出し", {}},
    };
    for (const Entry& e : entries) {
        QAction* a = Window().Action(e.name);
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.text));
        EXPECT_EQ(a->shortcut(), e.shortcut) << e.name;
    }
    // The ten Print actions are all hidden.
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(Window().Action(("Print" + std::to_string(i)).c_str())->isVisible());
    EXPECT_FALSE(Window().Action("RepairWrite1")->isVisible());
    EXPECT_FALSE(Window().Action("ImportSet1")->isVisible());
    EXPECT_FALSE(Window().Action("WriteSet1")->isVisible());
    EXPECT_TRUE(Window().Action("DispItem1")->isChecked());
    EXPECT_TRUE(Window().Action("Settle0")->isChecked());
    EXPECT_FALSE(Window().Action("Settle20")->isChecked());
    EXPECT_FALSE(Window().Action("Pr1")->isChecked());
    const QList<QAction*> menus = Window().menuBar()->actions();
    // Exactly five top-level menus. Only the first, fourth and fifth have their text checked.
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    EXPECT_EQ(menus[3]->text(), QStringLiteral("集計(&R)"));
    EXPECT_EQ(menus[4]->text(), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
}

TEST_F(WindowTest, CloseQuestionCancelKeepsTheWindowOpen) {
    AddMonth("平成１５年０１月", 1, 1);
    Window().Timer1Timer();
    // An unposted edit made directly on the table, so closing asks a question first.
    ledger_.Edit();
    ledger_.SetText(sj("氏名"), sj("変更"));
    // Cancel keeps the window open after exactly one question, and caps lock is requested off.
    questions_.Then(Answer::Cancel);
    EXPECT_FALSE(Window().close());
    EXPECT_EQ(questions_.AskedList().size(), 1u);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(Caps());
    // Receive.INI is present in the start directory even though the close was cancelled.
    EXPECT_TRUE(std::filesystem::exists(Workspace::StartDir() / "Receive.INI"));
    // No lets the close go through, and the frame width is stored under CarData Width.
    questions_.Then(Answer::No);
    EXPECT_TRUE(Window().close());
    // The placement is kept for the next start.
    EXPECT_EQ(user_settings_.ReadInt(QStringLiteral("Ravelto"), QStringLiteral("CarData Width")),
              std::optional<int32_t>(Window().frameGeometry().width()));
}

}  // namespace
}  // namespace ravelto::ui
