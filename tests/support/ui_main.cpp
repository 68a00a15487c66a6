#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <QApplication>

#include "support/workspace.h"
#include "ui/application_setup.h"
#include "ui/guarded_application.h"

int main(int argc, char** argv) {
    // gtest_discover_tests runs this binary at build time, before CTest's
    // environment applies: choose the offscreen platform here.
    if (::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    ravelto::testing::Workspace::Enter();  // XDG folders exist before Qt reads them
    ravelto::ui::GuardedApplication app(argc, argv);
    ravelto::ui::SetUpApplication(app);
    // A modal box would hold a test up: an error that escaped a handler is
    // printed, and the test that expects one sets its own reporter.
    app.SetReporter([](const QString& text) {
        fprintf(stderr, "error escaped an event handler: %s\n", text.toUtf8().constData());
    });
    ravelto::testing::Workspace::Leave();
    ravelto::testing::InstallWorkspaceListener();
    return RUN_ALL_TESTS();
}
