/*
 * Prints list pages line by line on a fixed grid of cells. Each line's point size selects a cached
 * Pitch (font, cell width, line height and column count). The text is wrapped to that many
 * columns, and each piece is drawn at y_, which moves down the sheet and returns to 0 when
 * NextLine starts a new page. Characters whose advance matches their cells are drawn together in
 * runs; other characters are scaled or centred into their cells, and box-drawing characters become
 * ruled lines. y_ and sheet_used_ persist across Paint calls, so consecutive pages continue on the
 * same sheet until it is full.
 */
#include "ui/print/list_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <cmath>

#include "core/print/list_print_cells.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// The box-drawing characters of the frame and the arms each one has.
enum Arm { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };

// A character with no arms returns 0 and is drawn as text.
int ArmsOf(ushort c) {
    switch (c) {
        case 0x2500:
            return kLeft | kRight;  // ─
        case 0x2502:
            return kUp | kDown;  // │
        case 0x250C:
            return kRight | kDown;  // ┌
        case 0x2510:
            return kLeft | kDown;  // ┐
        case 0x2514:
            return kRight | kUp;  // └
        case 0x2518:
            return kLeft | kUp;  // ┘
        case 0x251C:
            return kUp | kDown | kRight;  // ├
        case 0x2524:
            return kUp | kDown | kLeft;  // ┤
        case 0x252C:
            return kLeft | kRight | kDown;  // ┬
        case 0x2534:
            return kLeft | kRight | kUp;  // ┴
        case 0x253C:
            return kLeft | kRight | kUp | kDown;  // ┼
        default:
            return 0;
    }
}

}  // namespace

ListPainter::ListPainter(QPainter& painter, QPrinter& printer, const print::ListFont& font)
    : painter_(painter),
      printer_(printer),
      family_(ToQ(font.name)),
      color_(QColor::fromRgb(static_cast<QRgb>(font.Rgb()))) {
    // Columns and page breaks are measured against the printer's page rectangle in device pixels.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    page_width_ = page.width();
    page_height_ = page.height();
}

// Each point size is measured once; a size of zero or below is printed at 9 points.
const ListPainter::Pitch& ListPainter::PitchOf(int points) {
    for (const auto& [size, pitch] : pitches_)
        if (size == points) return pitch;
    Pitch pitch;
    pitch.font = QFont(family_);
    pitch.font.setPointSizeF(points > 0 ? points : 9);
    pitch.font.setKerning(false);
    pitch.font.setHintingPreference(QFont::PreferNoHinting);
    pitch.font.setStyleHint(QFont::TypeWriter);
    const QFontMetricsF metrics(pitch.font, &printer_);
    // A cell is half an em of the font at the device's resolution.
    pitch.cell = pitch.font.pointSizeF() * printer_.logicalDpiX() / 72.0 / 2.0;
    pitch.height = metrics.lineSpacing();
    pitch.ascent = metrics.ascent();
    // The small epsilon keeps a width that is an exact multiple of the cell from rounding down; at
    // least 2 columns are kept.
    pitch.columns = std::max(2, static_cast<int>(std::floor(page_width_ / pitch.cell + 1e-6)));
    pitches_.emplace_back(points, pitch);
    return pitches_.back().second;
}

bool ListPainter::NextLine(const Pitch& pitch) {
    // The first line of a sheet never breaks. A later line that would end more than half a pixel
    // below the page starts a new page, and a failed newPage stops painting.
    if (sheet_used_ && y_ + pitch.height > page_height_ + 0.5) {
        if (!printer_.newPage()) return false;
        y_ = 0;
    }
    sheet_used_ = true;
    return true;
}

bool ListPainter::Paint(const print::ListPage& page) {
    for (const print::ListLine& line : page.lines) {
        const Pitch& pitch = PitchOf(line.points);
        for (const std::string& piece : print::WrapLine(line.text, pitch.columns)) {
            if (!NextLine(pitch)) return false;
            DrawPiece(pitch, piece);
            y_ += pitch.height;
        }
    }
    return true;
}

void ListPainter::DrawPiece(const Pitch& pitch, std::string_view piece) {
    // A blank piece draws nothing, but Paint still moves y_ down by one line for it.
    if (piece.find_first_not_of(' ') == std::string_view::npos) return;
    const std::vector<print::ListGlyph> glyphs = print::LineGlyphs(piece);
    // Every CP932 character is one UTF-16 unit: convert the line once.
    QString text = ToQ(piece);
    // If the conversion does not give one UTF-16 unit per glyph, the text is rebuilt glyph by
    // glyph, using the first unit or U+FFFD, so that index i of text matches glyph i.
    if (text.size() != static_cast<qsizetype>(glyphs.size())) {
        text.clear();
        for (const print::ListGlyph& g : glyphs) {
            const QString one = ToQ(g.text);
            text += one.isEmpty() ? QChar(0xFFFD) : one.at(0);
        }
    }
    painter_.setFont(pitch.font);
    painter_.setPen(color_);
    const QFontMetricsF metrics(pitch.font, &printer_);
    const double baseline = y_ + pitch.ascent;

    // Characters whose own width is their cells' are drawn as runs (the
    // text of a PDF stays whole words); any other is fitted into its cells.
    QString run;
    double run_x = 0;
    int run_end = 0;  // the column after the run: a run never spans blanks
    auto flush = [&] {
        if (!run.isEmpty()) painter_.drawText(QPointF(run_x, baseline), run);
        run.clear();
    };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const print::ListGlyph& g = glyphs[i];
        const QChar c = text.at(static_cast<qsizetype>(i));
        const double x = g.column * pitch.cell;
        const double width = g.cells * pitch.cell;
        if (const int arms = ArmsOf(c.unicode())) {
            flush();
            DrawRule(pitch, x, static_cast<ushort>(arms));
            continue;
        }
        // ASCII and ideographic spaces end the current run without drawing anything.
        if (c == QLatin1Char(' ') || c == QChar(0x3000)) {
            flush();
            continue;
        }
        const double advance = metrics.horizontalAdvance(c);
        // An advance within 1% of the cells' width counts as fitting; for example, with two
        // 40-pixel cells, an advance of 79.5 joins a run.
        if (std::abs(advance - width) <= width * 0.01) {
            // Blanks are not glyphs: a character after them starts a run of its own.
            if (!run.isEmpty() && g.column != run_end) flush();
            if (run.isEmpty()) run_x = x;
            run += c;
            run_end = g.column + g.cells;
            continue;
        }
        flush();
        painter_.save();
        painter_.translate(x, baseline);
        // A glyph wider than its cells is squeezed horizontally; a narrower one is centred.
        if (advance > width) {
            painter_.scale(width / advance, 1.0);
            painter_.drawText(QPointF(0, 0), QString(c));
        } else {
            painter_.drawText(QPointF((width - advance) / 2, 0), QString(c));
        }
        painter_.restore();
    }
    flush();
}

// A box-drawing character spans two cells, so its centre lies one cell in from x and half a line
// down. Arms that end at the centre are stretched by half the pen width so that flat-capped lines
// meet without a gap; for example, at 600 dpi the pen is about 4.72 pixels wide.
void ListPainter::DrawRule(const Pitch& pitch, double x, ushort arms) {
    const double cx = x + pitch.cell;
    const double cy = y_ + pitch.height / 2;
    const double right = x + 2 * pitch.cell;
    const double bottom = y_ + pitch.height;
    QPen pen(color_);
    // A hairline of about 0.2 mm.
    pen.setWidthF(printer_.logicalDpiX() * 0.2 / 25.4);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    const double half = pen.widthF() / 2;
    if (arms & kLeft)
        painter_.drawLine(QPointF(x, cy), QPointF(arms & kRight ? right : cx + half, cy));
    else if (arms & kRight)
        painter_.drawLine(QPointF(cx - half, cy), QPointF(right, cy));
    if (arms & kUp)
        painter_.drawLine(QPointF(cx, y_), QPointF(cx, arms & kDown ? bottom : cy + half));
    else if (arms & kDown)
        painter_.drawLine(QPointF(cx, cy - half), QPointF(cx, bottom));
}

}  // namespace ravelto::ui
