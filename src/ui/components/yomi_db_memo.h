#pragma once

// TYomiDBMemo: a memo that captures the reading of each conversion the user
// commits through the input method and hands it on (to OnYomiOut, then to the
// memo named by YomiOut). The reading is followed in the composition Qt
// reports; what is done with it is ledgerwin::YomiDBMemo.

#include <QLineEdit>

#include "core/ledgerwin/yomi_memo.h"
#include "platform/ime_reading.h"

namespace ravelto::platform {
class KanaLock;
}

namespace ravelto::ui {

class TYomiDBMemo : public QLineEdit {
    Q_OBJECT
  public:
    explicit TYomiDBMemo(QWidget* parent = nullptr);

    // YomiOut, OnYomiOut and VKkana.
    ledgerwin::YomiDBMemo& Memo() { return memo_; }
    // The keyboard layer VKkana switches; nullptr: nothing is switched.
    void SetKanaLock(platform::KanaLock* lock);

  protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    ledgerwin::YomiDBMemo memo_;
    platform::ImeReading reading_;
};

}  // namespace ravelto::ui
