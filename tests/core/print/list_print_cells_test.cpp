// The cells of the list print: cuts at character boundaries, number cells,
// the totals row's name cell, and lines cut for a narrow printer.

#include "core/print/list_print_cells.h"

#include <gtest/gtest.h>

#include "core/text/cp932.h"

namespace ravelto::print {
namespace {

TEST(ListPrintCellsTest, TextIsCutAtACharacterBoundaryAndPadded) {
    struct Case {
        const char* text;  // UTF-8
        int width;
        const char* cell;
    };
    const Case cases[] = {
        {"山田", 6, "山田  "},
        {"山田太郎", 5, "山田 "},  // 田 would straddle the end: a blank instead
        {"山田太郎", 4, "山田"},
        {"aﾔﾏﾀﾞ", 4, "aﾔﾏﾀ"},  // half-width kana are one cell
        {"ab", 0, ""},
        {"a\r\nb\tc", 6, "a  b c"},  // a stored line break cannot break the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string cell = FitText(sj(c.text), c.width);
        EXPECT_EQ(cell.size(), static_cast<size_t>(c.width));
        EXPECT_EQ(Cp932ToUtf8(cell), c.cell);
    }
    EXPECT_EQ(FitText("a\x81", 3), "a  ");  // a lead byte without its trail
}

TEST(ListPrintCellsTest, NumberCells) {
    struct Case {
        const char* text;
        int width;
        bool separators;
        const char* cell;
        bool overflow;
    };
    const Case cases[] = {
        {"1234567", 11, true, " 1,234,567 ", false},
        {"-1000", 8, true, " -1,000 ", false},
        {"999", 5, true, " 999 ", false},
        {"-999999", 10, true, " -999,999 ", false},
        {"-1000000", 12, true, " -1,000,000 ", false},
        {"1234567890", 14, true, " 1234,567,890 ", false},
        {"1234567", 9, false, " 1234567 ", false},
        {"1234567", 7, false, "1234567", false},  // fits without its blank
        {"1,234,567", 8, false, "********", true},
        {"1234567", 8, true, "********", true},  // never cut: a cut amount is wrong
        {"0", 1, false, "0", false},
        {"12", 1, false, "*", true},
        {"", 4, true, "    ", false},  // an empty field stays blank
        {"5", 0, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        const NumberCell cell = FormatNumberCell(c.text, c.width, c.separators);
        EXPECT_EQ(cell.text, c.cell);
        EXPECT_EQ(cell.overflow, c.overflow);
    }
    EXPECT_EQ(SeparatedNumber("abc"), "abc");
    EXPECT_EQ(SeparatedNumber("-2147483648"), "-2147,483,648");
}

TEST(ListPrintCellsTest, TotalsNameCellEndsAtItsWidth) {
    EXPECT_EQ(Cp932ToUtf8(TotalsNameCell(12)), "　合    計　");
    EXPECT_EQ(Cp932ToUtf8(TotalsNameCell(8)), "　合計　");
    EXPECT_EQ(Cp932ToUtf8(TotalsNameCell(7)), "合計   ");
    EXPECT_EQ(Cp932ToUtf8(TotalsNameCell(3)), "合 ");
    EXPECT_EQ(TotalsNameCell(12).size(), 12u);
}

TEST(ListPrintCellsTest, RulesGlyphsAndWrapping) {
    EXPECT_EQ(Cp932ToUtf8(Rule(6)), "───");
    EXPECT_EQ(Cp932ToUtf8(Rule(7)), "───");  // never half a character
    EXPECT_EQ(Rule(1), "");
    EXPECT_EQ(Rule(400).size(), 400u);

    const auto glyphs = LineGlyphs(sj("a 山│"));
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].column, 0);
    EXPECT_EQ(glyphs[1].column, 2);
    EXPECT_EQ(glyphs[1].cells, 2);
    EXPECT_EQ(glyphs[1].text, sj("山"));
    EXPECT_EQ(glyphs[2].column, 4);

    const auto pieces = WrapLine(sj("ab山田cd"), 3);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], "ab");
    EXPECT_EQ(pieces[1], sj("山"));
    EXPECT_EQ(pieces[2], sj("田c"));
    EXPECT_EQ(pieces[3], "d");
    EXPECT_EQ(WrapLine("", 10), std::vector<std::string>{""});
}

}  // namespace
}  // namespace ravelto::print
