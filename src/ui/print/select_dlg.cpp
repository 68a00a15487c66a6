/*
 * Builds the 印刷名 chooser, an editable combo box whose picked index is tracked in chosen_ apart
 * from its text. Picking an entry from the drop-down sets chosen_ to that index, and any typing
 * resets it to -1, so the caller can tell a listed name from typed text.
 */
#include "ui/print/select_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_look.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TSelectDlg::TSelectDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectDlg"));
    setWindowTitle(QStringLiteral("印刷名"));
    FixedDialogLook(*this);

    Panel1 = new QLabel(QStringLiteral("印刷名を指定して下さい。"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setMinimumHeight(26);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // NoInsert keeps typed text out of the list, so the indices stay those of the names given to
    // FormShow.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(240);
    QHBoxLayout* buttons = OkCancelRow(*this, OKBtn, CancelBtn, QStringLiteral("OK"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(Panel1);
    layout->addWidget(ComboBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A name picked from the list is the choice; typing over it is none.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { chosen_ = index; });
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { chosen_ = -1; });
}

void TSelectDlg::FormShow(const std::optional<std::vector<std::string>>& names) {
    if (names) {
        ComboBox1->clear();
        for (const std::string& name : *names)
            ComboBox1->addItem(ToQ(name));
    }
    // Index -1 with the edit text set shows 新規追加 without selecting an entry, and chosen_ is reset
    // so that a pick from an earlier showing does not carry over.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QStringLiteral("新規追加"));
    chosen_ = -1;
}

}  // namespace ravelto::ui
