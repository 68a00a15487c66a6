#pragma once

// Full-width digits and Latin letters made half-width, as typed postal codes,
// registration numbers and month captions need them.

#include <string>
#include <string_view>

namespace ravelto {

// CP932 in and out. Full-width ０–９, Ａ–Ｚ and ａ–ｚ become their one-byte
// forms; every other character (hiragana, kanji, the full-width hyphen,
// half-width katakana) stays as it is. A lead byte cut off at the end stays.
std::string ToHalfWidth(std::string_view text);

}  // namespace ravelto
