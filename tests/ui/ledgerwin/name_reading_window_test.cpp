// Names composed through the input method in the ledger window's name field:
// each committed conversion adds its reading to ふりがな.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/store/ledger_tables.h"
#include "core/text/cp932.h"
#include "support/ledger_window_test.h"
#include "ui/components/yomi_db_memo.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/ledgerwin/record_grid.h"

namespace ravelto::ui {
namespace {

// The month label used for the fixture's totals row; AddRecord's records are dated within this
// same month.
const char* const kDec = "平成１４年１２月";

// Converts a UTF-8 literal to QString, so input-method strings and expected widget text can be
// written directly in the source.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class NameReadingWindowTest : public testing::LedgerWindowTest {
  protected:
    // Gives kDec a totals row and sets its 書込モード to 1. In the other window tests that value makes
    // a month show 入力モード.
    NameReadingWindowTest() : LedgerWindowTest({2002, 12, 10}) {
        totals_.AppendRecord({sj(kDec)});
        // The lookup is checked so that, if no row for kDec is found, the test fails visibly.
        // Otherwise Edit and SetInt would silently act on whatever record is current.
        EXPECT_TRUE(totals_.Locate(sj("売上日"), {sj(kDec)}, false));
        totals_.Edit();
        totals_.SetInt(sj("書込モード"), 1);
        totals_.Post();
    }
    void AddRecord(const char* name, const char* furigana) {
        ledger_.Append();
        ledger_.SetText(sj("売上日"), sj("平成１４年１２月０１日"));
        ledger_.SetText(sj("氏名"), sj(name));
        ledger_.SetText(sj("ふりがな"), sj(furigana));
        ledger_.Post();
    }
    // Always reads from panel 0 of the started window's grid, so every helper acts on the record
    // shown at the top.
    QLineEdit* Memo(const char* name) {
        return StartedWindow().DBCtrlGrid1()->Panel(0)->Memo(name);
    }
    // A word typed and converted as mozc reports it, then committed.
    void Compose(std::initializer_list<const char*> preedits, const char* text) {
        // Each event goes to the name field, YomiDBMemo1, because the window fills ふりがな from
        // conversions made there.
        QLineEdit* edit = Memo("YomiDBMemo1");
        if (!edit->hasFocus()) {
            // Focus is set only when missing. A second Compose therefore continues from wherever
            // the previous commit left the caret, and end(false) puts the caret at the end without
            // selecting anything.
            edit->setFocus(Qt::MouseFocusReason);
            edit->end(false);
        }
        // An assertion inside a void helper only returns from the helper, so a missing focus stops
        // the typing here and the test's later checks then fail.
        ASSERT_TRUE(edit->hasFocus());
        // Each event carries only a preedit string, which replaces the previous preedit as an
        // input method does while typing. Text is inserted into the field only by the final event,
        // which carries a commit string.
        for (const char* p : preedits) {
            QInputMethodEvent event(U(p), {});
            QApplication::sendEvent(edit, &event);
        }
        QInputMethodEvent commit;
        commit.setCommitString(U(text));
        QApplication::sendEvent(edit, &commit);
    }
};

TEST_F(NameReadingWindowTest, ConversionsInTheNameFieldFillFurigana) {
    // One empty record means panel 0 is bound to an existing row. The first commit therefore puts
    // the table into Edit, whereas the empty month in the second test gets Insert.
    AddRecord("", "");
    StartedWindow();
    EXPECT_NE(qobject_cast<TYomiDBMemo*>(Memo("YomiDBMemo1")), nullptr);

    Compose({"ｙ", "や", "やま", "やまｄ", "やまだ", "山田"}, "山田");
    EXPECT_EQ(ledger_.GetState(), store::State::Edit);
    EXPECT_EQ(ledger_.Text(sj("ふりがな")), sj("やまだ"));
    EXPECT_EQ(ledger_.Text(sj("氏名")), sj("山田"));
    EXPECT_EQ(Memo("DBMemo25")->text(), U("やまだ"));
    Compose({"た", "たろ", "たろう", "太郎"}, "太郎");
    EXPECT_EQ(Memo("DBMemo25")->text(), U("やまだたろう"));
    EXPECT_EQ(Memo("YomiDBMemo1")->text(), U("山田太郎"));

    // Text typed into ふりがな and not yet committed is kept before the reading.
    QLineEdit* kana = Memo("DBMemo25");
    kana->setFocus(Qt::MouseFocusReason);
    kana->end(false);
    // The middle dot arrives as a plain key press, not through the input method. It is field text
    // ahead of the next reading, which is appended after it.
    QKeyEvent dot(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, U("・"));
    QApplication::sendEvent(kana, &dot);
    Compose({"さま"}, "様");
    EXPECT_EQ(Memo("DBMemo25")->text(), U("やまだたろう・さま"));

    // Clicking 登録 posts the record. A second Database opened on the same directory then shows what
    // was actually written to disk.
    StartedWindow().findChild<QToolButton*>(U("DBNavigator1_登録"))->click();
    EXPECT_EQ(ledger_.GetState(), store::State::Browse);
    store::Database other(testing::Workspace::DataDir());
    store::Table& stored = other.Open(ledger::ReceiveTable());
    stored.First();
    EXPECT_EQ(Cp932ToUtf8(stored.Text(sj("ふりがな"))), "やまだたろう・さま");
    EXPECT_EQ(Cp932ToUtf8(stored.Text(sj("氏名"))), "山田太郎様");
    EXPECT_TRUE(questions_.Messages().empty());
}

// With no record in the month, the first conversion has to start a new record, so the table enters
// Insert rather than Edit.
TEST_F(NameReadingWindowTest, AnEmptyMonthBeginsItsRecordWithTheReading) {
    StartedWindow();
    ASSERT_EQ(ledger_.RecordCount(), 0);
    Compose({"さ", "さと", "さとう", "佐藤"}, "佐藤");
    EXPECT_EQ(ledger_.GetState(), store::State::Insert);
    EXPECT_EQ(ledger_.Text(sj("ふりがな")), sj("さとう"));
    EXPECT_EQ(ledger_.Text(sj("氏名")), sj("佐藤"));
    EXPECT_EQ(Memo("DBMemo25")->text(), U("さとう"));
    EXPECT_EQ(Memo("YomiDBMemo1")->text(), U("佐藤"));
}

}  // namespace
}  // namespace ravelto::ui
