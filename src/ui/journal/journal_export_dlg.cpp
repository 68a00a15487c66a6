/*
 * Builds the export dialog, with a choice of accounting program, the period, the output file and a
 * button for the account mapping. It keeps the file name proposed until the user types or browses
 * one. The caller fills the controls with SetValues and reads them back with GetValues. The three
 * std::function hooks supply the period picker, the file proposal and the mapping editor, and any
 * hook left empty is simply skipped. file_typed_ is the shared state: SetValues clears it, a user
 * edit or a browse sets it, and Propose overwrites the name only while it is false.
 */
#include "ui/journal/journal_export_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelto::ui {

TJournalExportDlg::TJournalExportDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("JournalExportDlg"));
    setWindowTitle(QStringLiteral("会計ソフトへの書き出し"));
    auto* form = new QFormLayout;
    Format = new QComboBox(this);
    Format->setObjectName(QStringLiteral("Format"));
    Format->addItems({QStringLiteral("弥生会計（弥生インポート形式）"),
                      QStringLiteral("freee（取引インポート）"),
                      QStringLiteral("マネーフォワード クラウド会計（仕訳帳）")});
    form->addRow(QStringLiteral("会計ソフト："), Format);
    Period = new QLabel(this);
    Period->setObjectName(QStringLiteral("Period"));
    PeriodBtn = new QPushButton(QStringLiteral("変更..."), this);
    PeriodBtn->setObjectName(QStringLiteral("PeriodBtn"));
    auto* period = new QHBoxLayout;
    period->addWidget(Period, 1);
    period->addWidget(PeriodBtn);
    form->addRow(QStringLiteral("期間："), period);
    FileName = new QLineEdit(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    FileName->setMinimumWidth(380);
    BrowseBtn = new QPushButton(QStringLiteral("参照..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    auto* file = new QHBoxLayout;
    file->addWidget(FileName, 1);
    file->addWidget(BrowseBtn);
    form->addRow(QStringLiteral("ファイル名："), file);
    MappingBtn = new QPushButton(QStringLiteral("勘定科目の設定..."), this);
    MappingBtn->setObjectName(QStringLiteral("MappingBtn"));

    auto* buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(QStringLiteral("書き出し"), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The proposal depends on the format, so changing the program proposes the name again; a name
    // the user typed is left as it is.
    connect(Format, &QComboBox::currentIndexChanged, this, [this] { Propose(); });
    // textEdited fires only for the user's own edits, not for setText, so the names that Propose
    // writes never mark the file as typed.
    connect(FileName, &QLineEdit::textEdited, this, [this] { file_typed_ = true; });
    connect(PeriodBtn, &QPushButton::clicked, this, [this] {
        if (!ChoosePeriod) return;
        // An empty optional means the period was not changed, so the label and the file stay.
        // Otherwise the label is set first, so ProposeFile reads the new period from it.
        if (const auto chosen = ChoosePeriod()) {
            Period->setText(*chosen);
            Propose();
        }
    });
    connect(MappingBtn, &QPushButton::clicked, this, [this] {
        if (EditMapping) EditMapping();
    });
    connect(BrowseBtn, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getSaveFileName(this, QStringLiteral("書き出すファイル"), FileName->text(),
                                         QStringLiteral("CSV ファイル (*.csv);;全て (*)"));
        // A cancelled save dialog returns an empty string; the name and the typed flag stay as
        // they were.
        if (chosen.isEmpty()) return;
        FileName->setText(chosen);
        file_typed_ = true;
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(MappingBtn, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
}

void TJournalExportDlg::Propose() {
    if (!file_typed_ && ProposeFile) FileName->setText(ProposeFile(Format->currentIndex()));
}

void TJournalExportDlg::SetValues(const Values& v) {
    // Cleared first, so the setCurrentIndex below may propose a name. The given file then
    // overwrites it. An empty file is proposed again with the final format and period, e.g. {1,
    // period, ""} ends showing ProposeFile(1).
    file_typed_ = false;
    Period->setText(v.period);
    Format->setCurrentIndex(v.format);
    FileName->setText(v.file);
    if (v.file.isEmpty()) Propose();
}

TJournalExportDlg::Values TJournalExportDlg::GetValues() const {
    // The file is trimmed, so a name typed with stray spaces comes out without them.
    return {Format->currentIndex(), Period->text(), FileName->text().trimmed()};
}

}  // namespace ravelto::ui
