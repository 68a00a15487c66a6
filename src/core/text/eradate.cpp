/*
 * Converts between Gregorian dates and Japanese era text in CP932, from Meiji through Heisei.
 * kEraTable drives everything: EraOfDate, EraOfYear and the parsers turn a Gregorian year into an
 * era year by subtracting the era's offset, and the era names are converted to CP932 once and
 * cached. ChangeChar widens half-width ASCII and katakana to their double-byte forms, so
 * FormatEraDate, DateToEraString and TypedEraDate all emit full-width text. TypedEraDate strictly
 * validates and normalizes typed input, while CharToDate reads loosely and fills any gaps from a
 * Clock.
 */
#include "core/text/eradate.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto {

// Ordered by Era's value and by rising start date. Entry indexes it by the enum, and EraOfDate
// walks it backwards to find the latest start not after a date. Each offset is the Gregorian year
// before the era's first year, so 1989 minus 1988 gives Heisei 1.
const std::array<EraEntry, 4> kEraTable{{
    {Era::kMeiji, "明治", {1868, 1, 1}, 1867},
    {Era::kTaisho, "大正", {1912, 7, 30}, 1911},
    {Era::kShowa, "昭和", {1926, 12, 25}, 1925},
    {Era::kHeisei, "平成", {1989, 1, 8}, 1988},
}};

namespace {

// Beyond any year, month or day a date can hold; keeps the accumulator bounded.
constexpr int kAccumulatorLimit = 1000000;

const EraEntry& Entry(Era era) {
    return kEraTable[static_cast<size_t>(era)];
}

const std::array<std::string, 4>& EraNames() {
    // Built on the first call and kept. sj turns each UTF-8 name into CP932, so the array is
    // indexed like kEraTable and is compared against CP932 text.
    static const auto names = [] {
        std::array<std::string, kEraTable.size()> result;
        for (size_t i = 0; i < kEraTable.size(); ++i)
            result[i] = sj(kEraTable[i].name);
        return result;
    }();
    return names;
}

std::string Describe(Date date) {
    char text[64];
    // The literal is not passed through sj, so this text is UTF-8, matching the message strings it
    // is joined to.
    std::snprintf(text, sizeof text, "%d年%d月%d日", date.year, date.month, date.day);
    return text;
}

void CheckWritable(Date date) {
    // Every era conversion passes through here. A day such as February 30, or a date outside
    // kFirstEraDate..kLastEraDate, throws before any table lookup.
    if (!IsValidDate(date)) throw DateError("日付が正しくありません: " + Describe(date));
    if (date < kFirstEraDate)
        throw DateError("明治元年より前の日付は扱えません: " + Describe(date));
    if (date > kLastEraDate)
        throw DateError("平成９９年より後の日付は扱えません: " + Describe(date));
}

// The double-byte form of each printable ASCII character (0x20–0x7E), taken
// from the full-width block of Unicode through the CP932 converter.
const std::array<std::string, 0x5F>& FullWidthAscii() {
    static const auto table = [] {
        std::array<std::string, 0x5F> result;
        // Slot 0 is the space and gets the ideographic space. Codes 0x21–0x7E map in order onto
        // U+FF01–U+FF5E.
        result[0] = sj("　");
        for (unsigned c = 0x21; c <= 0x7E; ++c) {
            const unsigned code_point = 0xFF01 + (c - 0x21);  // U+FF01..U+FF5E
            // Hand-encodes the three-byte UTF-8 form: for '!' the code point U+FF01 gives EF BC
            // 81. If CP932 lacked any of these, Utf8ToCp932 would throw TextError on first use.
            const char utf8[] = {static_cast<char>(0xE0 | (code_point >> 12)),
                                 static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)),
                                 static_cast<char>(0x80 | (code_point & 0x3F))};
            result[c - 0x20] = Utf8ToCp932(std::string_view(utf8, sizeof utf8));
        }
        return result;
    }();
    return table;
}

// Half-width katakana (CP932 0xA1–0xDF) and their full-width forms, UTF-8.
constexpr std::array<const char*, 0xDF - 0xA1 + 1> kFullWidthKana{
    "。", "「", "」", "、", "・", "ヲ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "ー",
    "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ",
    "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ", "ミ",
    "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ン", "゛", "゜"};

struct KanaForms {
    std::string plain;   // CP932
    std::string voiced;  // with ﾞ, or empty when the kana has no voiced form
    std::string semi;    // with ﾟ, or empty
};

// The full-width forms of each half-width katakana byte, CP932.
const std::array<KanaForms, kFullWidthKana.size()>& FullWidthKana() {
    static const auto table = [] {
        std::array<KanaForms, kFullWidthKana.size()> result;
        for (size_t i = 0; i < kFullWidthKana.size(); ++i)
            result[i].plain = sj(kFullWidthKana[i]);
        // voiced is always set, but semi only when one is given. An empty string therefore marks a
        // form that does not exist.
        auto set = [&](unsigned byte, const char* voiced, const char* semi) {
            result[byte - 0xA1].voiced = sj(voiced);
            if (semi != nullptr) result[byte - 0xA1].semi = sj(semi);
        };
        const char* const ka_to[] = {"ガ", "ギ", "グ", "ゲ", "ゴ", "ザ", "ジ", "ズ",
                                     "ゼ", "ゾ", "ダ", "ヂ", "ヅ", "デ", "ド"};
        // Bytes 0xB6–0xC4 are the half-width ka through to, in the same order as ka_to.
        for (unsigned b = 0xB6; b <= 0xC4; ++b)
            set(b, ka_to[b - 0xB6], nullptr);
        const char* const ha_voiced[] = {"バ", "ビ", "ブ", "ベ", "ボ"};
        const char* const ha_semi[] = {"パ", "ピ", "プ", "ペ", "ポ"};
        // Bytes 0xCA–0xCE are ha through ho, the only row here that also has a semi-voiced form.
        for (unsigned b = 0xCA; b <= 0xCE; ++b)
            set(b, ha_voiced[b - 0xCA], ha_semi[b - 0xCA]);
        set(0xB3, "ヴ", nullptr);
        return result;
    }();
    return table;
}

bool IsHalfWidthKana(unsigned char c) {
    return c >= 0xA1 && c <= 0xDF;
}

}  // namespace

Date SystemClock::Today() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &now);
#else
    ::localtime_r(&now, &local);
#endif
    // struct tm counts years from 1900 and months from 0, hence the adjustments.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    switch (month) {
        case 2:
            return IsLeapYear(year) ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

bool IsValidDate(Date date) {
    // The year is not range-checked here; CheckWritable adds the era bounds.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month);
}

const std::string& EraName(Era era) {
    return EraNames()[static_cast<size_t>(era)];
}

int EraOffset(Era era) {
    return Entry(era).offset;
}

EraYear EraOfDate(Date date) {
    CheckWritable(date);
    for (auto it = kEraTable.rbegin(); it != kEraTable.rend(); ++it)
        if (date >= it->applies_from) return {it->era, date.year - it->offset};
    throw DateError("明治元年より前の日付は扱えません: " + Describe(date));  // unreachable
}

EraYear EraOfYear(int year) {
    // Chooses by year alone and ignores the day the era changed. All of 1912 is Taisho 1 here,
    // though EraOfDate calls 1912-07-29 Meiji 45. Unlike EraOfDate, there is no range check.
    const Era era = year <= 1911   ? Era::kMeiji
                    : year <= 1925 ? Era::kTaisho
                    : year <= 1988 ? Era::kShowa
                                   : Era::kHeisei;
    return {era, year - EraOffset(era)};
}

EraYear RollEra(EraYear shown) {
    // Folds an era year that ran past its era's end, or reached zero, into the neighbouring era.
    // It loops, so a large overrun crosses several eras: Meiji 60 becomes Taisho 16, then Showa 2.
    // Showa rolls on at 64, so Showa 64 becomes Heisei 1, while Meiji and Taisho roll only after
    // their last year.
    for (;;) {
        if (shown.era == Era::kMeiji && shown.year > 44) {
            shown = {Era::kTaisho, shown.year - 44};
        } else if (shown.era == Era::kTaisho && shown.year == 0) {
            shown = {Era::kMeiji, 44};
        } else if (shown.era == Era::kTaisho && shown.year > 14) {
            shown = {Era::kShowa, shown.year - 14};
        } else if (shown.era == Era::kShowa && shown.year == 0) {
            shown = {Era::kTaisho, 14};
        } else if (shown.era == Era::kShowa && shown.year >= 64) {
            shown = {Era::kHeisei, shown.year - 63};
        } else if (shown.era == Era::kHeisei && shown.year == 0) {
            shown = {Era::kShowa, 63};
        } else {
            return shown;
        }
    }
}

std::string FormatEraDate(Date date) {
    static const std::string kYear = sj("年"), kMonth = sj("月"), kDay = sj("日");
    const EraYear era = EraOfDate(date);
    char year[8], month[8], day[8];
    // Writes zero-padded half-width digits, so Heisei year 1, month 2, day 3 becomes 平成01年02月03日.
    // DateToEraString then widens them.
    std::snprintf(year, sizeof year, "%02d", era.year);
    std::snprintf(month, sizeof month, "%02d", date.month);
    std::snprintf(day, sizeof day, "%02d", date.day);
    return EraName(era.era) + year + kYear + month + kMonth + day + kDay;
}

std::string DateToEraString(Date date) {
    return ChangeChar(FormatEraDate(date));
}

std::string ChangeChar(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    // Trims ASCII spaces and control bytes at both ends before widening.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20)
        --end;

    const auto& full_width = FullWidthAscii();
    std::string out;
    out.reserve(2 * (end - begin));
    for (size_t i = begin; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A double-byte character is copied as its two bytes, so its trail byte is never taken for
        // ASCII or kana.
        if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) {
            out += text[i];
            if (i + 1 < end) out += text[++i];
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            // Digits and capitals sit at a fixed offset in the 0x82 row: '0' (0x30) becomes 82 4F
            // and 'A' (0x41) becomes 82 60. The rest of printable ASCII comes from the table.
            out += '\x82';
            out += static_cast<char>(c + 0x1F);
        } else if (c >= 0x20 && c <= 0x7E) {
            out += full_width[c - 0x20];
        } else if (IsHalfWidthKana(c)) {
            // ｶﾞ is one sound: the voiced mark joins the kana before it.
            const KanaForms& kana = FullWidthKana()[c - 0xA1];
            const auto mark = i + 1 < end ? static_cast<unsigned char>(text[i + 1]) : 0;
            // A voicing mark with no voiced form for this kana stays a separate character and is
            // widened on the loop's next pass.
            if (mark == 0xDE && !kana.voiced.empty()) {
                out += kana.voiced;
                ++i;
            } else if (mark == 0xDF && !kana.semi.empty()) {
                out += kana.semi;
                ++i;
            } else {
                out += kana.plain;
            }
        } else {
            out += text[i];  // control bytes, 0xA0
        }
    }
    return out;
}

std::string MonthLabel(std::string_view era_date) {
    return std::string(era_date.substr(0, kMonthLabelBytes));
}

namespace {

// Reads one or two full-width digits at pos; -1 when there are none.
int ReadNumber(std::string_view text, size_t& pos) {
    int value = 0;
    int digits = 0;
    // Full-width digits are 82 4F through 82 58. Up to three are read, so a three-digit number is
    // refused as a whole rather than split after two.
    while (digits < 3 && pos + 1 < text.size() && static_cast<unsigned char>(text[pos]) == 0x82 &&
           static_cast<unsigned char>(text[pos + 1]) >= 0x4F &&
           static_cast<unsigned char>(text[pos + 1]) <= 0x58) {
        value = value * 10 + (static_cast<unsigned char>(text[pos + 1]) - 0x4F);
        pos += 2;
        ++digits;
    }
    // Full-width １ then ２ gives 12.
    return digits == 1 || digits == 2 ? value : -1;
}

bool ReadChar(std::string_view text, size_t& pos, const std::string& what) {
    if (text.compare(pos, what.size(), what) != 0) return false;
    pos += what.size();
    return true;
}

// Whether a date may be written in `era`: the era it falls in, or the one
// the date dialog shows for its year.
bool WrittenIn(Era era, Date date) {
    // EraOfDate throws outside the writable range, so callers check the range first. Accepting
    // either era means 大正０１年０７月０１日 passes, though that day is Meiji 45 by date.
    return EraOfDate(date).era == era || EraOfYear(date.year).era == era;
}

}  // namespace

std::optional<std::string> TypedEraDate(std::string_view typed, bool month_label_allowed) {
    static const std::string kYear = sj("年"), kMonth = sj("月"), kDay = sj("日");
    // Input is widened first, so half-width or mixed text is compared in the same full-width CP932
    // as the era names and markers.
    std::string text = ChangeChar(typed);
    static const std::string kBlank = sj("　");
    while (text.size() >= kBlank.size() && text.compare(0, kBlank.size(), kBlank) == 0)
        text.erase(0, kBlank.size());
    // A date typed in 令和 is stored in its 平成 form; it must be a day of 令和.
    static const std::string kReiwa = sj("令和");
    const bool reiwa = text.compare(0, kReiwa.size(), kReiwa) == 0;
    if (reiwa) text = FromReiwa(text);
    constexpr Date kReiwaBegins{2019, 5, 1};
    while (text.size() >= kBlank.size() &&
           text.compare(text.size() - kBlank.size(), kBlank.size(), kBlank) == 0)
        text.erase(text.size() - kBlank.size());
    // Blank input gives an empty string, which callers can tell apart from nullopt for text that
    // is not a date.
    if (text.empty()) return std::string();
    const auto& era_names = EraNames();
    size_t era = 0;
    while (era < era_names.size() && text.compare(0, era_names[era].size(), era_names[era]) != 0)
        ++era;
    // Text that does not start with a known era name is refused.
    if (era == era_names.size()) return std::nullopt;

    size_t pos = era_names[era].size();
    const int era_year = ReadNumber(text, pos);
    if (era_year < 1 || !ReadChar(text, pos, kYear)) return std::nullopt;
    const int month = ReadNumber(text, pos);
    if (month < 1 || month > 12 || !ReadChar(text, pos, kMonth)) return std::nullopt;
    const Era era_of_text = kEraTable[era].era;
    // Gives the Gregorian year: 平成５ gives 5 + 1988 = 1993.
    const int year = era_year + kEraTable[era].offset;
    char numbers[32];
    if (pos == text.size()) {
        // A month label: some day of the month is written in its era.
        if (!month_label_allowed) return std::nullopt;
        const Date first{year, month, 1};
        if (reiwa && first < kReiwaBegins) return std::nullopt;
        const Date last{year, month, DaysInMonth(year, month)};
        if (last < kFirstEraDate || first > kLastEraDate) return std::nullopt;
        // Both ends of the month are clipped to the writable range first, because WrittenIn throws
        // outside it. The month passes if either end may be written in the typed era.
        if (!WrittenIn(era_of_text, std::max(first, kFirstEraDate)) &&
            !WrittenIn(era_of_text, std::min(last, kLastEraDate)))
            return std::nullopt;
        std::snprintf(numbers, sizeof numbers, "%02d", era_year);
        // Rebuilt in normal form with two-digit numbers, so 平成１年 becomes 平成０１年.
        std::string out = era_names[era] + ChangeChar(numbers) + kYear;
        std::snprintf(numbers, sizeof numbers, "%02d", month);
        return out + ChangeChar(numbers) + kMonth;
    }
    const int day = ReadNumber(text, pos);
    if (day < 1 || !ReadChar(text, pos, kDay) || pos != text.size()) return std::nullopt;
    const Date date{year, month, day};
    // The range is checked before WrittenIn for the same reason as in the month branch.
    if (!IsValidDate(date) || date < kFirstEraDate || date > kLastEraDate) return std::nullopt;
    if (!WrittenIn(era_of_text, date) || (reiwa && date < kReiwaBegins)) return std::nullopt;
    std::snprintf(numbers, sizeof numbers, "%02d", era_year);
    std::string out = era_names[era] + ChangeChar(numbers) + kYear;
    std::snprintf(numbers, sizeof numbers, "%02d", month);
    out += ChangeChar(numbers) + kMonth;
    std::snprintf(numbers, sizeof numbers, "%02d", day);
    return out + ChangeChar(numbers) + kDay;
}

Date CharToDate(std::string_view text, const Clock& clock) {
    const auto& era_names = EraNames();

    // Starts from today, so any part not typed keeps today's year, month or day.
    Date date = clock.Today();
    int offset = 0;
    for (size_t i = 0; i < era_names.size(); ++i) {
        // Each era name is two double-byte characters, four CP932 bytes.
        if (text.substr(0, 4) == era_names[i]) {
            offset = kEraTable[i].offset;
            text.remove_prefix(4);
            break;
        }
    }

    int accumulator = 0;
    int slot = 1;  // 1 year, 2 month, 3 day
    auto add_digit = [&](int digit) {
        accumulator = std::min(accumulator * 10 + digit, kAccumulatorLimit);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == 0x82 && next >= 0x4F && next <= 0x58) {
            add_digit(next - 0x4F);
            ++i;
        } else if (byte >= '0' && byte <= '9') {
            add_digit(byte - '0');
        } else {
            // A separator such as 年, 月 or 日 closes the number before it.
            if (accumulator != 0 || offset != 0) {
                const int value = accumulator + offset;
                if (slot == 1) date.year = value;
                if (slot == 2) date.month = value;
                if (slot == 3) date.day = value;
            }
            // Slots past 3 are counted but never stored.
            ++slot;
            // The era offset is reset after the first separator, so it applies only to the year:
            // 平成５年３月 gives 1993 and month 3.
            offset = 0;
            accumulator = 0;
            ++i;  // the separator's second byte (past the end is simply the end)
        }
    }

    // A month out of range is pulled to 1 or 12 before the day is clamped against it.
    date.month = std::clamp(date.month, 1, 12);
    // Every month's own length, so the result is always a real date (a day of
    // 35 in April is 30, not 31).
    date.day = std::clamp(date.day, 1, DaysInMonth(date.year, date.month));
    return date;
}

}  // namespace ravelto
