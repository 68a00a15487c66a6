#include "core/text/to_half_width.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace ravelto {
namespace {

TEST(ToHalfWidthTest, FullWidthDigitsAndLettersBecomeHalfWidthOthersStay) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"１００－０００１", "100－0001"},  // the full-width hyphen stays
        {"０１２３４５６７８９", "0123456789"},
        {"ＡＢＣＸＹＺ", "ABCXYZ"},
        {"ａｂｃｘｙｚ", "abcxyz"},
        {"ひらがな漢字、。（）ー", "ひらがな漢字、。（）ー"},
        {"ｶﾀｶﾅ１ｱ", "ｶﾀｶﾅ1ｱ"},  // half-width katakana are one byte each
        {"abc-123", "abc-123"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp932ToUtf8(ToHalfWidth(sj(c.in))), c.out) << c.in;
}

TEST(ToHalfWidthTest, TrailBytesAreNeverTakenForCharacters) {
    // 0x82 0x60 is Ａ; in 表 (0x95 0x5C) and ソ (0x83 0x5C) the second byte
    // is not a character of its own.
    EXPECT_EQ(ToHalfWidth("\x95\x5C\x82\x60"),
              "\x95\x5C"
              "A");
    EXPECT_EQ(ToHalfWidth("\x83\x82\x82\x4F"),
              "\x83\x82"
              "0");  // モ then ０
    // A lead byte cut off at the end stays as it is.
    EXPECT_EQ(ToHalfWidth("1\x82"), "1\x82");
}

}  // namespace
}  // namespace ravelto
