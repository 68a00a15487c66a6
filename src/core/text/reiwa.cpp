/*
 * Rewrites era years between their 平成 and 令和 forms inside CP932 text, and holds the process-wide
 * switch that decides whether shown text is rewritten. Both scans step one whole character at a
 * time. They rewrite a year only when 年 follows its digits, so the rest of the text, including any
 * month and day that follow, is copied unchanged.
 */
#include "core/text/reiwa.h"

#include <atomic>

#include "core/text/cp932.h"

namespace ravelto {

namespace {

// Atomic so the option can be read and set from any thread without a lock.
std::atomic<bool> reiwa_shown{true};

const std::string& Heisei() {
    static const std::string s = sj("平成");
    return s;
}
const std::string& Reiwa() {
    static const std::string s = sj("令和");
    return s;
}
const std::string& YearMark() {
    static const std::string s = sj("年");
    return s;
}
const std::string& MonthMark() {
    static const std::string s = sj("月");
    return s;
}

// A digit at `pos`, full-width (2 bytes) or single-byte (1 byte). Sets `width`.
int DigitAt(std::string_view text, size_t pos, size_t& width) {
    if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        width = 1;
        return text[pos] - '0';
    }
    // Full-width digits have lead byte 0x82 and a trail byte from 0x4F for ０ up to 0x58 for ９.
    if (pos + 1 < text.size() && static_cast<unsigned char>(text[pos]) == 0x82) {
        const unsigned char second = static_cast<unsigned char>(text[pos + 1]);
        if (second >= 0x4F && second <= 0x58) {
            width = 2;
            return second - 0x4F;
        }
    }
    return -1;
}

// Two digits of one width at `pos`: their value, or -1.
int TwoDigits(std::string_view text, size_t pos, size_t& width) {
    size_t w1 = 0, w2 = 0;
    const int d1 = DigitAt(text, pos, w1);
    if (d1 < 0) return -1;
    const int d2 = DigitAt(text, pos + w1, w2);
    // Mixed widths such as 3２ are refused, so a rewrite always keeps the width it found.
    if (d2 < 0 || w1 != w2) return -1;
    width = w1;
    return d1 * 10 + d2;
}

std::string Digits(int value, size_t width) {
    std::string out;
    // Only the last two decimal digits are written; both callers pass years from 1 to 99.
    for (int d : {value / 10, value % 10}) {
        if (width == 1) {
            out += static_cast<char>('0' + d);
        } else {
            out += '\x82';
            out += static_cast<char>(0x4F + d);
        }
    }
    return out;
}

bool At(std::string_view text, size_t pos, const std::string& what) {
    return text.compare(pos, what.size(), what) == 0;
}

size_t CharWidth(std::string_view text, size_t pos) {
    // A double-byte character is copied whole, so its trail byte is never taken for the start of
    // 平成 or 令和. A lead byte at the very end counts as one byte.
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

}  // namespace

bool ReiwaShown() {
    return reiwa_shown.load();
}

void SetReiwaShown(bool on) {
    reiwa_shown.store(on);
}

std::string ToReiwa(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (At(text, i, Heisei())) {
            size_t width = 0;
            const size_t digits = i + Heisei().size();
            const int year = TwoDigits(text, digits, width);
            const size_t after_year = digits + 2 * width;
            // Year 31 needs a month to decide: 平成３１年０５月 becomes 令和０１年０５月, while 平成３１年０４月 and a
            // bare 平成３１年 stay as they are. 平成３２年 becomes 令和０２年 with or without a month. The month
            // may have either width.
            if (year >= 31 && At(text, after_year, YearMark())) {
                size_t month_width = 0;
                const size_t month_at = after_year + YearMark().size();
                const int month = TwoDigits(text, month_at, month_width);
                const bool with_month =
                    month >= 1 && At(text, month_at + 2 * month_width, MonthMark());
                if (year > 31 || (with_month && month >= 5)) {
                    out += Reiwa() + Digits(year - 30, width);
                    // Resuming at 年 copies it, and everything after it, through the normal path.
                    i = after_year;
                    continue;
                }
            }
        }
        const size_t w = CharWidth(text, i);
        out.append(text.substr(i, w));
        i += w;
    }
    return out;
}

std::string ShowEra(std::string_view text) {
    return ReiwaShown() ? ToReiwa(text) : std::string(text);
}

std::string FromReiwa(std::string_view text) {
    static const std::string first = sj("元");
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (At(text, i, Reiwa())) {
            size_t pos = i + Reiwa().size();
            int year = -1;
            size_t width = 2;
            // 元年 has no digits, so its width stays 2 and it comes back full-width: 令和元年 gives
            // 平成３１年.
            if (At(text, pos, first)) {
                year = 1;
                pos += first.size();
            } else {
                size_t w1 = 0, w2 = 0;
                const int d1 = DigitAt(text, pos, w1);
                const int d2 = d1 < 0 ? -1 : DigitAt(text, pos + w1, w2);
                if (d1 >= 0 && d2 >= 0 && w1 == w2) {
                    year = d1 * 10 + d2;
                    width = w1;
                    pos += w1 + w2;
                } else if (d1 >= 0) {
                    year = d1;
                    width = w1;
                    pos += w1;
                }
            }
            // A year that would need three digits stays as typed: 令和７０年 would be 平成１００年, so it is
            // copied.
            if (year >= 1 && year + 30 <= 99 && At(text, pos, YearMark())) {
                out += Heisei() + Digits(year + 30, width);
                i = pos;
                continue;
            }
        }
        const size_t w = CharWidth(text, i);
        out.append(text.substr(i, w));
        i += w;
    }
    return out;
}

}  // namespace ravelto
