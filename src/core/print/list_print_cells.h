#pragma once

// The text of the list print's cells. Every width is a count of half-width
// cells, which is a count of CP932 bytes: a double-byte character takes two.
// No cell is ever cut inside a double-byte character.

#include <string>
#include <string_view>
#include <vector>

namespace ravelto::print {

std::string Spaces(int count);
// The rule of `bytes` cells drawn with "─" (two cells each): an odd count
// ends one cell short, the rule is never cut inside a character.
std::string Rule(int bytes);

// The text left-aligned in exactly `width` cells: cut after the last whole
// character that fits (a double-byte character that would straddle the end
// becomes a blank), then padded with blanks. Control characters print as
// blanks, so a line break stored in a field cannot break the line.
std::string FitText(std::string_view text, int width);

// The number as the list prints it with 位取り点の付加: "," before the last
// six characters from one million up (and down from minus one million), then
// before the last three from one thousand (at most two separators:
// 1234567890 prints as 1234,567,890). Text that is no whole number is given
// back as it is.
std::string SeparatedNumber(std::string_view number_text);

struct NumberCell {
    std::string text;       // exactly `width` cells
    bool overflow = false;  // too wide: the cell is filled with "*"
};
// A number cell: the number (separated when asked), one blank after it,
// right-aligned in `width` cells. A number that fits only without the blank
// is printed without it; one wider than the cell prints as "*" filling the
// cell, never cut (a cut amount is a wrong amount). An empty text is a
// blank cell.
NumberCell FormatNumberCell(std::string_view number_text, int width, bool separators);

// The 氏名 cell of the totals row: "　合", blanks and "計　" in `width` cells
// (a narrower cell holds as much of 合計 as fits).
std::string TotalsNameCell(int width);

// One character of a printed line at its cell column, for drawing each
// character in its own cells whatever the font's own widths.
struct ListGlyph {
    int column = 0;
    int cells = 1;     // 1 half-width, 2 full-width
    std::string text;  // CP932, one character
};
std::vector<ListGlyph> LineGlyphs(std::string_view line);

// A line cut into pieces of at most `columns` cells at character boundaries,
// for a printer whose line holds fewer cells than the list: the rest goes on
// the next line. An empty line stays one empty piece.
std::vector<std::string> WrapLine(std::string_view line, int columns);

}  // namespace ravelto::print
