#include "ui/components/yomi_db_memo.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <optional>
#include <string>
#include <utility>

#include "platform/caps_lock.h"

namespace ravelto::ui {

TYomiDBMemo::TYomiDBMemo(QWidget* parent) : QLineEdit(parent) {
    // Names are typed through the input method.
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

void TYomiDBMemo::SetKanaLock(platform::KanaLock* lock) {
    if (lock == nullptr)
        memo_.SetKanaToggle = nullptr;
    else
        memo_.SetKanaToggle = [lock](bool on) { lock->Set(on); };
}

void TYomiDBMemo::inputMethodEvent(QInputMethodEvent* event) {
    // The reading goes on before the committed text goes in.
    if (std::optional<std::string> reading = reading_.Follow(*event))
        memo_.ReadingCommitted(std::move(*reading));
    QLineEdit::inputMethodEvent(event);
}

void TYomiDBMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) memo_.EscKey();
    QLineEdit::keyPressEvent(event);
}

void TYomiDBMemo::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    reading_.Reset();
    memo_.Enter();
}

void TYomiDBMemo::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window or a popup taking the focus is not leaving the memo:
    // the readings are stored when the user really leaves it.
    const Qt::FocusReason reason = event->reason();
    const bool leaving = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
    memo_.Exit(leaving && isModified());
    if (leaving) setModified(false);
}

}  // namespace ravelto::ui
