// Every dialog at the size it opens with, under the program's fonts (the IPA
// fonts standing in for ＭＳ Ｐゴシック): its caption fits a title bar, and no
// label, button or group title of it is cut off.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "ui/accounting/input_set_dlg.h"
#include "ui/accounting/settle_dlg.h"
#include "ui/components/color_dlg.h"
#include "ui/components/dialog_look.h"
#include "ui/components/list_edit_form.h"
#include "ui/components/m_set_dlg.h"
#include "ui/components/pass_dlg.h"
#include "ui/components/user_set_form.h"
#include "ui/components/version_dlg.h"
#include "ui/exchange/c_form_dlg.h"
#include "ui/exchange/put_set_dlg.h"
#include "ui/exchange/restore_pat_dlg.h"
#include "ui/ledgerwin/find_dlg.h"
#include "ui/print/date_select_dlg.h"
#include "ui/print/in_dt_len_form.h"
#include "ui/print/pr_date_sel_dlg.h"
#include "ui/print/print_pat_dlg.h"
#include "ui/print/select_dlg.h"
#include "ui/qt_questions.h"

namespace ravelto::ui {
namespace {

// Ampersands mark shortcut keys and are not drawn, so they are removed before measuring. Note that
// a literal && loses both characters.
QString Plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

// What is cut off in `dialog`, one line each; empty when everything shows.
std::vector<std::string> CutTexts(QDialog& dialog) {
    std::vector<std::string> cut;
    const std::string where = dialog.objectName().toStdString() + ": ";
    if (dialog.frameGeometry().width() < CaptionWidth(dialog.windowTitle()))
        cut.push_back(where + "caption " + dialog.windowTitle().toStdString());
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog)) continue;
        const QString name = w->objectName();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty()) continue;
            if (label->sizeHint().width() > label->width())
                cut.push_back(where + "label " + label->text().toStdString());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const int need = group->fontMetrics().horizontalAdvance(Plain(group->title())) + 16;
            if (!group->title().isEmpty() && need > group->width())
                cut.push_back(where + "group " + group->title().toStdString());
        } else if (qobject_cast<QCheckBox*>(w) != nullptr ||
                   qobject_cast<QRadioButton*>(w) != nullptr) {
            auto* button = static_cast<QAbstractButton*>(w);
            if (button->sizeHint().width() > button->width())
                cut.push_back(where + "item " + button->text().toStdString());
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            const int need = push->fontMetrics().horizontalAdvance(Plain(push->text())) + 6;
            if (!push->text().isEmpty() && need > push->width())
                cut.push_back(where + "button " + push->text().toStdString());
        }
    }
    return cut;
}

// Each dialog is shown and events are processed so its layout has sized the widgets before
// measuring. Every cut text becomes its own failure, so one run lists all of them.
TEST(DialogTexts, EveryDialogShowsItsCaptionAndTextsWhole) {
    QtQuestions questions;
    QDialog* dialogs[] = {
        questions.UserSetForm(),  questions.ColorDlg(),      questions.PassDlg(),
        questions.ListEditForm(), questions.VersionDlg(),    questions.FindDlg(),
        questions.InputSetDlg(),  questions.MSetDlg(),       questions.SettleDlg(),
        questions.RestorePatDlg(), questions.SelectDlg(),    questions.PrintPatDlg(),
        questions.InDTLenForm(),  questions.PrDateSelDlg(),  questions.DateSelectDlg(),
        questions.CFormDlg(),     questions.PutSetDlg(),
    };
    std::vector<std::string> cut;
    for (QDialog* dialog : dialogs) {
        dialog->show();
        QApplication::processEvents();
        for (std::string& line : CutTexts(*dialog)) cut.push_back(std::move(line));
        dialog->hide();
    }
    for (const std::string& line : cut) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace ravelto::ui
