/*
 * Builds the cells of list-print lines, where each byte is one cell and a double-byte CP932
 * character takes two. Texts are cut or padded to exact widths without splitting a character,
 * numbers are right-aligned or starred when too wide, and finished lines are split into glyphs or
 * wrapped pieces for drawing.
 */
#include "core/print/list_print_cells.h"
#include "core/accounting/balance.h"

#include <charconv>
#include <cstdint>

#include "core/text/cp932.h"

namespace ravelto::print {

namespace {

// The bytes of the character at `i`: 2 for a lead byte with its trail byte.
size_t CharBytes(std::string_view text, size_t i) {
    // A lead byte in the last position has no trail byte and counts as one.
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

bool IsControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

}  // namespace

std::string Spaces(int count) {
    return count > 0 ? std::string(static_cast<size_t>(count), ' ') : std::string();
}

// Two bytes per rule character, an odd count rounding down: Rule(7) is three characters, six
// bytes.
std::string Rule(int bytes) {
    static const std::string line = sj("─");
    std::string out;
    if (bytes <= 1) return out;
    out.reserve(static_cast<size_t>(bytes));
    for (int i = 0; i < bytes / 2; ++i)
        out += line;
    return out;
}

// Always returns exactly width bytes. A double-byte character that would cross the limit is
// dropped and padded instead: width 5 takes two such characters and a space. Lone control and lead
// bytes print as spaces.
std::string FitText(std::string_view text, int width) {
    std::string out;
    if (width <= 0) return out;
    const auto limit = static_cast<size_t>(width);
    out.reserve(limit);
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharBytes(text, i);
        if (out.size() + n > limit) break;
        const auto b = static_cast<unsigned char>(text[i]);
        if (n == 1 && (IsControl(b) || IsLeadByte(b)))
            out += ' ';
        else
            out.append(text.substr(i, n));
        i += n;
    }
    out.append(limit - out.size(), ' ');
    return out;
}

std::string SeparatedNumber(std::string_view number_text) {
    int64_t v = 0;
    const char* end = number_text.data() + number_text.size();
    const auto [ptr, ec] = std::from_chars(number_text.data(), end, v);
    // Only a text that is wholly one integer gets separators; anything else prints as given.
    if (number_text.empty() || ec != std::errc() || ptr != end) return std::string(number_text);
    // The list shows amounts as the window does.
    std::string s(number_text);
    accounting::MoneyCheck(s);
    return s;
}

NumberCell FormatNumberCell(std::string_view number_text, int width, bool separators) {
    const std::string number = separators ? SeparatedNumber(number_text) : std::string(number_text);
    const int len = static_cast<int>(number.size());
    // With room, one trailing space follows the number: "12,345" in width 8 is a space, the
    // number, a space. A number exactly as wide fills the cell.
    if (len + 1 <= width) return {Spaces(width - len - 1) + number + ' ', false};
    if (len <= width) return {number, false};
    return {std::string(static_cast<size_t>(width), '*'), true};
}

std::string TotalsNameCell(int width) {
    static const std::string head = sj("　合");
    static const std::string tail = sj("計　");
    if (width >= 8) return head + Spaces(width - 8) + tail;
    return FitText(sj("合計"), width);
}

std::vector<ListGlyph> LineGlyphs(std::string_view line) {
    std::vector<ListGlyph> out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size();) {
        const size_t n = CharBytes(line, i);
        if (line[i] != ' ')
            out.push_back(
                {static_cast<int>(i), static_cast<int>(n), std::string(line.substr(i, n))});
        i += n;
    }
    return out;
}

std::vector<std::string> WrapLine(std::string_view line, int columns) {
    std::vector<std::string> out;
    // Pieces are at most columns bytes and never split a character: "abc" then two full-width
    // letters in 4 columns gives "abc" and the letters.
    if (columns < 2 || line.size() <= static_cast<size_t>(columns)) {
        out.emplace_back(line);
        return out;
    }
    size_t start = 0;
    size_t i = 0;
    while (i < line.size()) {
        const size_t n = CharBytes(line, i);
        if (i + n - start > static_cast<size_t>(columns)) {
            out.emplace_back(line.substr(start, i - start));
            start = i;
        }
        i += n;
    }
    out.emplace_back(line.substr(start));
    return out;
}

}  // namespace ravelto::print
