#pragma once

// The Qt application the drawing benchmarks need (fonts, printers), made once,
// offscreen, without a display.

#include <QApplication>
#include <cstdlib>

#include "ui/application_setup.h"

namespace ravelto::bench {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "ravelto_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* a = new QApplication(argc, argv);
        ui::SetUpApplication(*a);
        return a;
    }();
    (void)app;
}

}  // namespace ravelto::bench
