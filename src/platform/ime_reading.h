#pragma once

// The reading of what the input method commits. Qt tells the composition as
// it goes: the kana as the user types (with romaji still being typed: ｙ, や,
// やｍ, やま, やまだ), the converted text (山田), then the commit. The reading
// of a commit is the last composition made only of kana before it: one still
// holding romaji is passed over, BackSpace shows as a shorter one, F7 as
// katakana. It is handed on as the Japanese input method of Windows gives it:
// half-width katakana in CP932, voiced marks apart (ｶﾞｯｺｳ).

#include <QString>
#include <optional>
#include <string>

class QInputMethodEvent;

namespace ravelto::platform {

class ImeReading {
  public:
    // Follows one input-method event. When it commits text, the reading of
    // that text, or nothing when the composition gave none (text pasted by
    // the input method, a conversion started from kanji).
    std::optional<std::string> Follow(const QInputMethodEvent& event);
    // Follows a composition by its preedit and commit texts.
    std::optional<std::string> Follow(const QString& preedit, const QString& commit);
    // The composition was abandoned (the focus left).
    void Reset() { last_kana_.clear(); }

  private:
    QString last_kana_;
};

// True when the text is a reading: kana (hiragana, katakana, half-width),
// the long-vowel and voiced marks, digits and the kana punctuation; no
// letters, no kanji. Empty text is none.
bool IsKanaReading(const QString& text);

// A reading as half-width katakana, CP932: hiragana and katakana alike,
// ゐ→ｲ, ゑ→ｴ, ヵ→ｶ, ヶ→ｹ, ゎ→ﾜ, ヴ→ｳﾞ; full-width digits as ASCII. Only for
// text IsKanaReading takes.
std::string ToHalfWidthKatakana(const QString& reading);

}  // namespace ravelto::platform
