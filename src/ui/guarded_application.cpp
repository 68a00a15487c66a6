/*
 * Sends every event through QApplication::notify inside a try block. When a std::exception
 * escapes, its message is shown afterwards from a zero-delay timer. The message is also kept in
 * last_shown_, which suppresses a repeat of it until the next key or mouse press clears it.
 */
#include "ui/guarded_application.h"

#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <utility>

#include "ui/application_setup.h"

namespace ravelto::ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    report_ = [](const QString& text) {
        QMessageBox::critical(nullptr, QString::fromUtf8(kApplicationTitle), text);
    };
}

void GuardedApplication::SetReporter(std::function<void(const QString&)> report) {
    report_ = std::move(report);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    // The clear happens before dispatch, so an error raised by this same press can be shown again.
    if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) last_shown_.clear();
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        // While one message waits in pending_, any others are dropped, so at most one timer is
        // outstanding.
        if (text != last_shown_ && pending_.isEmpty()) {
            pending_ = text;
            QTimer::singleShot(0, this, [this] {
                const QString shown = std::exchange(pending_, QString());
                last_shown_ = shown;
                if (report_) report_(shown);
            });
        }
        // Returning false tells Qt the event was not handled.
        return false;
    }
}

}  // namespace ravelto::ui
