#pragma once

// A document laid out on paper, as plain values: texts and rules at positions
// in tenths of a millimetre from the paper's top-left corner. The Qt layer
// paints it on a printer, a PDF file or the preview; tests read the positions.

#include <string>
#include <vector>

namespace ravelto::billing {

struct PageText {
    enum class Align { Left, Right, Center };
    int x = 0;  // the left edge, the right edge or the centre, by `align`
    int y = 0;  // the top of the text
    int points = 9;
    std::string text;  // CP932
    Align align = Align::Left;
    bool bold = false;
};

struct PageRule {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 2;  // tenths of a millimetre
};

struct DocumentPage {
    std::vector<PageText> texts;
    std::vector<PageRule> rules;
};

struct DocumentPages {
    int width = 2100;  // A4 portrait
    int height = 2970;
    std::string font;   // the face of every text (CP932)
    std::string title;  // the document's name in the print queue
    std::vector<DocumentPage> pages;
};

// An amount with a "," every three digits (CP932).
std::string AmountText(long long value);

// The first bytes of `text` that fit `max_bytes`, never cutting a
// double-byte character.
std::string FitBytes(const std::string& text, size_t max_bytes);

}  // namespace ravelto::billing
