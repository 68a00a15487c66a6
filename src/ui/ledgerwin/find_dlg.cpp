/*
 * Builds the fixed-size search dialog, with a field box, a search-text box and three method
 * buttons, and converts between its controls and FindRequest and FindResult. SetValues has to run
 * before the dialog is shown. It stores the CP932 field list and today's date, which FieldText,
 * the date double-click and the "$DATE" expansion all rely on. An event filter watches the text
 * box and its line edit: a double-click may open the date dialog, and leaving the box expands
 * "$DATE". accept also expands "$DATE", and it keeps the dialog open when the text fails the Shift
 * JIS check.
 */
#include "ui/ledgerwin/find_dlg.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "core/ledgerwin/ledger_search.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "ui/components/date_dialog.h"
#include "ui/components/enter_in_list.h"
#include "ui/components/user_set_form.h"
#include "ui/qtext.h"

namespace ravelto::ui {

using namespace ledgerwin;

TFindDlg::TFindDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(QString::fromUtf8(find_text::kCaption));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The dialog cannot be resized, and every control below is placed at fixed pixel coordinates
    // inside it.
    setFixedSize(309, 147);

    Label1 = new QLabel(QString::fromUtf8(find_text::kFieldLabel), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 14, 56, 16);
    FindComboBox = new QComboBox(this);
    FindComboBox->setObjectName(QStringLiteral("FindComboBox"));
    FindComboBox->setEditable(true);
    // NoInsert keeps typed text from being added as a new list item, so the list holds only the
    // fields given to SetValues.
    FindComboBox->setInsertPolicy(QComboBox::NoInsert);
    FindComboBox->setGeometry(72, 10, 225, 22);
    EnterPressesDefaultButton(FindComboBox);
    // Typing opens the list, with every item in it.
    FindComboBox->completer()->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    Label1->setBuddy(FindComboBox);

    Label2 = new QLabel(QString::fromUtf8(find_text::kTextLabel), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(12, 44, 56, 16);
    FindEdit = new QComboBox(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setEditable(true);
    FindEdit->setInsertPolicy(QComboBox::NoInsert);
    FindEdit->setGeometry(72, 40, 225, 22);
    EnterPressesDefaultButton(FindEdit);
    // The input method is enabled on both the box and its line edit, so that composed Japanese
    // text reaches the search text.
    FindEdit->setAttribute(Qt::WA_InputMethodEnabled, true);
    FindEdit->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, true);
    FindEdit->lineEdit()->installEventFilter(this);
    FindEdit->installEventFilter(this);  // the box takes the focus for its line
    Label2->setBuddy(FindEdit);

    RadioGroup1 = new QGroupBox(QString::fromUtf8(find_text::kMethodCaption), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(12, 70, 285, 42);
    auto* row = new QHBoxLayout(RadioGroup1);
    row->setContentsMargins(8, 2, 8, 4);
    // Button i carries kMethods[i], and its index is the method number that SetValues reads and
    // Values returns.
    for (int i = 0; i < 3; ++i) {
        Methods[static_cast<size_t>(i)] =
            new QRadioButton(QString::fromUtf8(find_text::kMethods[i]), RadioGroup1);
        Methods[static_cast<size_t>(i)]->setObjectName(QStringLiteral("RadioGroup1_") +
                                                       QString::number(i));
        row->addWidget(Methods[static_cast<size_t>(i)]);
    }
    // The first method is the default until SetValues chooses another.
    Methods[0]->setChecked(true);

    OKBtn = new QPushButton(QString::fromUtf8(find_text::kOk), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(117, 117, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &TFindDlg::accept);
}

void TFindDlg::SetValues(const FindRequest& request) {
    fields_ = request.fields;
    today_ = request.today;
    FindComboBox->clear();
    for (const std::string& field : fields_)
        FindComboBox->addItem(ToQ(field));
    // Set after the items, and as edit text, so the shown field may also be one that is not in the
    // list.
    FindComboBox->setEditText(ToQ(request.field));
    FindEdit->setEditText(ToQ(request.text));
    // A method outside 0..2 falls back to 0; for example, -1 or 5 checks the first button.
    const int method = request.method >= 0 && request.method < 3 ? request.method : 0;
    Methods[static_cast<size_t>(method)]->setChecked(true);
}

std::string TFindDlg::FieldText() const {
    const QString shown = FindComboBox->currentText();
    // An item of the list keeps the bytes it was read with.
    for (const std::string& field : fields_)
        if (ToQ(field) == shown) return field;
    // Text that matches no item was typed by the user, so it is converted from UTF-8 to CP932
    // lossily, as the search text is.
    return Utf8ToCp932Lossy(shown.toStdString());
}

FindResult TFindDlg::Values() const {
    FindResult result;
    result.field = FieldText();
    result.text = Utf8ToCp932Lossy(FindEdit->currentText().toStdString());
    // The loop keeps the index of the last checked button. If none is checked, result.method keeps
    // FindResult's own default.
    for (int i = 0; i < 3; ++i)
        if (Methods[static_cast<size_t>(i)]->isChecked()) result.method = i;
    return result;
}

void TFindDlg::accept() {
    // Expanded first, so a "$DATE" confirmed with Enter, without the box ever losing focus, is
    // both checked and returned as a date.
    FindEditExit();
    // Only text the ledger can hold can be found in it.
    if (!CheckShiftJis(this, {FindComboBox->lineEdit(), FindEdit->lineEdit()})) return;
    QDialog::accept();
}

void TFindDlg::showEvent(QShowEvent* event) {
    // Centred on the screen.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Focus and selection come after the base showEvent, so the search text starts selected and
    // typing replaces it.
    FindEdit->setFocus();
    FindEdit->lineEdit()->selectAll();
}

bool TFindDlg::eventFilter(QObject* watched, QEvent* event) {
    // The double-click is consumed, so the line edit does not also select a word.
    if (watched == FindEdit->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        FindEditDblClick();
        return true;
    }
    // Both the box and its line edit are watched for FocusOut, since either one can hold the
    // focus; the event still passes on below.
    if ((watched == FindEdit || watched == FindEdit->lineEdit()) &&
        event->type() == QEvent::FocusOut)
        FindEditExit();
    return QDialog::eventFilter(watched, event);
}

void TFindDlg::FindEditDblClick() {
    const std::string text = Utf8ToCp932Lossy(FindEdit->currentText().toStdString());
    // FindEditDateRequest decides from the field, the text and today's date whether this is a date
    // search. Where it says no, the double-click does nothing.
    if (!FindEditDateRequest(FieldText(), text, today_)) return;
    // The date dialog opens on the date of the text, today where it has none.
    const FixedClock clock(today_);
    TDateSDlg dialog(clock, this);
    // An empty result means no date was picked, and the text stays as typed.
    const std::string picked = dialog.PickDate(text);
    // Shown as the window shows dates; searched for as stored.
    if (!picked.empty()) FindEdit->setEditText(ToQ(ShowEra(picked)));
}

void TFindDlg::FindEditExit() {
    const QString text = FindEdit->currentText();
    // Only the exact text "$DATE" is replaced; "$date" or " $DATE" stays as typed.
    if (text == QStringLiteral("$DATE"))
        FindEdit->setEditText(ToQ(FindEditExitText("$DATE", today_)));
}

}  // namespace ravelto::ui
