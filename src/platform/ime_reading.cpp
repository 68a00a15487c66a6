#include "platform/ime_reading.h"

#include <QInputMethodEvent>

namespace ravelto::platform {

namespace {

constexpr char16_t kHalfBase = 0xFF61;  // ｡, CP932 0xA1
constexpr char16_t kHalfVoiced = 0xFF9E;
constexpr char16_t kHalfSemiVoiced = 0xFF9F;

// Full-width katakana in the order of their half-width forms ｦ (U+FF66) to
// ﾝ (U+FF9D).
const QString& FullInHalfOrder() {
    static const QString s = QStringLiteral(
        "ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメ"
        "モ"
        "ヤユヨラリルレロワン");
    return s;
}

char Byte(char16_t half) {
    return static_cast<char>(0xA1 + (half - kHalfBase));
}

bool IsHiragana(char16_t c) {
    return c >= 0x3041 && c <= 0x3096;
}
bool IsKatakana(char16_t c) {
    return c >= 0x30A1 && c <= 0x30FC;  // ァ … ー, ・ included
}

// One katakana (full-width) as half-width bytes.
std::string HalfOfKatakana(char16_t c) {
    switch (c) {
        case u'ヰ':
            return {Byte(u'ｲ')};
        case u'ヱ':
            return {Byte(u'ｴ')};
        case u'ヵ':
            return {Byte(u'ｶ')};
        case u'ヶ':
            return {Byte(u'ｹ')};
        case u'ヮ':
            return {Byte(u'ﾜ')};
        case u'ヴ':
            return {Byte(u'ｳ'), Byte(kHalfVoiced)};
        case u'ヷ':
            return {Byte(u'ﾜ'), Byte(kHalfVoiced)};
        case u'ヸ':
            return {Byte(u'ｲ'), Byte(kHalfVoiced)};
        case u'ヹ':
            return {Byte(u'ｴ'), Byte(kHalfVoiced)};
        case u'ヺ':
            return {Byte(u'ｦ'), Byte(kHalfVoiced)};
        case u'・':
            return {Byte(u'･')};
        default:
            break;
    }
    const QString& order = FullInHalfOrder();
    qsizetype at = order.indexOf(QChar(c));
    if (at >= 0) return {Byte(static_cast<char16_t>(0xFF66 + at))};
    // A voiced kana follows its plain one (ガ after カ, パ two after ハ).
    at = order.indexOf(QChar(static_cast<char16_t>(c - 1)));
    if (at >= 0) return {Byte(static_cast<char16_t>(0xFF66 + at)), Byte(kHalfVoiced)};
    at = order.indexOf(QChar(static_cast<char16_t>(c - 2)));
    if (at >= 0) return {Byte(static_cast<char16_t>(0xFF66 + at)), Byte(kHalfSemiVoiced)};
    return {};
}

// Other characters a reading may hold, as half-width bytes; empty: none.
std::string HalfOfOther(char16_t c) {
    if (c >= 0xFF61 && c <= 0xFF9F) return {Byte(c)};
    if (c >= u'0' && c <= u'9') return {static_cast<char>(c)};
    if (c >= 0xFF10 && c <= 0xFF19) return {static_cast<char>('0' + (c - 0xFF10))};
    switch (c) {
        case u'。':
            return {Byte(u'｡')};
        case u'「':
            return {Byte(u'｢')};
        case u'」':
            return {Byte(u'｣')};
        case u'、':
            return {Byte(u'､')};
        case u'゛':
            return {Byte(kHalfVoiced)};
        case u'゜':
            return {Byte(kHalfSemiVoiced)};
        default:
            return {};
    }
}

}  // namespace

bool IsKanaReading(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (IsHiragana(c) || IsKatakana(c) || !HalfOfOther(c).empty()) continue;
        return false;
    }
    return true;
}

std::string ToHalfWidthKatakana(const QString& reading) {
    std::string out;
    for (QChar qc : reading) {
        char16_t c = qc.unicode();
        if (c >= 0x3041 && c <= 0x3096) c = static_cast<char16_t>(c + 0x60);  // to katakana
        if (IsKatakana(c))
            out += HalfOfKatakana(c);
        else
            out += HalfOfOther(c);
    }
    return out;
}

std::optional<std::string> ImeReading::Follow(const QInputMethodEvent& event) {
    return Follow(event.preeditString(), event.commitString());
}

std::optional<std::string> ImeReading::Follow(const QString& preedit, const QString& commit) {
    std::optional<std::string> reading;
    if (!commit.isEmpty()) {
        // Kana committed as they are are their own reading.
        if (IsKanaReading(commit))
            reading = ToHalfWidthKatakana(commit);
        else if (!last_kana_.isEmpty())
            reading = ToHalfWidthKatakana(last_kana_);
        last_kana_.clear();
    }
    // What is composed after the commit (the next word begun at once). An
    // empty composition keeps the kana: the input method may hide its
    // composition just before it sends the commit.
    if (IsKanaReading(preedit)) last_kana_ = preedit;
    return reading;
}

}  // namespace ravelto::platform
