#pragma once

// The shop's invoice registration number (適格請求書発行事業者登録番号):
// "T" and 13 digits, the first of them a check digit over the other twelve.
// Kept in a file of its own beside User.INI, which keeps its seven lines.

#include <optional>
#include <string>
#include <string_view>

namespace ravelto {

inline constexpr const char* kRegistrationNumberFile = "RcRegNumber.INI";

// The number as stored ("T" + 13 single-byte digits) from what was typed
// (CP932): full-width letters and digits, a lower-case t, blanks and hyphens
// between the digits are taken; a missing "T" is added. Empty gives empty.
// Nothing when the text is no such number.
std::optional<std::string> NormalizeRegistrationNumber(std::string_view typed);

// True when the check digit of a normalized number fits the other twelve.
bool RegistrationCheckDigitFits(std::string_view normalized);

}  // namespace ravelto
