// The furigana memo on a real widget, offscreen: the composition as the input
// method sends it (mozc: ｙ → や → やま → やまだ → 山田 → commit) gives the
// reading of each commit as half-width katakana.

#include "ui/components/yomi_db_memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "core/text/cp932.h"
#include "platform/caps_lock.h"
#include "platform/ime_reading.h"
#include "ui/qtext.h"

namespace ravelto::ui {
namespace {

// Converts a UTF-8 literal to a QString, so the Japanese test text in this file reaches Qt intact.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A data-bound memo over a line edit: its text is what it shows.
class LineTarget : public ledgerwin::YomiTarget {
  public:
    // The line edit is parented to the given widget, so Qt deletes it along with the form;
    // LineTarget holds only the pointer and never deletes it.
    explicit LineTarget(QWidget* parent) : edit(new QLineEdit(parent)) {}
    bool HasDataSource() const override { return true; }
    std::string DataField() const override { return "kana"; }
    bool Enabled() const override { return edit->isEnabled(); }
    bool ReadOnly() const override { return edit->isReadOnly(); }
    // Shown() decodes this value with Cp932ToUtf8, so the test treats the text crossing this
    // interface as CP932 bytes rather than UTF-8.
    std::string DisplayedText() const override { return FromQ(edit->text()); }
    void SetDisplayedText(const std::string& text) override { edit->setText(ToQ(text)); }
    // The field value is kept apart from the edit's text. The focus test shows that it changes
    // only when the name memo loses focus, while the edit shows each reading at once.
    std::string FieldText() const override { return field; }
    void SetFieldText(const std::string& text) override { field = text; }
    QLineEdit* edit;
    std::string field;
};

// One step of a composition: the preedit shown and the text committed.
struct Step {
    const char* preedit;
    // An empty commit means the step only updates the preedit. Send checks the first byte to
    // decide whether to set a commit string.
    const char* commit = "";
};

// The event carries the preedit with no attributes, and a commit string only when the step has
// one. sendEvent delivers it synchronously, so the memo has handled the step before Send returns.
void Send(QWidget* w, const Step& step) {
    QInputMethodEvent event(U(step.preedit), {});
    if (*step.commit != '\0') event.setCommitString(U(step.commit));
    QApplication::sendEvent(w, &event);
}

class YomiDBMemoTest : public ::testing::Test {
  protected:
    // The form is declared before the other members and so is built first; the memo, the target's
    // edit and the other line edit all take it as their parent.
    YomiDBMemoTest() : name(new TYomiDBMemo(&form)), kana(&form), other(new QLineEdit(&form)) {
        // Readings taken from the name memo's compositions go to the kana target from here on.
        name->Memo().SetYomiOut(&kana);
        name->move(0, 0);
        kana.edit->move(0, 30);
        other->move(0, 60);
        // The window must be active for setFocus to produce the focus-in and focus-out events that
        // the storing and kana-lock tests depend on, so the fixture waits for activation.
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // The name memo starts with the focus, so the first move to `other` counts as leaving it.
        name->setFocus(Qt::MouseFocusReason);
    }
    void Compose(std::initializer_list<Step> steps) {
        for (const Step& s : steps)
            Send(name, s);
    }
    // The kana edit is decoded from CP932 so it can be compared with the UTF-8 literals in the
    // tests.
    std::string Shown() { return Cp932ToUtf8(kana.DisplayedText()); }

    QWidget form;
    TYomiDBMemo* name;
    LineTarget kana;
    QLineEdit* other;
};

TEST_F(YomiDBMemoTest, TheReadingOfEachCommitIsTheLastKanaComposedBeforeIt) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* reading;  // appended to the memo that receives readings
        const char* text;     // what the name memo holds
    } cases[] = {
        {"converted",
         {{"ｙ"}, {"や"}, {"やｍ"}, {"やま"}, {"やまｄ"}, {"やまだ"}, {"山田"}, {"", "山田"}},
         "ﾔﾏﾀﾞ",
         "山田"},
        {"BackSpace shortens",
         {{"や"}, {"やま"}, {"やまだ"}, {"やま"}, {"山"}, {"", "山"}},
         "ﾔﾏ",
         "山"},
        {"F7 to katakana",
         {{"が"}, {"がっ"}, {"がっこう"}, {"ガッコウ"}, {"", "ガッコウ"}},
         "ｶﾞｯｺｳ",
         "ガッコウ"},
        {"kana committed unconverted", {{"さとう"}, {"", "さとう"}}, "ｻﾄｳ", "さとう"},
        {"hidden before the commit", {{"さとう"}, {"佐藤"}, {""}, {"", "佐藤"}}, "ｻﾄｳ", "佐藤"},
        {"no kana composed", {{"", "山田"}}, "", "山田"},
        {"romaji only", {{"ａｂｃ"}, {"", "ａｂｃ"}}, "", "ａｂｃ"},
        {"kana without half-width forms",
         {{"ゐゑヵヶゎ"}, {"", "ゐゑヵヶゎ"}},
         "ｲｴｶｹﾜ",
         "ゐゑヵヶゎ"},
    };
    // Both widgets are cleared for each case, so the reading shown is only what that case
    // appended. For example, in "BackSpace shortens" the last kana preedit before 山 is やま, so the
    // reading is ﾔﾏ and not ﾔﾏﾀﾞ.
    for (const auto& c : cases) {
        name->clear();
        kana.edit->clear();
        for (const Step& s : c.steps)
            Send(name, s);
        // In "hidden before the commit", the empty preedit between 佐藤 and the commit does not wipe
        // out ｻﾄｳ. In "romaji only", full-width letters give no reading at all.
        EXPECT_EQ(Shown(), c.reading) << c.what;
        EXPECT_EQ(name->text(), U(c.text)) << c.what;
    }
}

TEST_F(YomiDBMemoTest, TheHandlerSeesTheReadingBeforeTheTextGoesIn) {
    std::vector<std::string> seen;
    // The handler records the reading together with the name memo's text at the moment it is
    // called. The part after "/" shows whether the committed text has been inserted yet.
    name->Memo().OnYomiOut = [&](ledgerwin::YomiDBMemo&, std::string& yomi) {
        seen.push_back(Cp932ToUtf8(yomi) + "/" + name->text().toStdString());
    };
    // The next word begun at once: the commit comes with its composition.
    Compose({{"やまだ"}, {"山田"}, {"ｓ", "山田"}, {"さ"}, {"さとう"}, {"佐藤"}, {"", "佐藤"}});
    // The first reading arrives while the memo is still empty. The second arrives after 山田 is in,
    // because the step that sent 山田 as its commit also began the preedit ｓ of the next word.
    EXPECT_EQ(seen, (std::vector<std::string>{"ﾔﾏﾀﾞ/", "ｻﾄｳ/山田"}));
    EXPECT_EQ(name->text(), U("山田佐藤"));
    // The readings are appended to the kana target one after another rather than replacing each
    // other.
    EXPECT_EQ(Shown(), "ﾔﾏﾀﾞｻﾄｳ");
}

TEST_F(YomiDBMemoTest, EscTakesBackUnstoredReadingsAndLeavingStoresThem) {
    Compose({{"やまだ"}, {"山田"}, {"", "山田"}});
    // Escape right after the commit removes the reading that has not yet been stored in the field.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(Shown(), "");

    Compose({{"たろう"}, {"太郎"}, {"", "太郎"}});
    EXPECT_EQ(Shown(), "ﾀﾛｳ");
    // Moving the focus away from the memo is what copies the shown reading into the field.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Cp932ToUtf8(kana.field), "ﾀﾛｳ");

    // Leaving unchanged stores nothing; a read-only target takes nothing.
    kana.edit->setText(U("x"));
    name->setFocus(Qt::MouseFocusReason);
    other->setFocus(Qt::TabFocusReason);
    // The field keeps ﾀﾛｳ even though the edit now shows "x", so a visit with no composition does
    // not overwrite it.
    EXPECT_EQ(Cp932ToUtf8(kana.field), "ﾀﾛｳ");
    kana.edit->setReadOnly(true);
    name->setFocus(Qt::MouseFocusReason);
    Compose({{"じろう"}, {"", "次郎"}});
    // The edit still shows only "x", so the reading じろう was not appended to the read-only target.
    EXPECT_EQ(Shown(), "x");
}

TEST_F(YomiDBMemoTest, KanaToggleOnWhileTheMemoHasTheFocus) {
    // The lock records every on/off request, so the test can check their exact order.
    platform::KanaLock lock;
    name->SetKanaLock(&lock);
    other->setFocus(Qt::TabFocusReason);
    name->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    // Leaving the memo asks for false and entering it asks for true. This gives false (to other),
    // true (back to name), false (to other again).
    EXPECT_EQ(lock.Requests(), (std::vector<bool>{false, true, false}));
    name->Memo().VKkana = false;
    name->setFocus(Qt::TabFocusReason);
    // With VKkana off, focusing the memo adds no request, and the count stays at 3.
    EXPECT_EQ(lock.Requests().size(), 3u);
    // The memo is detached from the local lock before the lock is destroyed, because the memo
    // lives on in the fixture after this test body ends.
    name->SetKanaLock(nullptr);
}

// An empty expected output means the input must be rejected as a reading. Mixed kana and letters,
// kanji, a full-width letter and the empty string are all rejected.
TEST(ImeReading, ReadingsAsHalfWidthKatakana) {
    struct Case {
        const char* in;
        const char* out;  // empty: no reading
    } cases[] = {
        {"がっこう", "ｶﾞｯｺｳ"},
        {"パン", "ﾊﾟﾝ"},
        {"ヴァイオリン", "ｳﾞｧｲｵﾘﾝ"},
        {"ゔ", "ｳﾞ"},
        {"ゐゑヵヶヮ", "ｲｴｶｹﾜ"},
        {"ヷヺ", "ﾜﾞｦﾞ"},
        {"こーひー", "ｺｰﾋｰ"},
        {"だい２", "ﾀﾞｲ2"},
        {"ｻﾄｳ", "ｻﾄｳ"},
        {"ぽ、。・", "ﾎﾟ､｡･"},
        {"やまd", ""},
        {"山田", ""},
        {"ａ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString in = U(c.in);
        // Rejected inputs are checked only with IsKanaReading and are never passed to the
        // conversion.
        if (*c.out == '\0') {
            EXPECT_FALSE(platform::IsKanaReading(in)) << c.in;
            continue;
        }
        // ASSERT stops the case here if the input is not accepted, so the conversion is only
        // compared on inputs taken as readings. The table shows that full-width digits become
        // ASCII, half-width katakana pass through unchanged, and ゐ, ゑ, ヵ, ヶ, ヮ map to ｲ, ｴ, ｶ, ｹ,
        // ﾜ.
        ASSERT_TRUE(platform::IsKanaReading(in)) << c.in;
        EXPECT_EQ(Cp932ToUtf8(platform::ToHalfWidthKatakana(in)), c.out) << c.in;
    }
}

}  // namespace
}  // namespace ravelto::ui
