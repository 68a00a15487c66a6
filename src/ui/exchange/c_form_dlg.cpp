/*
 * Lets the user pick a vehicle record from the table in a CarFormRequest. Two lists each show one
 * key of the table's records, and a filter text narrows them through FilterLookup. Choosing an
 * entry in either list moves the table to that record. Show must be called before each use to load
 * the request and fill the lists. Result reports whether OK was pressed, whether a record was
 * chosen, and the table's current row id. Errors from the table go to ShowError rather than out of
 * the slots.
 */
#include "ui/exchange/c_form_dlg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>
#include <tuple>
#include <utility>

#include "core/exchange/inspection_lookup.h"
#include "core/store/record_store.h"
#include "ui/components/dialog_look.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

QComboBox* LookupList(const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    // It shows the ledger field's value, which need not be in the list;
    // only a choice from the list changes it.
    list->setEditable(true);
    list->lineEdit()->setReadOnly(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    // Up to 16 entries drop down before the popup scrolls.
    list->setMaxVisibleItems(16);
    list->setMinimumWidth(240);
    return list;
}

}  // namespace

TCFormDlg::TCFormDlg(Questions& questions, QWidget* parent)
    : QDialog(parent), questions_(questions) {
    setObjectName(QStringLiteral("CFormDlg"));
    setWindowTitle(QStringLiteral("車検管理表からの呼び出し"));
    FixedDialogLook(*this);

    Label2 = new QLabel(QStringLiteral("フィルタ指定"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2->setBuddy(Edit1);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(QStringLiteral("分類"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBLookupComboBox1 = LookupList("DBLookupComboBox1", GroupBox1);
    Label3 = new QLabel(QStringLiteral("自動車登録番号"), GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    DBLookupComboBox2 = LookupList("DBLookupComboBox2", GroupBox1);
    OKBtn = new QPushButton(QStringLiteral("OK"), GroupBox1);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setFixedSize(75, 25);

    auto* group = new QGridLayout(GroupBox1);
    group->addWidget(Label1, 0, 0);
    group->addWidget(DBLookupComboBox1, 1, 0);
    group->addWidget(Label3, 2, 0);
    group->addWidget(DBLookupComboBox2, 3, 0);
    // OK sits in the second column beside the second list, aligned to that cell's bottom right.
    group->addWidget(OKBtn, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    group->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Label2);
    layout->addWidget(Edit1);
    layout->addWidget(GroupBox1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Edit1, &QLineEdit::textChanged, this, &TCFormDlg::Edit1Change);
    connect(DBLookupComboBox1, qOverload<int>(&QComboBox::activated), this,
            &TCFormDlg::DBLookupComboBox1Click);
    connect(DBLookupComboBox2, qOverload<int>(&QComboBox::activated), this,
            &TCFormDlg::DBLookupComboBox2Click);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Both the list and its line edit are watched because the focus may leave from either;
    // eventFilter refilters on that exit.
    DBLookupComboBox1->installEventFilter(this);
    DBLookupComboBox1->lineEdit()->installEventFilter(this);
}

void TCFormDlg::Show(const CarFormRequest& request) {
    request_ = request;
    chosen_ = false;
    Label1->setText(ToQ(request.label1));
    Label3->setText(ToQ(request.label3));
    shown1_ = ToQ(request.first_value);
    shown2_ = ToQ(request.second_value);
    {
        // Blocking signals keeps Edit1Change from running for this clear, so the only fill is the
        // one below.
        const QSignalBlocker block(Edit1);
        Edit1->clear();
    }
    // Fill shows shown1_ and shown2_ in the lists, so both are assigned from the request first.
    Fill();
    Edit1->setFocus();
}

CarFormResult TCFormDlg::Result() const {
    CarFormResult result;
    result.ok = this->result() == QDialog::Accepted;
    result.chosen = chosen_;
    // The row id is read from wherever the table stands now, which is the record Choose moved it
    // to when chosen is true.
    if (request_.vehicles != nullptr) result.row_id = request_.vehicles->RowId();
    return result;
}

void TCFormDlg::Fill() {
    if (request_.vehicles == nullptr) return;
    // While filling_ is set, eventFilter ignores focus changes, so rebuilding the lists cannot
    // start another refilter.
    filling_ = true;
    try {
        const store::Table& t = *request_.vehicles;
        QStringList first, second;
        for (const std::string& v : exchange::LookupValues(t, request_.first_key))
            first << ToQ(v);
        for (const std::string& v : exchange::LookupValues(t, request_.second_key))
            second << ToQ(v);
        // Both lists are refilled the same way: items from the table, the current index on the
        // table's current record, and the edit text on the value last shown rather than on the
        // item text.
        for (auto [list, items, shown] : {std::tuple{DBLookupComboBox1, &first, &shown1_},
                                          std::tuple{DBLookupComboBox2, &second, &shown2_}}) {
            const QSignalBlocker block(list);
            list->clear();
            list->addItems(*items);
            // The record in view that is current, showing the bound value.
            list->setCurrentIndex(t.RecNo() - 1);
            list->setEditText(*shown);
        }
    } catch (const std::exception& error) {
        ShowError(questions_, error);
    }
    // Reset after the catch as well, so an error does not leave focus-out handling switched off.
    filling_ = false;
}

void TCFormDlg::Refilter(const QString& text) {
    if (request_.vehicles == nullptr) return;
    try {
        // The filter text is applied to the first key's field only.
        exchange::FilterLookup(*request_.vehicles, request_.first_key, FromQ(text));
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        // When filtering fails, the lists keep their previous items.
        return;
    }
    Fill();
}

void TCFormDlg::Edit1Change() {
    Refilter(Edit1->text());
}

void TCFormDlg::DBLookupComboBox1Exit() {
    Refilter(DBLookupComboBox1->currentText());
}

// An index from either list is taken as a record position: index 0 moves the table to record 1.
// Negative indexes, indexes at or past RecordCount, and a missing table are ignored.
void TCFormDlg::Choose(int index) {
    if (request_.vehicles == nullptr || index < 0) return;
    store::Table& t = *request_.vehicles;
    if (index >= t.RecordCount()) return;
    try {
        t.SetRecNo(index + 1);
        shown1_ = ToQ(t.Text(request_.first_key));
        shown2_ = ToQ(t.Text(request_.second_key));
    } catch (const std::exception& error) {
        ShowError(questions_, error);
        return;
    }
    // chosen_ is set only after the move and both reads have succeeded.
    chosen_ = true;
    for (auto [list, shown] :
         {std::pair{DBLookupComboBox1, &shown1_}, std::pair{DBLookupComboBox2, &shown2_}}) {
        const QSignalBlocker block(list);
        // Signals are blocked so that setting both lists from code runs no handlers.
        list->setCurrentIndex(index);
        list->setEditText(*shown);
    }
}

void TCFormDlg::DBLookupComboBox1Click(int index) {
    Choose(index);
}

void TCFormDlg::DBLookupComboBox2Click(int index) {
    Choose(index);
}

bool TCFormDlg::eventFilter(QObject* watched, QEvent* event) {
    // Refilters with the first list's text only when the focus leaves the combo box and its edit
    // altogether. The hasFocus check skips a focus move between the two.
    if (event->type() == QEvent::FocusOut && !filling_ &&
        (watched == DBLookupComboBox1 || watched == DBLookupComboBox1->lineEdit())) {
        // Not while its own list pops up.
        if (!DBLookupComboBox1->view()->isVisible() && !DBLookupComboBox1->hasFocus())
            DBLookupComboBox1Exit();
    }
    // The event is never consumed, so the watched widgets still get their own focus-out handling.
    return QDialog::eventFilter(watched, event);
}

void TCFormDlg::showEvent(QShowEvent* event) {
    // Centred on the screen.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Moving by the difference of the centres puts the dialog's middle on the middle of the
        // available area. Example: area centre (960,520) and rect centre (150,100) give top-left
        // (810,420).
        move(area.center() - rect().center());
    }
    QDialog::showEvent(event);
}

}  // namespace ravelto::ui
