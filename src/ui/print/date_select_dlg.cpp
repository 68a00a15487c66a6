/*
 * A fixed-size, always-on-top radio chooser. SetItems replaces all radio buttons in RadioGroup1
 * with one per word, arranged column by column. Selected returns the id of the checked button,
 * which is that word's index. OK only accepts, and because the button group is exclusive, at most
 * one button is checked at a time.
 */
#include "ui/print/date_select_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/dialog_look.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TDateSelectDlg::TDateSelectDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DateSelectDlg"));
    setWindowTitle(QStringLiteral("日付選択"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    setFont(DesignFont());

    RadioGroup1 = new QGroupBox(QStringLiteral("日付を選択して下さい"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The grid is not kept in a member. SetItems gets it back through RadioGroup1->layout().
    new QGridLayout(RadioGroup1);
    buttons_ = new QButtonGroup(this);
    buttons_->setExclusive(true);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(10);
    layout->addWidget(RadioGroup1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepCaptionWhole(*this);
}

void TDateSelectDlg::SetItems(const std::vector<std::string>& words, int columns, int selected) {
    auto* grid = static_cast<QGridLayout*>(RadioGroup1->layout());
    // Each call starts from an empty group, so words from a previous call never remain.
    for (QRadioButton* item : items_) {
        buttons_->removeButton(item);
        delete item;
    }
    items_.clear();
    const int count = static_cast<int>(words.size());
    const int cols = std::max(1, columns);
    // rows is the word count divided by the columns, rounded up, and is at least 1. For example, 7
    // words in 3 columns give 3 rows, and word 4 then sits at row 1, column 1. A columns value of
    // 0 or below counts as 1.
    const int rows = std::max(1, (count + cols - 1) / cols);
    for (int i = 0; i < count; ++i) {
        auto* item = new QRadioButton(ToQ(words[static_cast<size_t>(i)]), RadioGroup1);
        item->setObjectName(QStringLiteral("Item%1").arg(i));
        buttons_->addButton(item, i);
        grid->addWidget(item, i % rows, i / rows);
        items_.push_back(item);
    }
    // If selected is out of range, nothing is checked. In that case Selected returns -1, because
    // checkedId returns -1 when no button is checked.
    if (selected >= 0 && selected < count) items_[static_cast<size_t>(selected)]->setChecked(true);
}

int TDateSelectDlg::Selected() const {
    // The id is the word index that was passed to addButton in SetItems.
    return buttons_->checkedId();
}

QRadioButton* TDateSelectDlg::Item(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size())
               ? items_[static_cast<size_t>(index)]
               : nullptr;
}

}  // namespace ravelto::ui
