/*
 * Builds the インボイス設定 dialog and moves values between its widgets and a Values struct. SetValues
 * fills the widgets, the user edits them, and GetValues reads them back. Both treat the rounding
 * combo's index as the TaxRounding value. They treat the honorific combo as the person form at
 * index 0 and the company form at index 1. The default archive folder passes through the dialog in
 * default_archive_, which feeds the folder placeholder and the browse button's starting point.
 * Nothing is checked or saved here.
 */
#include "ui/billing/invoice_settings_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/qtext.h"

namespace ravelto::ui {

TInvoiceSetDlg::TInvoiceSetDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InvoiceSetDlg"));
    setWindowTitle(QStringLiteral("インボイス設定"));
    auto* form = new QFormLayout;
    Rounding = new QComboBox(this);
    Rounding->setObjectName(QStringLiteral("Rounding"));
    // SetValues and GetValues cast the combo index straight to and from TaxRounding, so these
    // items must be added in the enum's value order, or the choice shown would differ from the one
    // stored.
    for (TaxRounding r : {TaxRounding::Down, TaxRounding::HalfUp, TaxRounding::Up})
        Rounding->addItem(ToQ(TaxRoundingName(r)));
    form->addRow(QStringLiteral("消費税の端数："), Rounding);
    Honorific = new QComboBox(this);
    Honorific->setObjectName(QStringLiteral("Honorific"));
    // Person form at index 0, company form at index 1; SetValues and GetValues both depend on this
    // order.
    Honorific->addItem(ToQ(HonorificPerson()));
    Honorific->addItem(ToQ(HonorificCompany()));
    form->addRow(QStringLiteral("宛名の敬称："), Honorific);
    ArchiveDir = new QLineEdit(this);
    ArchiveDir->setObjectName(QStringLiteral("ArchiveDir"));
    ArchiveDir->setMinimumWidth(320);
    BrowseBtn = new QPushButton(QStringLiteral("参照..."), this);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    auto* archive = new QHBoxLayout;
    archive->addWidget(ArchiveDir, 1);
    archive->addWidget(BrowseBtn);
    form->addRow(QStringLiteral("控えの保存先："), archive);
    RestIsAdvance = new QCheckBox(
        QStringLiteral("諸費用のうち自賠責・重量税・印紙代以外（代行手数料など）も立替金とする"),
        this);
    RestIsAdvance->setObjectName(QStringLiteral("RestIsAdvance"));
    // The empty label puts the checkbox in the field column, lined up under the other fields.
    form->addRow(QString(), RestIsAdvance);
    RegNumber = new QLineEdit(this);
    RegNumber->setObjectName(QStringLiteral("RegNumber"));
    // The placeholder only hints at the form; nothing here enforces it.
    RegNumber->setPlaceholderText(QStringLiteral("T1234567890123"));
    form->addRow(QStringLiteral("登録番号："), RegNumber);

    auto* note = new QLabel(
        QStringLiteral("保存先を空にすると、データのフォルダの隣の ARCHIVE に保存します。\n"
                       "発行した請求書の控えは削除できません。"),
        this);
    auto* buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Starts the chooser at the typed folder, or at default_archive_ when the field is empty.
    // default_archive_ is set only by SetValues, so before that call the start path is empty. A
    // cancelled chooser returns an empty string and leaves the field unchanged.
    connect(BrowseBtn, &QPushButton::clicked, this, [this] {
        const QString start = ArchiveDir->text().isEmpty()
                                  ? QString::fromStdString(default_archive_.string())
                                  : ArchiveDir->text();
        const QString dir =
            QFileDialog::getExistingDirectory(this, QStringLiteral("控えの保存先"), start);
        if (!dir.isEmpty()) ArchiveDir->setText(dir);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

void TInvoiceSetDlg::SetValues(const Values& v) {
    Rounding->setCurrentIndex(static_cast<int>(v.settings.rounding));
    // Any honorific other than the company form, including an unrecognised one, selects the person
    // form.
    Honorific->setCurrentIndex(v.settings.honorific == HonorificCompany() ? 1 : 0);
    // An empty archive_dir leaves the field empty, so the placeholder set below shows the default
    // folder instead.
    ArchiveDir->setText(QString::fromStdString(v.settings.archive_dir.string()));
    default_archive_ = v.default_archive;
    ArchiveDir->setPlaceholderText(QString::fromStdString(v.default_archive.string()));
    RestIsAdvance->setChecked(v.settings.rest_of_fees_is_advance);
    RegNumber->setText(ToQ(v.registration_number));
}

TInvoiceSetDlg::Values TInvoiceSetDlg::GetValues() const {
    Values v;
    // Trimming turns a whitespace-only entry into an empty path, the case the note under the form
    // describes as saving to ARCHIVE.
    v.settings.rounding = static_cast<TaxRounding>(Rounding->currentIndex());
    v.settings.honorific = Honorific->currentIndex() == 1 ? HonorificCompany() : HonorificPerson();
    const QString dir = ArchiveDir->text().trimmed();
    v.settings.archive_dir = std::filesystem::path(dir.toStdString());
    v.settings.rest_of_fees_is_advance = RestIsAdvance->isChecked();
    // Only trimmed; the registration number is not validated here.
    v.registration_number = FromQ(RegNumber->text().trimmed());
    // Passed back unchanged so the returned Values can be given to SetValues again as they are.
    v.default_archive = default_archive_;
    return v;
}

}  // namespace ravelto::ui
