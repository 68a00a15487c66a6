/*
 * Formats page texts: amounts with thousands separators, and CP932 text cut to a byte limit.
 */
#include "core/billing/document_pages.h"

#include "core/text/cp932.h"

namespace ravelto::billing {

std::string AmountText(long long value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the most negative long long in range.
    const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before digit i when the digits from i onward are a multiple of three, so
        // 1234567 becomes 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string FitBytes(const std::string& text, size_t max_bytes) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        // "a" followed by a double-byte character, with max 2, gives "a".
        if (i + step > max_bytes) break;
        i += step;
    }
    return text.substr(0, i);
}

}  // namespace ravelto::billing
