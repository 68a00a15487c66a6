#pragma once

// The program's QApplication. An error that escapes an event handler (a table
// another program holds while a window paints, say) would end the program
// inside Qt; here it ends only that event, and its message is shown after the
// event, never inside a paint. The same message is not shown again until the
// user has pressed a key or a mouse button, so a window that fails at every
// paint does not bury the user in boxes.

#include <QApplication>
#include <QString>
#include <functional>

namespace ravelto::ui {

class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // How an escaped error is shown (UTF-8 text of the error); by default an
    // error box with the program's caption.
    void SetReporter(std::function<void(const QString&)> report);

  private:
    std::function<void(const QString&)> report_;
    QString pending_;     // to be shown once the event is over
    QString last_shown_;  // not shown again before the user's next key or click
};

}  // namespace ravelto::ui
