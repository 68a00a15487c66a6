#pragma once

// Draws a print form's page: its background image, when the form prints it,
// stretched over the form's paper, and each placed item with the top-left
// corner of its text at its position in layout units from the paper's
// top-left corner. The same code draws on a printer, a PDF file and the
// print preview.

#include <filesystem>
#include <string>
#include <vector>

// A form's slots are a member named like Qt's keyword `slots`.
#pragma push_macro("slots")
#undef slots
#include "core/print/form_layout.h"
#include "core/print/print_calibration.h"
#include "core/print/print_forms.h"
#pragma pop_macro("slots")

class QPainter;
class QPrinter;

namespace ravelto::ui {

// What one page of a form is made of.
struct FormPage {
    print::FormHeader header;
    std::vector<print::PlacedItem> items;
    std::string font;                 // the item font's face (CP932)
    std::filesystem::path image_dir;  // where the background images are
    // Layout units an alignment cell moves an item, per point of its size,
    // in hundredths (the printer's character width; 50 is the usual).
    int char_width = 50;
};

// The form's page for the current sources of `expansion` (its record, its
// totals, its date word): the items of `form` placed for printing.
FormPage MakeFormPage(const print::PrintForms& forms, int number, print::ItemExpansion& expansion);

// The position of an item in layout units, its alignment offset applied.
int ItemLeft(const print::PlacedItem& item, int char_width);

// The background image drawn under a form: its own image when the form
// prints it, the blank page 白地.jpg when its own is missing; nothing when
// the form prints no image.
std::filesystem::path FormBackground(const FormPage& page);

// Paints the page. The printer must print the full page (QPrinter::setFullPage)
// so that positions are measured from the paper's edge.
void PaintFormPage(QPainter& painter, QPrinter& printer, const FormPage& page);

// Paints the page on a real printer as its calibration places it: positions
// in printer pixels of 1/360 inch (whatever resolution the device reports)
// from the top-left corner of the printable area, so the printer must not
// print the full page. The character width is the calibration's.
void PaintCalibratedFormPage(QPainter& painter, QPrinter& printer, const FormPage& page,
                             const print::Calibration& calibration);

}  // namespace ravelto::ui
