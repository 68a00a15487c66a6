#pragma once

// 督促状の文面: the letter's text, the bank account, the days to the payment
// deadline, and the age and amount a reminder is sent from. Takes the
// settings in, gives the edited ones out.

#include <QDialog>

#include "core/settings/reminder_letter.h"

class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace ravelto::ui {

class ReminderLetterDlg : public QDialog {
  public:
    ReminderLetterDlg(const ReminderLetter& letter, QWidget* parent = nullptr);
    // The settings as edited (after exec() gave Accepted). A character CP932
    // lacks is refused when OK is pressed.
    const ReminderLetter& Result() const { return result_; }

    QPlainTextEdit* TextEdit() const { return text_; }
    QLineEdit* AccountEdit() const { return account_; }
    void accept() override;

  private:
    ReminderLetter result_;
    QPlainTextEdit* text_ = nullptr;
    QLineEdit* account_ = nullptr;
    QSpinBox* days_ = nullptr;
    QSpinBox* months_ = nullptr;
    QSpinBox* minimum_ = nullptr;
};

}  // namespace ravelto::ui
