/*
 * Covers the era date layer on CP932 text: writing a Western date as a fixed-width era string with
 * full-width digits, reading it back through CharToDate, and widening single-byte text with
 * ChangeChar. It also covers TypedEraDate, which validates what a user types and returns the
 * stored form or nothing. The era helpers map years to eras and roll out-of-range era years into
 * neighbouring eras, and EraOffset links the two calendars.
 */
#include <gtest/gtest.h>

#include "core/text/cp932.h"
#include "core/text/eradate.h"

namespace ravelto {
namespace {

// Dates sit on both sides of each era boundary. Dates from 2019 onward stay in 平成, up to 平成９９年 on
// 2087-12-31.
TEST(DateToEraString, AcrossEveryEraBoundary) {
    const struct {
        Date date;
        const char* expected;
    } cases[] = {
        {{1868, 1, 1}, "明治０１年０１月０１日"},   {{1912, 7, 29}, "明治４５年０７月２９日"},
        {{1912, 7, 30}, "大正０１年０７月３０日"},  {{1926, 12, 24}, "大正１５年１２月２４日"},
        {{1926, 12, 25}, "昭和０１年１２月２５日"}, {{1989, 1, 7}, "昭和６４年０１月０７日"},
        {{1989, 1, 8}, "平成０１年０１月０８日"},   {{2002, 12, 5}, "平成１４年１２月０５日"},
        {{2000, 2, 29}, "平成１２年０２月２９日"},  {{2019, 5, 1}, "平成３１年０５月０１日"},
        {{2026, 12, 11}, "平成３８年１２月１１日"}, {{2087, 12, 31}, "平成９９年１２月３１日"},
    };
    for (const auto& c : cases) {
        const std::string text = DateToEraString(c.date);
        EXPECT_EQ(Cp932ToUtf8(text), c.expected);
        // Every written date has the same byte length, which the sort check further down relies
        // on.
        EXPECT_EQ(text.size(), kEraDateBytes) << c.expected;
    }
}

// FormatEraDate keeps single-byte digits. Widening its output with ChangeChar gives exactly the
// stored form.
TEST(DateToEraString, DialogFormKeepsSingleByteDigits) {
    EXPECT_EQ(Cp932ToUtf8(FormatEraDate({2002, 12, 5})), "平成14年12月05日");
    EXPECT_EQ(Cp932ToUtf8(FormatEraDate({1989, 1, 5})), "昭和64年01月05日");
    EXPECT_EQ(DateToEraString({2002, 12, 5}), ChangeChar(FormatEraDate({2002, 12, 5})));
}

// Every date here makes both writers throw DateError: a date before 明治, a year past 平成９９年, or a
// day or month that does not exist.
TEST(DateToEraString, RefusesWhatTwoEraDigitsCannotWrite) {
    const Date refused[] = {
        {1867, 12, 31},                 // before 明治
        {1, 1, 1},      {2088, 1, 1},   // after 平成９９年
        {9999, 12, 31}, {2001, 2, 29},  // no such day
        {2002, 13, 1},  {2002, 4, 31}, {2002, 0, 10}, {2002, 5, 0},
    };
    for (const auto& date : refused) {
        EXPECT_THROW(DateToEraString(date), DateError) << date.year << "-" << date.month;
        EXPECT_THROW(FormatEraDate(date), DateError);
    }
    try {
        DateToEraString({1867, 12, 31});
        FAIL();
    } catch (const DateError& e) {
        // The message gives the refused date in Western form.
        EXPECT_EQ(std::string(e.what()), "明治元年より前の日付は扱えません: 1867年12月31日");
    }
}

// Every date the system can write reads back as itself, and within one era
// the strings sort in date order.
TEST(DateToEraString, EveryWritableDayReadsBack) {
    // The clock is needed only because CharToDate takes one.
    FixedClock clock({2026, 12, 11});
    Date date = kFirstEraDate;
    std::string previous;
    int days = 0;
    while (date <= kLastEraDate) {
        const std::string text = DateToEraString(date);
        ASSERT_EQ(text.size(), kEraDateBytes);
        ASSERT_EQ(CharToDate(text, clock), date) << Cp932ToUtf8(text);
        // The first four bytes are the two-byte era name. Within one era the fixed-width digits
        // make byte order match date order, and across eras no order is expected.
        if (!previous.empty() && previous.substr(0, 4) == text.substr(0, 4)) {
            ASSERT_LT(previous, text);
        }
        previous = text;
        ++days;
        // Advances one day, carrying into the next month and then the next year.
        if (++date.day > DaysInMonth(date.year, date.month)) {
            date.day = 1;
            if (++date.month > 12) date = {date.year + 1, 1, 1};
        }
    }
    // 1868 to 2087 is 220 years, with 55 multiples of 4 minus 1900, giving 54 leap days: 220 × 365
    // + 54 = 80354.
    EXPECT_EQ(days, 80354);  // 1868-01-01 .. 2087-12-31
}

// ChangeChar widens ASCII and half-width kana. It drops blanks and control bytes at both ends and
// turns a blank inside the text into the full-width blank.
TEST(ChangeChar, SingleByteCharactersBecomeDoubleByte) {
    const struct {
        std::string in;   // CP932
        const char* out;  // UTF-8
    } cases[] = {
        {"H14", "Ｈ１４"},
        {"0123456789", "０１２３４５６７８９"},
        {"AZ", "ＡＺ"},
        {sj("平成14年12月05日"), "平成１４年１２月０５日"},
        {sj("平成１４年１２月０５日"), "平成１４年１２月０５日"},  // already full-width
        {"  H14 \t\r\n", "Ｈ１４"},                                // blanks at the ends go
        {"\tH 1\x01", "Ｈ　１"},  // a blank inside becomes the full-width blank
        {"az-/", "ａｚ－／"},
        {"", ""},
        {"   ", ""},
        // Half-width katakana: the full-width kana of the same sound, a
        // voiced mark joined to its kana where the two make one character.
        {sj("ｱｲｳｴｵｦﾝｯｰ"), "アイウエオヲンッー"},
        {sj("ｶﾞｷﾞﾀﾞﾄﾞﾊﾞﾎﾟｳﾞ"), "ガギダドバポヴ"},
        {sj("ｱﾞﾏﾟﾟ"), "ア゛マ゜゜"},  // no such voiced kana: the marks stand alone
        {sj("｡｢｣､･"), "。「」、・"},
        {sj("ｶﾞ12"), "ガ１２"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp932ToUtf8(ChangeChar(c.in)), c.out) << c.out;
}

// A lead byte with nothing after it is copied alone. In "1\x82" the digit is widened and the lone
// byte follows, and in "\x82 " the trailing blank is trimmed rather than taken as a trail byte.
TEST(ChangeChar, LeadByteAtTheEndIsCopiedAlone) {
    const std::string text = sj("平成１４") + "\x82";
    EXPECT_EQ(ChangeChar(text), text);
    EXPECT_EQ(ChangeChar("1\x82"), "\x82\x50\x82");
    EXPECT_EQ(ChangeChar("\x82 "), "\x82");
}

// Each printable byte between two A's must become one two-byte character, giving six bytes in all.
// This includes the space, which counts as inside the text and so becomes the full-width blank.
TEST(ChangeChar, EveryPrintableCharacterGivesValidCp932) {
    for (int c = 0x20; c <= 0x7E; ++c) {
        const std::string out = ChangeChar(std::string("A") + static_cast<char>(c) + "A");
        ASSERT_EQ(out.size(), 6u) << c;
        EXPECT_NO_THROW(Cp932ToUtf8(out)) << c;
        EXPECT_TRUE(IsLeadByte(static_cast<unsigned char>(out[2]))) << c;
    }
}

// An empty or all-blank input is accepted as an empty string. Year-month labels pass only when
// label_allowed is set. A date typed in 令和 is stored in 平成, and a date before 令和 began is refused
// in 令和.
TEST(TypedEraDate, TakesEraDatesAndWritesThemAsStored) {
    const struct {
        const char* typed;
        bool label_allowed;
        const char* stored;  // nullptr: refused
    } cases[] = {
        // Half-width digits, one-digit numbers and blanks at the ends.
        {"平成14年12月13日", false, "平成１４年１２月１３日"},
        {"平成１４年１２月１３日", false, "平成１４年１２月１３日"},
        {" 平成14年1月5日 ", false, "平成１４年０１月０５日"},
        {"", false, ""},
        {"　 ", false, ""},
        // Month labels where they are allowed.
        {"平成14年12月", true, "平成１４年１２月"},
        {"平成１４年１２月", false, nullptr},
        {"昭和６４年０１月", true, "昭和６４年０１月"},
        {"平成０１年０１月", true, "平成０１年０１月"},
        {"昭和６４年０２月", true, nullptr},
        // The era of the date, or the one the date dialog shows for its year.
        {"昭和６４年０１月０７日", false, "昭和６４年０１月０７日"},
        {"平成０１年０１月０５日", false, "平成０１年０１月０５日"},
        {"昭和６５年０１月０１日", false, nullptr},
        {"明治０１年０１月０１日", false, "明治０１年０１月０１日"},
        {"平成９９年１２月３１日", false, "平成９９年１２月３１日"},
        {"平成１２年０２月２９日", false, "平成１２年０２月２９日"},
        // Not a date.
        {"あした", false, nullptr},
        {"平成１４年１２月３２日", false, nullptr},
        {"平成１３年０２月２９日", false, nullptr},
        {"平成１４年１３月０１日", false, nullptr},
        {"平成１４年００月０１日", true, nullptr},
        {"平成００年１２月０１日", false, nullptr},
        {"平成１００年０１月０１日", false, nullptr},
        {"平成１５００００００年０１月０１日", true, nullptr},
        {"平成１４年１２月０５日後", false, nullptr},
        {"平成１４年１２", true, nullptr},
        {"H14年12月05日", false, nullptr},
        {"１４年１２月０５日", false, nullptr},
        {"令和０１年０５月０１日", false,
         "平成３１年０５月０１日"},          // shown in 令和, stored in 平成
        {"令和1年4月30日", false, nullptr},  // no day of 令和
        {"令和01年04月", true, nullptr},
        {"令和01年05月", true, "平成３１年０５月"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // nullopt means refused, and a non-null case expects the stored form exactly.
        const std::optional<std::string> stored = TypedEraDate(sj(c.typed), c.label_allowed);
        ASSERT_EQ(stored.has_value(), c.stored != nullptr);
        if (stored) {
            EXPECT_EQ(Cp932ToUtf8(*stored), c.stored);
        }
    }
}

// Sixteen bytes are eight two-byte characters: the era, two year digits, 年, two month digits and
// 月. A shorter text is returned unchanged.
TEST(MonthLabel, IsTheFirstSixteenBytes) {
    EXPECT_EQ(Cp932ToUtf8(MonthLabel(DateToEraString({2002, 12, 5}))), "平成１４年１２月");
    EXPECT_EQ(MonthLabel("short"), "short");
}

// An era counts from its first Western year as a whole, so 1912 is 大正 1 even though 明治 ran into
// that July.
TEST(EraChoice, ByYearAlone) {
    const struct {
        int year;
        EraYear expected;
    } cases[] = {
        {1868, {Era::kMeiji, 1}},   {1911, {Era::kMeiji, 44}},  {1912, {Era::kTaisho, 1}},
        {1925, {Era::kTaisho, 14}}, {1926, {Era::kShowa, 1}},   {1988, {Era::kShowa, 63}},
        {1989, {Era::kHeisei, 1}},  {2026, {Era::kHeisei, 38}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EraOfYear(c.year), c.expected) << c.year;
}

// Year 0 of an era becomes the last year of the era before. A year beyond an era's end is carried
// forward until it fits, so 明治 100 is 1867 + 100 = 1967, which is 昭和 1967 − 1925 = 42. 平成 500 and
// 明治 0 have no later or earlier era and stay as they are.
TEST(EraChoice, RollingRepeatsUntilNoRuleApplies) {
    const struct {
        EraYear shown;
        EraYear expected;
    } cases[] = {
        {{Era::kHeisei, 0}, {Era::kShowa, 63}},    {{Era::kShowa, 64}, {Era::kHeisei, 1}},
        {{Era::kShowa, 0}, {Era::kTaisho, 14}},    {{Era::kTaisho, 15}, {Era::kShowa, 1}},
        {{Era::kTaisho, 0}, {Era::kMeiji, 44}},    {{Era::kMeiji, 45}, {Era::kTaisho, 1}},
        {{Era::kMeiji, 100}, {Era::kShowa, 42}},   {{Era::kMeiji, 200}, {Era::kHeisei, 79}},
        {{Era::kTaisho, 100}, {Era::kHeisei, 23}}, {{Era::kMeiji, 44}, {Era::kMeiji, 44}},
        {{Era::kShowa, 63}, {Era::kShowa, 63}},    {{Era::kHeisei, 500}, {Era::kHeisei, 500}},
        {{Era::kMeiji, 0}, {Era::kMeiji, 0}},
    };
    for (const auto& c : cases) {
        const EraYear rolled = RollEra(c.shown);
        EXPECT_EQ(rolled, c.expected) << static_cast<int>(c.shown.era) << " " << c.shown.year;
        // The shown Western year never changes, except where 0 of an era is read as
        // the last year of the era before.
        if (c.shown.year != 0) {
            // The era year plus the era's offset, which is the Western year, must be the same
            // before and after rolling.
            EXPECT_EQ(rolled.year + EraOffset(rolled.era), c.shown.year + EraOffset(c.shown.era));
        }
    }
}

TEST(EraTable, NamesAreTheirCp932Text) {
    EXPECT_EQ(EraName(Era::kHeisei), sj("平成"));
    EXPECT_EQ(EraName(Era::kMeiji).size(), 4u);
    EXPECT_EQ(EraOffset(Era::kShowa), 1925);
}

}  // namespace
}  // namespace ravelto
