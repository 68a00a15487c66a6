/*
 * Drives the settings dialogs and the QtQuestions prompts the way a user would, with synthetic key
 * presses, button clicks and callbacks queued to answer each modal window once its own event loop
 * runs. Each test either builds a dialog directly or reaches it through QtQuestions and the
 * ledgerwin helpers. It then checks captions, defaults, the CP932 values handed back, and what the
 * helpers write under the current directory. Modal windows are answered once through WhenModal or
 * in sequence through ModalSteps, and every such callback is queued before the blocking call that
 * opens the window. Several tests rely on byte-exact results: text the user left untouched must
 * come back with the Shift-JIS bytes it was given.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "core/ledgerwin/settings_dialogs.h"
#include "core/settings/startup_settings.h"
#include "core/text/cp932.h"
#include "ui/components/color_dlg.h"
#include "ui/components/list_edit_form.h"
#include "ui/components/pass_dlg.h"
#include "ui/components/user_set_form.h"
#include "ui/components/version_dlg.h"
#include "ui/qt_questions.h"
#include "ui/qtext.h"

namespace ravelto::ui {
namespace {

// Types text into the focused widget as key presses.
void Type(QWidget* widget, const QString& text) {
    // Focus comes first so the widget takes the events as the focused one; sendEvent delivers them
    // synchronously, so no event loop has to run.
    widget->setFocus();
    for (QChar c : text) {
        // Only a newline gets a real key code, so it acts as Return (a new line in a plain-text
        // edit). Every other character goes out with key 0 and travels only in the event text,
        // which lets kana and kanji reach the widget without an input method.
        int key = c == QLatin1Char('\n') ? Qt::Key_Return : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        // Each press is paired with a release, as a real keystroke would be.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs `act` on the next modal dialog once it is shown (the dialog's own
// event loop is running by then).
void WhenModal(std::function<void(QWidget*)> act) {
    // A zero-delay single shot runs only when an event loop processes it. The first loop to do so
    // is the exec() of the dialog being opened, so the modal widget exists by then. For the same
    // reason the callback must be queued before the call that opens the dialog.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        // ASSERT_NE returns only from this lambda, so act is skipped when no modal window is up.
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

// Returns the first push button under parent whose text, with & markers removed, starts with
// prefix, or nullptr when none does. For example, "はい(&Y)" becomes "はい(Y)" and matches "はい".
QPushButton* ButtonWithText(QWidget* parent, const QString& prefix) {
    for (auto* button : parent->findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')).startsWith(prefix)) return button;
    return nullptr;
}

// Checks the captions, the label spacing, that SetValues fills the edits, that typed text comes
// back as CP932 on OK, and that Cancel rejects.
TEST(UserSetFormUi, SevenLabelledFieldsInFileOrderOkAndCancel) {
    TUserSetForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("自社情報"));
    EXPECT_EQ(form.OKBtn->text(), QStringLiteral("OK"));
    // As the default button, OK is what Enter triggers.
    EXPECT_TRUE(form.OKBtn->isDefault());
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // The full-width and half-width spaces are part of the expected captions, so changing label
    // spacing breaks these checks.
    EXPECT_EQ(form.Labels[0]->text(), QStringLiteral("自　住　所　："));
    EXPECT_EQ(form.Labels[4]->text(), QStringLiteral("追　  加   １："));
    CompanyInfo info;
    // The name is assigned through the accessor, which the test relies on to set the field in
    // info.
    info.CompanyName() = sj("山田自動車");
    form.SetValues(info);
    // The form is shown so that isVisible below can be true; an unshown widget never reports
    // visible.
    form.show();
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("山田自動車"));
    // Every field visible inside the dialog.
    for (QLineEdit* edit : form.Edits())
        EXPECT_TRUE(edit->isVisible());

    // The edit is cleared first because Type inserts at the cursor rather than replacing the text.
    form.Edit2->clear();
    Type(form.Edit2, QStringLiteral("山田モータース"));
    Type(form.Edit4, QStringLiteral("03-1234-5678"));
    // click() runs accept without an exec loop; accept sets result() and hides the form.
    form.OKBtn->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Values().CompanyName(), sj("山田モータース"));
    // The telephone is compared with a plain string because ASCII text has the same bytes in
    // CP932.
    EXPECT_EQ(form.Values().Telephone(), "03-1234-5678");

    // The form is shown again because OK hid it; Cancel then sets the result to Rejected.
    form.show();
    form.CancelBtn->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// "Café" holds a character outside Shift-JIS. OK shows a message naming Shift-JIS and keeps the
// form open, and once the text is katakana OK closes it.
TEST(UserSetFormUi, TextShiftJisCannotHoldIsRefusedWithAMessage) {
    TUserSetForm form;
    form.show();
    form.Edit3->setText(QStringLiteral("Café"));
    QString shown;
    // The message box opened by OK runs its own loop, which fires this callback; the callback
    // records the text and dismisses the box so that click() can return.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    form.OKBtn->click();
    // The form staying visible shows that OK refused to accept.
    EXPECT_TRUE(form.isVisible());  // still open
    EXPECT_TRUE(shown.contains(QStringLiteral("Shift-JIS"))) << shown.toStdString();
    form.Edit3->setText(QStringLiteral("カフェ"));
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
}

// Some Shift-JIS codes have a twin (≒ as 0x8790 and 0x81E0, NEC's and IBM's
// copies of the extra kanji): text the user did not touch keeps the very
// bytes it came with, so OK never rewrites a setting nobody changed.
const std::string kTwinCodes = "\x87\x90" + sj("山") + "\xED\x40";

// Address is left as set and must keep its exact bytes. CompanyName is edited, so it goes through
// the full text conversion and then gains 店.
TEST(UserSetFormUi, UntouchedFieldsKeepTheirBytes) {
    // Guard: if the round trip kept the bytes unchanged, the checks below would prove nothing.
    ASSERT_NE(FromQ(ToQ(kTwinCodes)), kTwinCodes);  // the round trip alone changes them
    TUserSetForm form;
    CompanyInfo info;
    info.Address() = kTwinCodes;
    info.CompanyName() = kTwinCodes;
    form.SetValues(info);
    // Appending to Edit2, the company name field, marks that field as touched.
    form.Edit2->setText(form.Edit2->text() + QStringLiteral("店"));
    CompanyInfo values = form.Values();
    EXPECT_EQ(values.Address(), kTwinCodes);
    // The edited field equals the round-tripped bytes followed by 店, not the original twin codes.
    EXPECT_EQ(values.CompanyName(), FromQ(ToQ(kTwinCodes)) + sj("店"));
}

// A colour name that is never edited returns from Values() exactly as set.
TEST(ColorDlgUi, UntouchedNamesKeepTheirBytes) {
    TColorDlg dialog;
    TitleColors colors;
    colors.Borders = kTwinCodes;
    dialog.SetValues(colors);
    EXPECT_EQ(dialog.Values(), colors);
}

// Untouched status is decided per line: prepending 手形 edits the memo, yet the twin-code line still
// keeps its bytes.
TEST(ListEditFormUi, UntouchedLinesKeepTheirBytes) {
    TListEditForm form;
    form.SetLines({sj("持参"), kTwinCodes});
    form.Memo1->setPlainText(QStringLiteral("手形\n") + form.Memo1->toPlainText());
    EXPECT_EQ(form.Lines(), (std::vector<std::string>{sj("手形"), sj("持参"), kTwinCodes}));
}

// A one-line field keeps the line breaks of pasted text; a settings line
// cannot hold them, so OK says so and the dialog stays open.
TEST(UserSetFormUi, PastedLineBreakIsRefusedWithAMessage) {
    // setText puts the pasted line break into the one-line field without typing.
    TUserSetForm form;
    form.show();
    form.Edit1->setText(QStringLiteral("東京都港区\n芝公園"));
    QString shown;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    // OK shows a message and leaves the form open. After the text is joined into one line, the
    // next OK closes it.
    form.OKBtn->click();
    EXPECT_TRUE(form.isVisible());
    // The message must mention 改行 so the user learns why OK was refused.
    EXPECT_TRUE(shown.contains(QStringLiteral("改行"))) << shown.toStdString();
    form.Edit1->setText(QStringLiteral("東京都港区芝公園"));
    form.OKBtn->click();
    EXPECT_FALSE(form.isVisible());
}

// Checks the 42 colour names, the three defaults used when no settings file exists, and that a
// chosen item and a typed free name both come back on OK.
TEST(ColorDlgUi, FortyTwoNamesDefaultsAndChoice) {
    TColorDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ﾀｲﾄﾙ色変更"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("ﾀｲﾄﾙの色"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("境界線の色"));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("書き込み不可部分の色"));
    // ASSERT because the checks below read indices up to 41.
    ASSERT_EQ(dialog.ColorComboBox1->count(), 42);
    EXPECT_EQ(dialog.ColorComboBox1->itemText(0), QStringLiteral("　空　色"));
    EXPECT_EQ(dialog.ColorComboBox1->itemText(20),
              QStringLiteral("アクティブでないウィンドウのタイトルバーの色"));
    EXPECT_EQ(dialog.ColorComboBox3->itemText(41),
              QStringLiteral("　ツールチップコントロールの背景色"));
    // The defaults when there is no RcTitleColor.INI.
    EXPECT_EQ(dialog.ColorComboBox1->currentText(),
              QStringLiteral("アクティブでないウィンドウのタイトルバーの色"));
    EXPECT_EQ(dialog.ColorComboBox2->currentText(), QStringLiteral("　ボタン面の色"));
    EXPECT_EQ(dialog.ColorComboBox3->currentText(), QStringLiteral("　ウィンドウの背景色"));

    dialog.show();
    dialog.ColorComboBox1->setCurrentIndex(1);  // 黒: saved, not applied
    // ColorComboBox2 is editable (lineEdit() is used), so a name typed by hand is kept as it
    // stands.
    dialog.ColorComboBox2->lineEdit()->clear();
    Type(dialog.ColorComboBox2->lineEdit(), QStringLiteral("手入力の色"));
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TitleColors values = dialog.Values();
    EXPECT_EQ(values.Titles, sj("　黒　色"));
    EXPECT_EQ(values.Borders, sj("手入力の色"));
    // The untouched third combo keeps its default name.
    EXPECT_EQ(values.ReadOnly, sj("　ウィンドウの背景色"));
}

// ApplyNamedColor returns false for 黒 and for unknown names and then leaves palettes alone. A
// known colour sets a label's Window and a line edit's Base. A system-colour name resolves through
// the application palette.
TEST(ColorDlgUi, NamedColourColoursItsElementsBlackAndUnknownLeaveThem) {
    QLabel title;
    QLineEdit field;
    QColor before = field.palette().color(QPalette::Base);
    EXPECT_FALSE(ApplyNamedColor(sj("　黒　色"), {&title, &field}));
    EXPECT_FALSE(ApplyNamedColor(sj("まだら色"), {&title, &field}));
    // Only the line edit's Base is checked for being unchanged after the false results.
    EXPECT_EQ(field.palette().color(QPalette::Base), before);
    EXPECT_TRUE(ApplyNamedColor(sj("　黄　色"), {&title, &field}));
    EXPECT_EQ(title.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x00));
    // autoFillBackground must be on for a label to paint its Window colour.
    EXPECT_TRUE(title.autoFillBackground());
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x00));
    // For example, ボタン面の色 maps to the Button role of the application palette's Active group.
    EXPECT_TRUE(ApplyNamedColor(sj("　ボタン面の色"), {&title}));
    EXPECT_EQ(title.palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Active, QPalette::Button));
}

// Answers the modal windows as they come, one step each: every step ends its
// window, so the next modal window is a new question.
class ModalSteps {
  public:
    // Starts a 5 ms repeating timer. Its ticks fire only inside a running event loop, here the
    // dialogs' own exec loops. On each tick with a visible modal window and steps left, it runs
    // the next step on that window.
    explicit ModalSteps(std::vector<std::function<void(QWidget*)>> steps)
        : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Ticks with no visible modal window, such as between one dialog closing and the next
            // opening, are skipped. Once every step has run, later windows are left alone.
            if (modal == nullptr || !modal->isVisible() || next_ >= steps_.size()) return;
            // next_ advances before the step runs. If the step opens a modal window whose loop
            // fires this timer again, that window therefore gets the following step rather than a
            // repeat.
            steps_[next_++](modal);
        });
        timer_.start(5);
    }
    // Tests check Done to prove every expected window appeared and was answered.
    bool Done() const { return next_ == steps_.size(); }

  private:
    std::vector<std::function<void(QWidget*)>> steps_;
    size_t next_ = 0;
    // The timer is a member, so it stops when ModalSteps is destroyed and the captured this never
    // outlives it. The scoped blocks in the tests end each sequence this way.
    QTimer timer_;
};

// One typed entry into the password dialog: its caption and label noted.
std::function<void(QWidget*)> TypePassword(const QString& text, QStringList& seen,
                                           bool close = false) {
    // Each step checks that the field opens empty and records "caption/label". It then types the
    // text, checks the masking, and ends the window with OK or reject. seen is held by reference
    // and must outlive the step.
    return [text, &seen, close](QWidget* modal) {
        auto* pass = qobject_cast<TPassDlg*>(modal);
        ASSERT_NE(pass, nullptr);
        EXPECT_TRUE(pass->MaskEdit1->text().isEmpty());
        seen << pass->windowTitle() + QLatin1Char('/') + pass->Label1->text();
        Type(pass->MaskEdit1, text);
        // One mask character per typed character; for example, s3cret shows as six asterisks.
        EXPECT_EQ(pass->MaskEdit1->displayText(), QString(text.size(), QLatin1Char('*')));
        if (close)
            pass->reject();
        else
            pass->OKBtn->click();
    };
}

// Records a message box's text and dismisses it with accept.
std::function<void(QWidget*)> AcceptMessage(QStringList& seen) {
    return [&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen << box->text();
        box->accept();
    };
}

TEST(PassDlgUi, MaskedWithoutInputMethodAndAskedThroughQuestions) {
    QtQuestions questions;
    TPassDlg* dialog = questions.PassDlg();
    EXPECT_EQ(dialog->Label1->text(), QStringLiteral("パスワードを入力してください。"));
    EXPECT_EQ(dialog->MaskEdit1->echoMode(), QLineEdit::Password);
    // Input methods are off for the field, so entries cannot pass through a conversion window.
    EXPECT_FALSE(dialog->MaskEdit1->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(dialog->OKBtn->isDefault());

    // The setting: typed twice; two texts that differ are refused and asked
    // again; OK writes RcPass.INI.
    QStringList seen;
    {
        // Worked sequence: s3cret is asked and then confirmed as s3cert, which differs, so a
        // message follows. The whole pair is then asked again (s3cret twice) and accepted. That
        // makes five windows and five steps.
        ModalSteps steps({TypePassword(QStringLiteral("s3cret"), seen),
                          TypePassword(QStringLiteral("s3cert"), seen), AcceptMessage(seen),
                          TypePassword(QStringLiteral("s3cret"), seen),
                          TypePassword(QStringLiteral("s3cret"), seen)});
        // "." writes RcPass.INI into the working directory, which the Read below checks.
        EXPECT_TRUE(SetStartupPassword(questions, "."));
        EXPECT_TRUE(steps.Done());
    }
    const QString ask = QStringLiteral("パスワードの設定/パスワードを入力してください。");
    const QString again = QStringLiteral("パスワードの確認/確認のため、もう一度入力してください。");
    // ASSERT because indices up to 4 are read.
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], ask);
    EXPECT_EQ(seen[1], again);
    EXPECT_TRUE(seen[2].startsWith(QStringLiteral("パスワードが一致しません。")))
        << seen[2].toStdString();
    EXPECT_EQ(seen[3], ask);
    EXPECT_EQ(seen[4], again);
    PasswordIni ini;
    ini.Read(".");
    EXPECT_EQ(ini.StartupPassword, "s3cret");

    // The start-up prompt: a wrong text is said so and asked again; closed
    // ends at once.
    seen.clear();
    {
        // The wrong "secret" brings a message, then the prompt again, which takes s3cret.
        ModalSteps steps({TypePassword(QStringLiteral("secret"), seen), AcceptMessage(seen),
                          TypePassword(QStringLiteral("s3cret"), seen)});
        EXPECT_TRUE(AskStartupPassword(questions, ini.StartupPassword));
        EXPECT_TRUE(steps.Done());
    }
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QStringLiteral("パスワード/パスワードを入力してください。"));
    EXPECT_TRUE(seen[1].startsWith(QStringLiteral("パスワードが違います。")))
        << seen[1].toStdString();
    {
        // Typing and then closing ends the prompt at once: AskStartupPassword returns false
        // without asking again.
        ModalSteps steps({TypePassword(QStringLiteral("s3cret"), seen, /*close=*/true)});
        EXPECT_FALSE(AskStartupPassword(questions, ini.StartupPassword));
        EXPECT_TRUE(steps.Done());
    }
}

TEST(ListEditFormUi, EditedLinesButtonPlacesAndCancel) {
    QtQuestions questions;
    TListEditForm* form = questions.ListEditForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ﾘｽﾄ修正"));
    EXPECT_EQ(form->OKBtn->text(), QStringLiteral("OK(&Y)"));
    EXPECT_EQ(form->CancelBtn->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // The memo's vertical scroll bar is always shown, even for two lines.
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    std::vector<std::string> kinds = PaymentKindsIni::DefaultKinds();
    WhenModal([&](QWidget* modal) {
        auto* list = qobject_cast<TListEditForm*>(modal);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Panel1->text(), QStringLiteral("”入金種別”の修正"));
        EXPECT_EQ(list->Memo1->toPlainText(), QStringLiteral("口座振込み\n持参"));
        // After the resize, processEvents lets the layout apply. Panel2 then spans the full 300
        // pixels, and the two buttons sit 100 pixels apart, at 63 and 163.
        list->resize(300, 300);
        QApplication::processEvents();
        EXPECT_EQ(list->Panel2->width(), 300);
        EXPECT_EQ(list->OKBtn->x(), 63);
        EXPECT_EQ(list->CancelBtn->x(), 163);
        // The cursor moves to the end so that the typed line goes after 持参.
        QTextCursor cursor = list->Memo1->textCursor();
        cursor.movePosition(QTextCursor::End);
        list->Memo1->setTextCursor(cursor);
        // The leading "\n" is sent as Return, which adds a line in the memo instead of pressing
        // OK.
        Type(list->Memo1, QStringLiteral("\nクレジット"));
        EXPECT_TRUE(list->isVisible());  // Enter makes a new line, it does not close
        list->OKBtn->click();
    });
    // "." is where the edited kinds are written; the ini read below must match the result.
    auto result = EditPaymentKinds(questions, ".", kinds);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (std::vector<std::string>{sj("口座振込み"), sj("持参"), sj("クレジット")}));
    PaymentKindsIni ini;
    ini.Read(".");
    EXPECT_EQ(ini.Kinds, *result);

    WhenModal([&](QWidget* modal) {
        auto* list = qobject_cast<TListEditForm*>(modal);
        ASSERT_NE(list, nullptr);
        // The memo is replaced and then cancelled. The call returns nothing, and the file keeps
        // the kinds from the OK above.
        list->Memo1->setPlainText(QStringLiteral("捨てる"));
        list->CancelBtn->click();
    });
    EXPECT_FALSE(EditPaymentKinds(questions, ".", *result));
    ini.Read(".");
    EXPECT_EQ(ini.Kinds, *result);
}

TEST(VersionDlgUi, TitleAndVersion) {
    QtQuestions questions;
    bool shown = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TVersionDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        EXPECT_EQ(dialog->ProductName->text(), QStringLiteral("ラヴェルト For Win32"));
        EXPECT_EQ(dialog->Version->text(), QStringLiteral("Version 1.20"));
        dialog->OKButton->click();
    });
    questions.ShowVersion();
    // shown proves the callback ran; without it, the expectations inside could be skipped
    // silently.
    EXPECT_TRUE(shown);
}

// Shown at the first start, the dialog takes what is typed at once into 自住所.
TEST(CompanyInfoUi, TypingAtOnceFillsTheOwnAddress) {
    QtQuestions questions;
    CompanyInfo current;
    // Two showings check that focus returns to Edit1 each time, even though the first pass leaves
    // focus on Edit4.
    for (int shown = 0; shown < 2; ++shown) {
        WhenModal([](QWidget* modal) {
            auto* form = qobject_cast<TUserSetForm*>(modal);
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->focusWidget(), form->Edit1);
            // Typing into focusWidget() proves the keys land in 自住所 without a click.
            QTest::keyClicks(form->focusWidget(), QStringLiteral("Tokyo"));
            form->Edit4->setFocus();  // left elsewhere for the next time
            form->OKBtn->click();
        });
        EXPECT_TRUE(EditCompanyInfo(questions, ".", current));
        // Edit1 fills Lines[0].
        EXPECT_EQ(current.Lines[0], "Tokyo");
        // Cleared so that the second pass yields "Tokyo" again rather than text added to the
        // first.
        current.Lines[0].clear();
    }
}

// On Cancel the call returns false, yet current takes the typed name for printing, and no settings
// file is written.
TEST(CompanyInfoUi, CancelKeepsWhatWasTypedForPrintingButWritesNothing) {
    QtQuestions questions;
    CompanyInfo current;
    current.CompanyName() = sj("山田自動車");
    WhenModal([](QWidget* modal) {
        auto* form = qobject_cast<TUserSetForm*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("山田自動車"));
        form->Edit2->setText(QStringLiteral("山田モータース"));
        form->CancelBtn->click();
    });
    EXPECT_FALSE(EditCompanyInfo(questions, ".", current));
    EXPECT_EQ(current.CompanyName(), sj("山田モータース"));
    EXPECT_FALSE(CompanyInfo::FileExists("."));
}

// The registration number typed with full-width digits is stored as "T" + 13
// digits; a check digit that does not fit is warned about and kept on はい.
TEST(CompanyInfoUi, RegistrationNumberIsCheckedOnOk) {
    // Worked example: "Ｔ８０００－０１２０－５０００２" loses its hyphens and becomes half-width, giving
    // T8000012050002 (T and 13 digits). Its check digit does not fit, so a warning shows it, and
    // はい keeps it.
    QtQuestions questions;
    CompanyInfo current;
    QString warning;
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TUserSetForm*>(modal);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->RegistrationEdit->isVisible());
        form->RegistrationEdit->setText(QStringLiteral("Ｔ８０００－０１２０－５０００２"));
        // This nested callback is queued before OK so that it fires in the loop of the warning box
        // that OK opens.
        WhenModal([&](QWidget* box_widget) {
            auto* box = qobject_cast<QMessageBox*>(box_widget);
            ASSERT_NE(box, nullptr);
            warning = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        form->OKBtn->click();
    });
    EXPECT_TRUE(EditCompanyInfo(questions, ".", current));
    EXPECT_TRUE(warning.contains(QStringLiteral("T8000012050002"))) << warning.toStdString();
    EXPECT_EQ(current.RegistrationNumber, "T8000012050002");
    CompanyInfo saved;
    saved.Read(".");
    EXPECT_EQ(saved.RegistrationNumber, "T8000012050002");
    // The two written files are removed so that later runs start without them.
    std::filesystem::remove("RcRegNumber.INI");
    std::filesystem::remove("User.INI");
}

// An error naming a character Shift-JIS lacks shows the character itself.
TEST(QtQuestionsUi, AnErrorShowsTheCharacterItNames) {
    // The emoji cannot be converted. The error text shown must hold the character itself inside 「」
    // and no '?' in its place.
    QtQuestions questions;
    QString text;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
    });
    try {
        // FromQ is expected to throw TextError for a character CP932 lacks; if it returns, the
        // test fails.
        FromQ(QStringLiteral("鈴木🚗"));
        ADD_FAILURE() << "taken";
    } catch (const TextError& error) {
        ShowError(questions, error);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("「🚗」"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('?'))) << text.toStdString();
}

// Each Japanese button maps to its Answer. A "\r" in the message shows as a line break, and the
// title is 確認.
TEST(QtQuestionsUi, MessageBoxButtonsAreJapaneseAndAnswersMap) {
    QtQuestions questions;
    const struct {
        const char* button;
        Answer answer;
    } cases[] = {{"はい", Answer::Yes}, {"いいえ", Answer::No}, {"キャンセル", Answer::Cancel}};
    for (const auto& c : cases) {
        QString text, title;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            text = box->text();
            title = box->windowTitle();
            // The prefix match ignores any mnemonic suffix on the button text.
            QPushButton* button = ButtonWithText(box, QString::fromUtf8(c.button));
            ASSERT_NE(button, nullptr) << c.button;
            button->click();
        });
        EXPECT_EQ(questions.ConfirmYesNoCancel(sj("登録していません！\r登録してよろしいですか？")),
                  c.answer);
        // The "\r" sent in the message arrives in the box as "\n".
        EXPECT_EQ(text, QStringLiteral("登録していません！\n登録してよろしいですか？"));
        EXPECT_EQ(title, QStringLiteral("確認"));
    }
}

// InputBox shows the default text and returns the accepted text as CP932. A rejected dialog gives
// nothing, even with an empty default.
TEST(QtQuestionsUi, InputBoxGivesCp932OrNothing) {
    QtQuestions questions;
    WhenModal([](QWidget* modal) {
        // The first line edit in the dialog is taken as the input field.
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("初期"));
        edit->setText(QStringLiteral("入力した"));
        qobject_cast<QDialog*>(modal)->accept();
    });
    EXPECT_EQ(questions.InputBox({sj("題"), sj("入力してください"), sj("初期")}), sj("入力した"));
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(questions.InputBox({sj("題"), sj("入力してください"), ""}));
}

TEST(QtQuestionsUi, FileDialogsStartWhereAskedAndGiveThePathChosen) {
    // Creates backup/old.csv under the working directory so the dialogs have a real file to pick.
    std::filesystem::create_directory("backup");
    std::ofstream("backup/old.csv") << "x";
    QtQuestions questions;
    FileDialogRequest request;
    request.caption = sj("リストア");
    request.directory = std::filesystem::absolute("backup");
    request.filters = {{sj("CSV ファイル"), "*.csv"}};
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("リストア"));
        // A filter pair is shown as "name (pattern)".
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("CSV ファイル (*.csv)")});
        dialog->selectFile(QStringLiteral("old.csv"));
        static_cast<QDialog*>(dialog)->accept();
    });
    auto chosen = questions.OpenFile(request);
    ASSERT_TRUE(chosen);
    // The chosen path is the absolute directory joined with the selected name.
    EXPECT_EQ(*chosen, std::filesystem::absolute("backup") / "old.csv");

    request.caption = sj("バックアップ");
    request.file_name = sj("入金20021205");
    // file_name has no extension, so default_extension completes it, e.g. 入金20021205 becomes
    // 入金20021205.csv.
    request.default_extension = "csv";
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // By default the save dialog asks before overwriting an existing file.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        static_cast<QDialog*>(dialog)->accept();
    });
    chosen = questions.SaveFile(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->filename().string(), "入金20021205.csv");

    // Without the question before an existing file.
    request.confirm_overwrite = false;
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // With confirm_overwrite false, choosing the existing old.csv returns without asking.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->selectFile(QStringLiteral("old.csv"));
        static_cast<QDialog*>(dialog)->accept();
    });
    chosen = questions.SaveFile(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->filename().string(), "old.csv");

    // A rejected dialog gives no path.
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(questions.OpenFile(request));
}

}  // namespace
}  // namespace ravelto::ui
