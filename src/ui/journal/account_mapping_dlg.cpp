/*
 * Edits an AccountMapping in a two-column QTableWidget. kRows ties each fixed row's caption to an
 * AccountMapping member through a pointer-to-member, so SetValues and GetValues walk the same rows
 * in the same order. The rows after the fixed ones hold one account per payment kind, in the order
 * of kinds_. The adjustment row puts an editable combo box in its cell, so GetValues reads that
 * row from the widget rather than from an item. 元に戻す refills the grid from a default-constructed
 * mapping while keeping the current kinds.
 */
#include "ui/journal/account_mapping_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/text/cp932.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// The fixed rows: caption and field.
struct Row {
    const char* caption;
    // This is a pointer-to-member; both methods read and write it as m.*field.
    std::string AccountMapping::*field;
};
const Row kRows[] = {
    {"売掛金の勘定科目", &AccountMapping::receivable},
    {"売上の勘定科目", &AccountMapping::sales},
    {"立替金の勘定科目", &AccountMapping::advance},
    {"売上の税区分", &AccountMapping::taxable_sales},
    {"税のない行の税区分", &AccountMapping::outside_tax},
    {"調整額の勘定科目", &AccountMapping::adjustment},
    {"調整額の税区分", &AccountMapping::adjustment_tax},
    {"その他の入金種別の勘定科目", &AccountMapping::other_kind_account},
};
constexpr int kFixedRows = static_cast<int>(std::size(kRows));
// This is the index in kRows of 調整額の勘定科目, the only row that gets a combo box, so it has to match
// that entry's position.
constexpr int kAdjustmentRow = 5;

}  // namespace

TAccountMappingDlg::TAccountMappingDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AccountMappingDlg"));
    setWindowTitle(QStringLiteral("勘定科目の設定"));
    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("設定")});
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setMinimumSize(460, 360);
    auto* note =
        new QLabel(QStringLiteral("会計ソフトに登録してある名前と同じに書いてください。"), this);
    auto* buttons = new QDialogButtonBox(this);
    ResetBtn = buttons->addButton(QStringLiteral("元に戻す"), QDialogButtonBox::ResetRole);
    ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ResetBtn, &QPushButton::clicked, this, [this] {
        // The reset keeps every kind row now shown, including kinds added earlier from the
        // mapping. Every value comes from a default AccountMapping.
        const std::vector<std::string> kinds = kinds_;
        AccountMapping defaults;
        SetValues(defaults, kinds);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

void TAccountMappingDlg::SetValues(const AccountMapping& m, const std::vector<std::string>& kinds) {
    kinds_ = kinds;
    // A kind that the mapping names but the list lacks is appended, so its account stays editable;
    // kinds already present are not added twice. Example: kinds {現金} and a mapping that names 振込
    // give rows for 現金, then 振込.
    for (const auto& [kind, account] : m.kind_accounts)
        if (std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end()) kinds_.push_back(kind);
    Grid->setRowCount(kFixedRows + static_cast<int>(kinds_.size()));
    auto caption = [this](int row, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // With only ItemIsEnabled set, a caption can be neither selected nor edited.
        item->setFlags(Qt::ItemIsEnabled);
        Grid->setItem(row, 0, item);
    };
    for (int r = 0; r < kFixedRows; ++r) {
        caption(r, QString::fromUtf8(kRows[r].caption));
        if (r == kAdjustmentRow) {
            auto* box = new QComboBox(Grid);
            box->setObjectName(QStringLiteral("AdjustmentAccount"));
            box->setEditable(true);
            for (const std::string& a : AdjustmentAccountChoices())
                box->addItem(ToQ(a));
            // On an editable box, setCurrentText shows the stored value even when it is not among
            // the choices.
            box->setCurrentText(ToQ(m.*kRows[r].field));
            Grid->setCellWidget(r, 1, box);
        } else {
            Grid->setItem(r, 1, new QTableWidgetItem(ToQ(m.*kRows[r].field)));
        }
    }
    for (size_t k = 0; k < kinds_.size(); ++k) {
        const int row = kFixedRows + static_cast<int>(k);
        caption(row, QStringLiteral("入金種別「%1」の勘定科目").arg(ToQ(kinds_[k])));
        std::string account;
        for (const auto& [kind, a] : m.kind_accounts)
            if (kind == kinds_[k]) account = a;
        Grid->setItem(row, 1, new QTableWidgetItem(ToQ(account)));
    }
}

AccountMapping TAccountMappingDlg::GetValues() const {
    AccountMapping m;
    const AccountMapping defaults;
    for (int r = 0; r < kFixedRows; ++r) {
        QString text;
        // qobject_cast returns null for every row without the combo box, and those rows fall back
        // to the cell's item.
        if (auto* box = qobject_cast<QComboBox*>(Grid->cellWidget(r, 1)))
            text = box->currentText();
        else if (Grid->item(r, 1))
            text = Grid->item(r, 1)->text();
        text = text.trimmed();
        // A cell that is empty after trimming takes that field's default, so a blank row never
        // saves an empty value.
        m.*kRows[r].field = text.isEmpty() ? defaults.*kRows[r].field : FromQ(text);
    }
    // Any kind accounts in the default mapping are dropped, and a kind whose cell is blank gets no
    // entry at all.
    m.kind_accounts.clear();
    for (size_t k = 0; k < kinds_.size(); ++k) {
        const QTableWidgetItem* item = Grid->item(kFixedRows + static_cast<int>(k), 1);
        const QString text = item ? item->text().trimmed() : QString();
        if (!text.isEmpty()) m.kind_accounts.emplace_back(kinds_[k], FromQ(text));
    }
    return m;
}

}  // namespace ravelto::ui
