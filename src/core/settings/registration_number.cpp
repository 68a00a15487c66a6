#include "core/settings/registration_number.h"

#include "core/text/to_half_width.h"

namespace ravelto {

namespace {
// Second bytes of the full-width blank and of the dashes typed between digits
// (　 ー ‐ －).
bool IsSeparator(char second) {
    return second == '\x40' || second == '\x5B' || second == '\x5D' || second == '\x7C';
}
}  // namespace

std::optional<std::string> NormalizeRegistrationNumber(std::string_view typed) {
    const std::string half = ToHalfWidth(typed);
    std::string digits;
    bool letter = false;
    for (size_t i = 0; i < half.size(); ++i) {
        const char c = half[i];
        if (c == ' ' || c == '-') continue;
        if ((c == 'T' || c == 't') && !letter && digits.empty()) {
            letter = true;
        } else if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '\x81' && i + 1 < half.size() && IsSeparator(half[i + 1])) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty() && !letter) return std::string();
    if (digits.size() != 13) return std::nullopt;
    return "T" + digits;
}

// The check digit is 9 minus (the sum of the twelve digits, from the lowest,
// weighted 1, 2, 1, 2 …) mod 9.
bool RegistrationCheckDigitFits(std::string_view normalized) {
    if (normalized.size() != 14 || normalized[0] != 'T') return false;
    int sum = 0;
    for (int n = 1; n <= 12; ++n) {
        const char c = normalized[static_cast<size_t>(14 - n)];
        if (c < '0' || c > '9') return false;
        sum += (c - '0') * (n % 2 == 1 ? 1 : 2);
    }
    return normalized[1] - '0' == 9 - sum % 9;
}

}  // namespace ravelto
