/*
 * Converts half-width katakana readings in CP932 to hiragana by walking the input byte by byte. A
 * double-byte character is copied whole first, so its trail byte is never looked up as kana. Then
 * a kana followed by ﾞ or ﾟ is tried as one voiced character through VoicedOf, then the long-vowel
 * mark, then a single kana through the Singles table. The loop carries the vowel of the last kana
 * written, and the long-vowel mark and the hyphen turn that vowel into a hiragana vowel.
 */
#include "core/text/kana_to_hiragana.h"

#include <array>
#include <cstddef>

#include "core/text/cp932.h"

namespace ravelto {

namespace {

constexpr unsigned char kVoiced = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoiced = 0xDF;  // ﾟ
constexpr unsigned char kLongVowel = 0xB0;   // ｰ
constexpr unsigned char kSmallA = 0xA7;      // ｧ
constexpr unsigned char kKanaA = 0xB1;       // ｱ
constexpr unsigned char kKanaN = 0xDD;       // ﾝ
constexpr unsigned char kKanaWo = 0xA6;      // ｦ
constexpr unsigned char kKanaU = 0xB3;       // ｳ
constexpr unsigned char kKanaKa = 0xB6;      // ｶ
constexpr unsigned char kKanaTa = 0xC0;      // ﾀ
constexpr unsigned char kKanaTo = 0xC4;      // ﾄ
constexpr unsigned char kKanaHa = 0xCA;      // ﾊ
constexpr unsigned char kKanaHo = 0xCE;      // ﾎ

// The vowel of a kana: 0…4 for a, i, u, e, o; kNone for ﾝ and non-kana.
constexpr int kNone = -1;

// One table slot: the hiragana for a kana byte and its vowel; a slot left unset holds an empty
// string and kNone.
struct Single {
    std::string hiragana;  // CP932
    int vowel = kNone;
};

// ｦ (A6) to ﾝ (DD), ｰ (B0) left out.
const std::array<Single, 0xDE - 0xA6>& Singles() {
    // Built once on the first call. The index is the byte minus 0xA6 (ｦ), so the 56 slots run from
    // ｦ up to ﾝ. The ｰ slot stays empty because KanaToHiragana handles that byte before it looks
    // here.
    static const std::array<Single, 0xDE - 0xA6> table = [] {
        std::array<Single, 0xDE - 0xA6> t{};
        auto at = [&t](unsigned char b) -> Single& { return t[static_cast<size_t>(b - 0xA6)]; };
        at(kKanaWo) = {sj("を"), 4};
        const char* small[] = {"ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゃ", "ゅ", "ょ", "っ"};
        const int small_vowels[] = {0, 1, 2, 3, 4, 0, 2, 4, 2};
        // ｧ to ｯ are consecutive bytes, so the small kana and their vowels are filled by offset
        // from ｧ; ｬ ｭ ｮ carry a, u, o and ｯ carries u.
        for (int i = 0; i < 9; ++i)
            at(static_cast<unsigned char>(kSmallA + i)) = {sj(small[i]), small_vowels[i]};
        const char* gojuon[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け",
                                "こ", "さ", "し", "す", "せ", "そ", "た", "ち", "つ",
                                "て", "と", "な", "に", "ぬ", "ね", "の", "は", "ひ",
                                "ふ", "へ", "ほ", "ま", "み", "む", "め", "も", "や",
                                "ゆ", "よ", "ら", "り", "る", "れ", "ろ", "わ", "ん"};
        const int ya_row[] = {0, 2, 4};
        // ｱ to ﾝ are 45 consecutive bytes in the order of gojuon. The vowel is the position in a
        // row of five until ﾔ breaks the pattern: ﾔ ﾕ ﾖ take a, u, o, the count restarts at ﾗ, ﾜ
        // is a and ﾝ has none. Example: ﾐ is i = 31, 31 % 5 = 1, vowel i.
        for (int i = 0; i <= kKanaN - kKanaA; ++i) {
            int vowel = i % 5;
            if (i >= 35 && i < 38) vowel = ya_row[i - 35];  // ﾔ ﾕ ﾖ
            if (i >= 38) vowel = (i - 38) % 5;              // ﾗ…ﾛ
            if (i == 43) vowel = 0;                         // ﾜ
            if (i == 44) vowel = kNone;                     // ﾝ
            at(static_cast<unsigned char>(kKanaA + i)) = {sj(gojuon[i]), vowel};
        }
        return t;
    }();
    return table;
}

// The hiragana of a kana with ﾞ or ﾟ after it (CP932), or nullptr when the
// pair is not a voiced kana.
const std::string* VoicedOf(unsigned char kana, unsigned char mark) {
    static const std::array<std::string, 10> ka_to = {sj("が"), sj("ぎ"), sj("ぐ"), sj("げ"),
                                                      sj("ご"), sj("ざ"), sj("じ"), sj("ず"),
                                                      sj("ぜ"), sj("ぞ")};
    static const std::array<std::string, 5> ta_to = {sj("だ"), sj("ぢ"), sj("づ"), sj("で"),
                                                     sj("ど")};
    static const std::array<std::string, 5> ha_ho = {sj("ば"), sj("び"), sj("ぶ"), sj("べ"),
                                                     sj("ぼ")};
    static const std::array<std::string, 5> pa_po = {sj("ぱ"), sj("ぴ"), sj("ぷ"), sj("ぺ"),
                                                     sj("ぽ")};
    static const std::string vu = sj("う゛");
    if (mark == kVoiced) {
        if (kana == kKanaU) return &vu;
        // ｶ to ｿ are ten consecutive bytes, so kana − ｶ indexes ka_to; ﾎ bounds the ﾊ row for both
        // marks.
        if (kana >= kKanaKa && kana < kKanaTa) return &ka_to[kana - kKanaKa];
        if (kana >= kKanaTa && kana <= kKanaTo) return &ta_to[kana - kKanaTa];
        if (kana >= kKanaHa && kana <= kKanaHo) return &ha_ho[kana - kKanaHa];
    }
    if (mark == kSemiVoiced && kana >= kKanaHa && kana <= kKanaHo) return &pa_po[kana - kKanaHa];
    return nullptr;
}

}  // namespace

std::string KanaToHiragana(std::string_view in) {
    static const std::array<std::string, 5> vowels = {sj("あ"), sj("い"), sj("う"), sj("え"),
                                                      sj("お")};
    static const std::string long_mark = sj("ー");
    std::string out;
    out.reserve(in.size() * 2);
    int vowel = kNone;
    for (size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        // A lead byte with no byte after it falls through and is copied as a single byte by the
        // last branch.
        if (IsLeadByte(b) && i + 1 < in.size()) {
            out.append(in.substr(i, 2));
            ++i;
            continue;
        }
        if (i + 1 < in.size()) {
            const auto next = static_cast<unsigned char>(in[i + 1]);
            if (const std::string* voiced = VoicedOf(b, next)) {
                out += *voiced;
                // The vowel comes from the unvoiced kana, so ｶﾞｰ gives があ.
                vowel = Singles()[static_cast<size_t>(b - 0xA6)].vowel;
                ++i;
                continue;
            }
        }
        // Example: ｶｰ gives かあ and ﾝｰ gives んー, and a leading ｰ gives ー because vowel starts as
        // kNone. ASCII and double-byte characters copied in between do not reset the vowel.
        if (b == kLongVowel || b == '-') {
            out += vowel == kNone ? long_mark : vowels[static_cast<size_t>(vowel)];
            continue;
        }
        // The voiced marks ﾞ and ﾟ lie above ﾝ, so a mark that did not pair with the kana before
        // it is copied unchanged below.
        if (b >= kKanaWo && b <= kKanaN) {
            const Single& s = Singles()[static_cast<size_t>(b - 0xA6)];
            out += s.hiragana;
            vowel = s.vowel;
            continue;
        }
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace ravelto
