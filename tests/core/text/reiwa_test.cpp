#include "core/text/reiwa.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/text/cp932.h"
#include "core/text/eradate.h"

namespace ravelto {
namespace {

Date NextDay(Date d) {
    if (++d.day > DaysInMonth(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}

// Every day the stored form can hold from just before the change of era: the
// shown form names the same day, is as long, and comes back byte for byte.
TEST(Reiwa, EveryDayBothWaysInBothDigitWidths) {
    const std::string heisei = sj("平成"), reiwa = sj("令和");
    int days = 0;
    for (Date d{2019, 4, 25}; d <= kLastEraDate; d = NextDay(d), ++days) {
        for (const std::string& stored : {DateToEraString(d), FormatEraDate(d)}) {
            const std::string shown = ToReiwa(stored);
            ASSERT_EQ(shown.size(), stored.size()) << Cp932ToUtf8(stored);
            const bool after = d >= Date{2019, 5, 1};
            ASSERT_EQ(shown.compare(0, 4, after ? reiwa : heisei), 0) << Cp932ToUtf8(shown);
            if (after) {
                char year[16];
                std::snprintf(year, sizeof year, "%02d", d.year - 2018);
                const bool wide = stored.size() == kEraDateBytes;
                const size_t year_end = wide ? 8 : 6;
                ASSERT_EQ(shown, reiwa + (wide ? ChangeChar(year) : std::string(year)) +
                                     stored.substr(year_end));
            }
            ASSERT_EQ(FromReiwa(shown), stored) << Cp932ToUtf8(shown);
            // Typed in 令和, a date field stores the 平成 form.
            if (stored.size() == kEraDateBytes) {
                ASSERT_EQ(TypedEraDate(shown, false), stored);
            }
        }
    }
    EXPECT_EQ(days, 25088);
}

TEST(Reiwa, LabelsYearsAndTextAround) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"平成３１年０４月", "平成３１年０４月"},
        {"平成３１年０５月", "令和０１年０５月"},
        {"平成３１年", "平成３１年"},  // which month is not known
        {"平成３２年", "令和０２年"},
        {"平成38年12月", "令和08年12月"},
        {"平成３０年１２月３１日", "平成３０年１２月３１日"},
        {"昭和６４年０１月０７日", "昭和６４年０１月０７日"},
        {"平成3８年", "平成3８年"},  // mixed widths are no date
        {"平成３８", "平成３８"},
        {"期間：平成３１年０４月～平成３１年０６月まで",
         "期間：平成３１年０４月～令和０１年０６月まで"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932ToUtf8(ToReiwa(sj(c.stored))), c.shown) << c.stored;
        EXPECT_EQ(Cp932ToUtf8(FromReiwa(sj(c.shown))), c.stored) << c.shown;
    }
    // Typed forms: one digit, 元年, half-width; past 平成９９ nothing is made up.
    const Case typed[] = {
        {"令和1年5月1日", "平成31年5月1日"},
        {"令和元年５月", "平成３１年５月"},
        {"令和70年", "令和70年"},
        {"令和年", "令和年"},
        {"和令和", "和令和"},
    };
    for (const Case& c : typed)
        EXPECT_EQ(Cp932ToUtf8(FromReiwa(sj(c.stored))), c.shown) << c.stored;
    EXPECT_EQ(TypedEraDate(sj("令和元年5月1日"), false), sj("平成３１年０５月０１日"));
    EXPECT_EQ(TypedEraDate(sj("令和８年１２月"), true), sj("平成３８年１２月"));
    EXPECT_FALSE(TypedEraDate(sj("令和70年01月01日"), false));
}

TEST(Reiwa, ShownOnlyWhileTheOptionIsOn) {
    SetReiwaShown(false);
    EXPECT_EQ(ShowEra(sj("平成３８年")), sj("平成３８年"));
    SetReiwaShown(true);
    EXPECT_EQ(ShowEra(sj("平成３８年")), sj("令和０８年"));
}

}  // namespace
}  // namespace ravelto
