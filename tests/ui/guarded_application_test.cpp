// An error escaping an event handler ends that event only: the program goes
// on, and the message is shown once, after the event.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <stdexcept>

#include "core/store/store_error.h"
#include "ui/guarded_application.h"

namespace ravelto::testing {
namespace {

// A window whose every paint reads a table another program holds.
class FailingWidget : public QWidget {
  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint)
            throw store::StoreError("「receive.DB」は他のプログラムが使用中です。");
        return QWidget::event(e);
    }
};

class GuardedApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app_->SetReporter([this](const QString& text) { shown_.push_back(text.toStdString()); });
    }
    void TearDown() override {
        app_->SetReporter([](const QString&) {});
    }
    bool Paint(QWidget& w) {
        QEvent paint(QEvent::Paint);
        return QCoreApplication::sendEvent(&w, &paint);
    }
    ui::GuardedApplication* app_ = static_cast<ui::GuardedApplication*>(qApp);
    std::vector<std::string> shown_;
};

TEST_F(GuardedApplicationTest, AnErrorInAPaintIsShownOnceAfterTheEventAndAgainAfterAKey) {
    FailingWidget w;
    EXPECT_FALSE(Paint(w));
    EXPECT_FALSE(Paint(w));
    EXPECT_TRUE(shown_.empty());  // never inside the paint
    QCoreApplication::processEvents();
    ASSERT_EQ(shown_, std::vector<std::string>{"「receive.DB」は他のプログラムが使用中です。"});

    // Painting again and again while the table is held shows nothing more.
    EXPECT_FALSE(Paint(w));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_.size(), 1u);

    // The user tries again: the message comes again.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&w, &key);
    EXPECT_FALSE(Paint(w));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_.size(), 2u);
}

}  // namespace
}  // namespace ravelto::testing
