#pragma once

// Q: a caption of the ledger window, written in UTF-8 in its source.

#include <QString>

namespace ravelto::ui {

inline QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace ravelto::ui
