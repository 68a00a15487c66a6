#pragma once

// The reading of a name as the input method gives it (half-width katakana,
// possibly with ASCII) turned into the hiragana that ふりがな holds. CP932 in
// and out.

#include <string>
#include <string_view>

namespace ravelto {

// Half-width kana become hiragana (voiced and semi-voiced pairs as one
// character, ｳﾞ as う゛); the long-vowel mark ｰ and the hyphen become the vowel
// of the kana before them, or ー after ん or at the start. Anything else is
// copied as it is: ASCII, a voiced mark on its own, and double-byte characters
// whole (their second byte is never taken for a kana).
std::string KanaToHiragana(std::string_view half_width_kana);

}  // namespace ravelto
