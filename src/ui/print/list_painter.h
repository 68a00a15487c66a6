#pragma once

// Draws the pages of the list print onto a printer's canvas: a real
// printer, a PDF file or the print preview, all by the same code. Each CP932
// byte of a line is one cell of half the font's size, a full-width
// character exactly two, whatever the font's own widths; the box-drawing
// characters of the frame are drawn as rules that meet from line to line.

#include <QColor>
#include <QFont>
#include <QString>

#include "core/print/list_print.h"

class QPainter;
class QPrinter;

namespace ravelto::ui {

class ListPainter {
  public:
    // `printer` is the device `painter` paints on; its printable area is the
    // page (lines from its top-left corner).
    ListPainter(QPainter& painter, QPrinter& printer, const print::ListFont& font);

    // One page of the printout: lines one below the other; a line wider than
    // the page goes on in the next line, and a line that would not fit below
    // the last one starts a new sheet of paper (QPrinter::newPage).
    // False when the printer could not start a new sheet.
    bool Paint(const print::ListPage& page);

  private:
    struct Pitch {
        QFont font;
        double cell = 0;    // device pixels per cell
        double height = 0;  // device pixels per line
        double ascent = 0;
        int columns = 1;  // cells a line of the page holds
    };
    const Pitch& PitchOf(int points);
    bool NextLine(const Pitch& pitch);
    void DrawPiece(const Pitch& pitch, std::string_view piece);
    void DrawRule(const Pitch& pitch, double x, ushort box);

    QPainter& painter_;
    QPrinter& printer_;
    QString family_;
    QColor color_;
    double page_width_ = 0;
    double page_height_ = 0;
    double y_ = 0;  // top of the next line
    bool sheet_used_ = false;
    std::vector<std::pair<int, Pitch>> pitches_;
};

}  // namespace ravelto::ui
