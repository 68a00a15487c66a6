/*
 * Shows the progress of a long command only once it has run for a while. Step creates the dialog
 * on its first call after the delay, maps done/total onto a fixed scale, pumps events and reports
 * whether to go on. A cancellation, once seen, sticks: every later Step returns false without
 * touching the dialog.
 */
#include "ui/components/progress_window.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "ui/qtext.h"

namespace ravelto::ui {

namespace {
constexpr qint64 kShowAfterMs = 500;
constexpr int kSteps = 1000;
}  // namespace

ProgressWindow::ProgressWindow(QWidget* parent, const ProgressRequest& request)
    : parent_(parent), request_(request) {
    started_.start();
}

ProgressWindow::~ProgressWindow() {
    delete dialog_;
}

bool ProgressWindow::Step(size_t done, size_t total) {
    if (cancelled_) return false;
    if (dialog_ == nullptr) {
        // Until half a second has passed, nothing is shown and the command simply goes on.
        if (started_.elapsed() < kShowAfterMs) return true;
        dialog_ = new QProgressDialog(parent_);
        dialog_->setObjectName(QStringLiteral("ProgressDialog"));
        dialog_->setWindowTitle(ToQ(request_.caption));
        dialog_->setLabelText(ToQ(request_.label));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->setRange(0, kSteps);
        if (request_.can_cancel)
            dialog_->setCancelButtonText(QStringLiteral("ｷｬﾝｾﾙ"));
        else
            dialog_->setCancelButton(nullptr);
        dialog_->show();
    }
    // Scaled to 0..kSteps: 3 of 8 done gives 375, and a total of 0 gives 0. A done beyond total is
    // capped at kSteps on the next line.
    const int value = total == 0 ? 0 : static_cast<int>(static_cast<double>(done) / total * kSteps);
    dialog_->setValue(value < kSteps ? value : kSteps);
    // Window-modal: only the dialog takes input while the command runs.
    QCoreApplication::processEvents();
    if (request_.can_cancel && dialog_->wasCanceled()) cancelled_ = true;
    return !cancelled_;
}

}  // namespace ravelto::ui
