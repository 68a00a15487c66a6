/*
 * Shows the product name and a version line, centred in a sunken panel above a single OK button
 * that accepts the dialog. All texts come from dialog_text. The layout's fixed size constraint
 * holds the dialog at the size its contents need, so the user cannot resize it.
 */
#include "ui/components/version_dlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ledgerwin/settings_dialogs.h"

namespace ravelto::ui {

TVersionDlg::TVersionDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VersionDlg"));
    setWindowTitle(QString::fromUtf8(dialog_text::kVersionCaption));
    // Drops the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    ProductName = new QLabel(QString::fromUtf8(dialog_text::kProductTitle), panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont title_font = ProductName->font();
    // The title is 20 pixels and bold, set apart from the version line below, which keeps the
    // label's default font.
    title_font.setPixelSize(20);
    title_font.setBold(true);
    ProductName->setFont(title_font);
    ProductName->setAlignment(Qt::AlignCenter);
    Version = new QLabel(QString::fromUtf8(dialog_text::kVersionLine), panel);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setAlignment(Qt::AlignCenter);
    auto* panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(24, 20, 24, 20);
    panel_layout->setSpacing(12);
    panel_layout->addWidget(ProductName);
    panel_layout->addWidget(Version);

    OKButton = new QPushButton(QString::fromUtf8(dialog_text::kOk), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TVersionDlg::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace ravelto::ui
