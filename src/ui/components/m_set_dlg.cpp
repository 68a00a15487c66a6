/*
 * Builds the fixed-size 期間設定 dialog: two editable month lists filled from one PeriodRequest, a
 * hidden label that records an OK close, and a default OK button, which Enter in either list also
 * presses. When either list changes, both current items go to the period rules, which may return
 * another index for the list that changed. filling_ mutes those handlers while SetItems refills
 * the lists.
 */
#include "ui/components/m_set_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ledgerwin/period_limit.h"
#include "core/text/reiwa.h"
#include "ui/components/dialog_look.h"
#include "ui/components/enter_in_list.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TMSetDlg::TMSetDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MSetDlg"));
    setWindowTitle(QStringLiteral("期間設定"));
    FixedDialogLook(*this);

    Panel1 = new QLabel(QStringLiteral(" 期間を指定してください"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setMinimumHeight(24);

    auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // Editable so a month can be typed. NoInsert keeps typed text out of the items, so typed
        // text that matches no item reads as -1 in Selection.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(140);
        EnterPressesDefaultButton(box);
        return box;
    };
    FromComboBox = combo("FromComboBox");
    ToComboBox = combo("ToComboBox");
    Label1 = new QLabel(QStringLiteral("から"), this);
    Label2 = new QLabel(QStringLiteral("迄"), this);
    connect(FromComboBox, &QComboBox::currentIndexChanged, this, [this] { FromComboBoxChange(); });
    connect(ToComboBox, &QComboBox::currentIndexChanged, this, [this] { ToComboBoxChange(); });

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TMSetDlg::OKBtnClick);
    MSetLabel = new QLabel(this);
    MSetLabel->setObjectName(QStringLiteral("MSetLabel"));
    MSetLabel->hide();

    auto* rows = new QGridLayout;
    rows->setContentsMargins(20, 6, 20, 6);
    rows->setHorizontalSpacing(6);
    rows->addWidget(FromComboBox, 0, 0);
    rows->addWidget(Label1, 0, 1);
    rows->addWidget(ToComboBox, 1, 0);
    rows->addWidget(Label2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->addWidget(Panel1);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TMSetDlg::SetItems(const PeriodRequest& request) {
    // Clearing and adding items change the current index and would fire the change handlers on
    // half-filled lists; filling_ makes them return at once.
    filling_ = true;
    for (QComboBox* box : {FromComboBox, ToComboBox}) {
        box->clear();
        // Both lists get the same labels in the same order, so an index means the same month in
        // either list.
        for (const auto& item : request.items)
            box->addItem(ToQ(ShowEra(item)));
    }
    FromComboBox->setCurrentIndex(request.from);
    ToComboBox->setCurrentIndex(request.to);
    filling_ = false;
}

int TMSetDlg::ItemOf(const QComboBox* box) {
    // Looks the text up instead of using currentIndex, so typed text equal to an item's label
    // counts as that item. For example, typing exactly the label of item 3 gives 3, and any other
    // typed text gives -1.
    return box->findText(box->currentText(), Qt::MatchExactly);
}

PeriodResult TMSetDlg::Selection() const {
    return {ItemOf(FromComboBox), ItemOf(ToComboBox)};
}

void TMSetDlg::FromComboBoxChange() {
    if (filling_) return;
    const int from = ledgerwin::PeriodFromChanged(ItemOf(FromComboBox), ItemOf(ToComboBox));
    // setCurrentIndex fires currentIndexChanged, which comes straight back into this handler. The
    // inequality check makes that second pass change nothing, which ends the recursion. A negative
    // result leaves the list as it is.
    if (from >= 0 && from != FromComboBox->currentIndex()) FromComboBox->setCurrentIndex(from);
}

void TMSetDlg::ToComboBoxChange() {
    if (filling_) return;
    const int to = ledgerwin::PeriodToChanged(ItemOf(FromComboBox), ItemOf(ToComboBox));
    if (to >= 0 && to != ToComboBox->currentIndex()) ToComboBox->setCurrentIndex(to);
}

void TMSetDlg::OKBtnClick() {
    // The hidden label is how a caller tells an OK close from any other close.
    MSetLabel->setText(QStringLiteral("OK"));
    accept();
}

void TMSetDlg::showEvent(QShowEvent* event) {
    // Cleared on each show, so an "OK" left from an earlier showing is never read as this one's.
    MSetLabel->clear();
    // Each time from the "from" list, whatever had the focus last time.
    FromComboBox->setFocus();
    QDialog::showEvent(event);
}

}  // namespace ravelto::ui
