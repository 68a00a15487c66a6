#pragma once

// Documents laid out by the core (billing::DocumentPages) on a Qt paint
// device: painted on a printer or the preview, or written as a PDF file. The
// command-line tool and the window use the same painting.

#include <filesystem>

#include "core/billing/document_pages.h"

class QPainter;
class QPagedPaintDevice;

namespace ravelto::platform {

// Paints page `index` of `doc` with `painter`, whose device shows the paper
// from its top-left corner at `dots_per_mm`.
void PaintDocumentPage(QPainter& painter, const billing::DocumentPages& doc, int index,
                       double dots_per_mm);

// Every page of `doc` on `device` (a new page between them); the painter is
// active on it. False when the device could not begin a new page.
bool PaintDocument(QPainter& painter, QPagedPaintDevice& device, const billing::DocumentPages& doc,
                   double dots_per_mm);

// Writes `doc` as a PDF file (A4 and its pages as laid out). Needs a
// QGuiApplication. Throws std::runtime_error, what() Japanese UTF-8, when the
// file could not be written.
void WriteDocumentPdf(const billing::DocumentPages& doc, const std::filesystem::path& file);

}  // namespace ravelto::platform
