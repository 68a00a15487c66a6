/*
 * Converts between the core's CP932 strings and QString through UTF-8; FromQKeeping returns the
 * original bytes when the shown text is unchanged, so an unedited field gives back exactly what it
 * held.
 */
#include "ui/qtext.h"

#include "core/ledger/questions.h"
#include "core/text/cp932.h"

namespace ravelto::ui {

QString ToQ(std::string_view cp932) {
    return QString::fromStdString(Cp932ToUtf8Lenient(cp932));
}

std::string FromQ(const QString& text) {
    return Utf8ToCp932(text.toStdString());
}

std::string FromQKeeping(const QString& text, std::string_view original) {
    if (text == ToQ(original)) return std::string(original);
    return FromQ(text);
}

}  // namespace ravelto::ui
