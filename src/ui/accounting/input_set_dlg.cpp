/*
 * Builds the batch-payment dialog: a group box with three labelled columns (date, amount, payment
 * kind) above a centred OK button, at a size fixed by the layout. SetValues fills the boxes from a
 * BatchPaymentRequest and stores today's date, which the date picker and the date refusal message
 * both use later. An event filter on the date and amount boxes sends double clicks to the calendar
 * and presses to the step that clears an amount. accept checks Shift-JIS characters, then the
 * amount, then the date, and closes only when all three pass. Values reads the three boxes back as
 * CP932 text.
 */
#include "ui/accounting/input_set_dlg.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/accounting/balance.h"
#include "core/accounting/batch_payment.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "ui/components/dialog_look.h"
#include "ui/components/enter_in_list.h"
#include "ui/components/user_set_form.h"
#include "ui/qt_questions.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TInputSetDlg::TInputSetDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InputSetDlg"));
    setWindowTitle(QStringLiteral("一括入金"));
    FixedDialogLook(*this);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(QStringLiteral("日付"), GroupBox1);
    Label2 = new QLabel(QStringLiteral("金額"), GroupBox1);
    Label3 = new QLabel(QStringLiteral("入金種別"), GroupBox1);

    DateEdit = new QLineEdit(GroupBox1);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setMinimumWidth(150);
    DateEdit->setToolTip(QStringLiteral("ダブルクリックでカレンダー表示で入力出来ます。"));
    // The filter turns a double click here into DateEditDblClick and consumes the event.
    DateEdit->installEventFilter(this);
    Label1->setBuddy(DateEdit);

    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1->setMinimumWidth(100);
    // Amounts are typed without the input method.
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit1->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin);
    Edit1->installEventFilter(this);
    Label2->setBuddy(Edit1);

    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable with NoInsert: a kind typed in is kept as text but is never added to the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(110);
    EnterPressesDefaultButton(ComboBox1);
    ComboBox1->addItems({QStringLiteral("口座振込み"), QStringLiteral("持参")});
    Label3->setBuddy(ComboBox1);

    auto* boxes = new QHBoxLayout(GroupBox1);
    boxes->setContentsMargins(10, 10, 10, 10);
    boxes->setSpacing(8);
    // Each label sits above its box in its own vertical column, and the three columns run side by
    // side.
    for (auto [label, box] : {std::pair<QLabel*, QWidget*>{Label1, DateEdit},
                              std::pair<QLabel*, QWidget*>{Label2, Edit1},
                              std::pair<QLabel*, QWidget*>{Label3, ComboBox1}}) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(label);
        column->addWidget(box);
        boxes->addLayout(column);
    }

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TInputSetDlg::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog's size follow its contents, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TInputSetDlg::SetValues(const BatchPaymentRequest& request) {
    today_ = request.today;
    DateEdit->setText(ToQ(ShowEra(request.date_text)));
    Edit1->setText(ToQ(request.amount_text));
    // The text is read before clear(), because clearing the list also empties the editable box. A
    // kind left from an earlier payment is put back, and only an empty one takes the first item:
    // with kinds {口座振込み, 持参} and an empty box, 口座振込み is chosen.
    const QString kind = ComboBox1->currentText();
    ComboBox1->clear();
    for (const auto& item : request.kinds)
        ComboBox1->addItem(ToQ(item));
    ComboBox1->setCurrentText(kind.isEmpty() && ComboBox1->count() > 0 ? ComboBox1->itemText(0)
                                                                       : kind);
    DateEdit->setFocus();
}

BatchPaymentResult TInputSetDlg::Values() const {
    return {FromQ(DateEdit->text()), FromQ(Edit1->text()), FromQ(ComboBox1->currentText())};
}

void TInputSetDlg::DateEditDblClick() {
    // With no PickDate set, a double click does nothing, and the filter still consumes it.
    if (!PickDate) return;
    DatePickRequest request;
    try {
        // The box shows the era form, and FromReiwa turns it back. Text it cannot read becomes an
        // empty field, so the picker still opens, on a date that CharToDate works out from the
        // empty text and the stored today.
        request.field_text = FromReiwa(FromQ(DateEdit->text()));
    } catch (const TextError&) {
        request.field_text.clear();
    }
    request.date = CharToDate(request.field_text, FixedClock(today_));
    const std::optional<std::string> picked = PickDate(request);
    // A cancelled or empty pick leaves the box's text as it was.
    if (!picked || picked->empty()) return;
    // The picked text goes through ChangeChar and then ShowEra before it is shown.
    DateEdit->setText(ToQ(ShowEra(ChangeChar(*picked))));
}

void TInputSetDlg::Edit1Click() {
    try {
        // Clicking into an amount that reads as zero empties the box for a fresh number; any other
        // amount stays as it is for editing.
        if (accounting::AmountTextReadsZero(FromQ(Edit1->text()))) Edit1->clear();
    } catch (const TextError&) {
        // Text the amount cannot be: left for OK to refuse.
    }
}

void TInputSetDlg::accept() {
    // The kind is checked through the combo's line edit, which holds the typed text.
    QLineEdit* kind = ComboBox1->lineEdit();
    if (!CheckShiftJis(this, {DateEdit, Edit1, kind})) return;
    const BatchPaymentResult values = Values();
    int32_t amount = 0;
    try {
        // ReadBatchAmount throws AmountError; its message is shown, the amount box gets the focus
        // and the dialog stays open.
        amount = accounting::ReadBatchAmount(values.amount_text);
    } catch (const accounting::AmountError& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
        Edit1->setFocus();
        return;
    }
    // An amount of 0 pays nothing, whatever the date says.
    if (amount != 0 && !accounting::BatchPaymentDate(values.date_text)) {
        // The refusal text is built from the stored today, and the date box is focused with its
        // text selected so it can be typed over.
        QMessageBox::warning(this, windowTitle(),
                             MessageText(accounting::BatchDateRefusal(today_)));
        DateEdit->setFocus();
        DateEdit->selectAll();
        return;
    }
    // This is the only place that closes the dialog as Accepted.
    QDialog::accept();
}

void TInputSetDlg::showEvent(QShowEvent* event) {
    // Centred on the screen.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // adjustSize runs first so that rect() has the fixed layout's size before centring. For
        // example, a 400×150 dialog on an available area of (0,0,1920,1040) moves to
        // (959,519)−(199,74) = (760,445).
        adjustSize();
        move(area.center() - rect().center());
    }
    QDialog::showEvent(event);
}

bool TInputSetDlg::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the double click, so the line edit's own word selection does not
    // run.
    if (watched == DateEdit && event->type() == QEvent::MouseButtonDblClick) {
        DateEditDblClick();
        return true;
    }
    // The press is not consumed: it still reaches the box after any clearing and places the
    // cursor.
    if (watched == Edit1 && event->type() == QEvent::MouseButtonPress) Edit1Click();
    return QDialog::eventFilter(watched, event);
}

}  // namespace ravelto::ui
