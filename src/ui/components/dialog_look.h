#pragma once

// What the program's dialogs share: the face they are designed in, the fixed
// frame without a help button, and the OK / ｷｬﾝｾﾙ pair at the right of a row.

#include <QFont>
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace ravelto::ui {

// ＭＳ Ｐゴシック at 12 pixels (the IPA fonts stand in for it).
QFont DesignFont();
// A fixed frame without the help button, in the design font.
void FixedDialogLook(QDialog& dialog);
// The width a window needs to show `caption` whole in its title bar, beside
// the icon and the buttons the window manager puts there (title bars are set
// in a larger, bold face).
int CaptionWidth(const QString& caption);
// Keeps a dialog laid out by a box layout at least CaptionWidth of its
// caption wide. Call once its caption and layout are set.
void KeepCaptionWhole(QDialog& dialog);
// OKBtn (default, accepts) and CancelBtn "ｷｬﾝｾﾙ" (rejects) made, named and
// connected, pushed to the right of the row returned.
QHBoxLayout* OkCancelRow(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel,
                         const QString& ok_text = QStringLiteral("OK(&Y)"));

}  // namespace ravelto::ui
