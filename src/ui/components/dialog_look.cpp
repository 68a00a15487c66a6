/*
 * Gives dialogs a shared face and fixed frame, widens a dialog so its caption fits its title bar,
 * and builds the OK / cancel row. FixedDialogLook and OkCancelRow are used while a dialog is being
 * built. KeepCaptionWhole reads the finished caption and layout, so it must come after both.
 */
#include "ui/components/dialog_look.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

namespace ravelto::ui {

// A fresh QFont on each call, so a caller can change its size or weight without touching anyone
// else's font.
QFont DesignFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    return font;
}

void FixedDialogLook(QDialog& dialog) {
    // OR adds the fixed-size hint and AND with the complement drops only the help button; the
    // dialog's other flags stay.
    dialog.setWindowFlags((dialog.windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                          ~Qt::WindowContextHelpButtonHint);
    dialog.setFont(DesignFont());
}

int CaptionWidth(const QString& caption) {
    QFont font = DesignFont();
    // Title bars use a larger, bold face, so the caption is measured at that size and weight
    // rather than in the dialog's font.
    font.setPixelSize(15);
    font.setBold(true);
    // Icon, close button and the margins of common window managers.
    constexpr int kTitleBarExtras = 110;
    // Example: a caption that advances 90 pixels needs 200.
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarExtras;
}

void KeepCaptionWhole(QDialog& dialog) {
    auto* box = qobject_cast<QBoxLayout*>(dialog.layout());
    if (box == nullptr) return;
    const QMargins margins = box->contentsMargins();
    // A strut of a vertical box is its least width.
    if (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)
        box->addStrut(CaptionWidth(dialog.windowTitle()) - margins.left() - margins.right());
}

QHBoxLayout* OkCancelRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel,
                         const QString& ok_text) {
    ok = new QPushButton(ok_text, &dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The row is returned unattached; the caller adds it to the dialog's layout. The buttons
    // already belong to the dialog.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace ravelto::ui
