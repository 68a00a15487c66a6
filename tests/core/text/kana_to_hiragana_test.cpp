#include "core/text/kana_to_hiragana.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace ravelto {
namespace {

std::string Hiragana(const char* utf8) {
    return Cp932ToUtf8(KanaToHiragana(sj(utf8)));
}

TEST(KanaToHiragana, ReadingsAsTheInputMethodGivesThem) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"ｻﾄｳ", "さとう"},
        {"ﾔﾏﾀﾞ", "やまだ"},
        {"ﾁｮｺ", "ちょこ"},
        {"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞ", "がぎぐげござじずぜぞ"},
        {"ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "だぢづでどばびぶべぼぱぴぷぺぽ"},
        {"ｳﾞｧ", "う゛ぁ"},
        {"ｧｨｩｪｫｬｭｮｯｦﾜﾝ", "ぁぃぅぇぉゃゅょっをわん"},
        // Kana that take no voiced mark keep it beside them; a lone mark stays.
        {"ﾅﾞﾏﾟｱﾟ", "なﾞまﾟあﾟ"},
        {"ﾞｶ", "ﾞか"},
        // ASCII and half-width punctuation as they are; a hyphen with no kana
        // before it is a long-vowel mark.
        {"ABC 12-3", "ABC 12ー3"},
        {"ｶﾄｳ･ｼﾞﾛｳ", "かとう･じろう"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hiragana(c.in), c.out) << c.in;
}

TEST(KanaToHiragana, LongVowelTakesTheVowelOfTheKanaBefore) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ｶｰﾄﾞ", "かあど"},
        {"ｺｰﾋｰ", "こおひい"},
        {"ﾝｰ", "んー"},
        {"ｰｱ", "ーあ"},
        {"ﾎﾟｰ", "ぽお"},
        {"ｽｰﾊﾟｰ", "すうぱあ"},
        {"ｹｰｷ", "けえき"},
        {"ﾙｰﾚｰﾛｰ", "るうれえろお"},
        {"ﾔｰﾕｰﾖｰ", "やあゆうよお"},
        {"ｬｰｭｰｮｰ", "ゃあゅうょお"},
        {"ﾜｰｦｰｯｰ", "わあをおっう"},
        {"ｳﾞｰ", "う゛う"},
        {"ｶﾞｰｷﾞｰ", "があぎい"},
        // The hyphen is a long-vowel mark too.
        {"ﾒ-ﾙ", "めえる"},
        {"-", "ー"},
        // A long mark after a long mark repeats the vowel.
        {"ｱｰｰ",
         "ああ"
         "あ"},
        // Bytes copied do not change the vowel.
        {"ｶ1ｰ", "か1あ"},
        {"ﾝAｰ", "んAー"},
        {"ｷﾞﾞｰ", "ぎﾞい"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hiragana(c.in), c.out) << c.in;
}

TEST(KanaToHiragana, DoubleByteCharactersAreCopiedWhole) {
    // The second bytes of ｶ (0x83 0xB6 is カ) and of 渦 lie in the range of
    // half-width kana; they must not be read as kana.
    EXPECT_EQ(Hiragana("カｰ"), "カー");
    EXPECT_EQ(Hiragana("ｻ山田ｰ"), "さ山田あ");
    EXPECT_EQ(Cp932ToUtf8(KanaToHiragana(sj("カ"))), "カ");
    // A lead byte cut off at the end is kept as it came.
    const std::string cut = sj("ｱ") + "\x83";
    EXPECT_EQ(KanaToHiragana(cut), sj("あ") + "\x83");
}

}  // namespace
}  // namespace ravelto
