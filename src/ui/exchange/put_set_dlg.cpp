/*
 * Builds the carried-over-balance item dialog as a fixed-size column: two centred labels, an
 * editable drop-down and a single OK button. The dialog is centred on its screen each time it is
 * shown. The caller reads the drop-down's text; nothing here stores it.
 */
#include "ui/exchange/put_set_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/components/dialog_look.h"

namespace ravelto::ui {

TPutSetDlg::TPutSetDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PutSetDlg"));
    setWindowTitle(QStringLiteral("修理明細書書込設定"));
    FixedDialogLook(*this);

    Label1 = new QLabel(QStringLiteral("繰越金を修理明細書に書き込む"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(QStringLiteral("項目名を設定してください。"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // NoInsert keeps typed text out of the list, so the list still offers only コメント while the
    // current text can be anything the user types.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItem(QStringLiteral("コメント"));
    ComboBox1->setMinimumWidth(200);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setFixedSize(75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ComboBox1);
    layout->addLayout(buttons);
    // SetFixedSize fixes the dialog to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepCaptionWhole(*this);
}

void TPutSetDlg::showEvent(QShowEvent* event) {
    // Centred on the screen.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Subtracting the dialog's own centre from the area's centre gives the top-left position
        // that centres it. This runs before the base class's showEvent.
        move(area.center() - rect().center());
    }
    QDialog::showEvent(event);
}

}  // namespace ravelto::ui
