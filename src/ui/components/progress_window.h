#pragma once

// The progress of a long command: nothing for its first half second, then a
// window-modal progress dialog (with ｷｬﾝｾﾙ where the command can stop) that
// keeps the screen painted while the command runs.

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

#include "core/ledger/questions.h"

class QProgressDialog;
class QWidget;

namespace ravelto::ui {

class ProgressWindow : public ProgressReport {
  public:
    ProgressWindow(QWidget* parent, const ProgressRequest& request);
    ~ProgressWindow() override;
    bool Step(size_t done, size_t total) override;

    QProgressDialog* Dialog() const { return dialog_; }

  private:
    QPointer<QWidget> parent_;
    ProgressRequest request_;
    QElapsedTimer started_;
    QProgressDialog* dialog_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace ravelto::ui
