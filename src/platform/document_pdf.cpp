/*
 * Paints laid-out document pages with a QPainter and writes them to an A4 PDF file. Page positions
 * arrive in tenths of a millimetre and are scaled by the device's dots per millimetre, so the same
 * painting serves any resolution. PaintDocument walks the pages and asks the paged device for a
 * new page before each page after the first. WriteDocumentPdf sets up a 600-dpi writer with no
 * margins and runs PaintDocument. It then checks that the file exists and is non-empty, and turns
 * each failure into a std::runtime_error.
 */
#include "platform/document_pdf.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <stdexcept>

#include "core/text/cp932.h"

namespace ravelto::platform {

namespace {

QString FromCp932(const std::string& text) {
    // Goes through UTF-8 because QString::fromStdString reads its argument as UTF-8.
    return QString::fromStdString(Cp932ToUtf8Lenient(text));
}

// The static initializer runs the substitutions only on the first call, and the language makes
// this thread-safe, so calling it before every page costs nothing more.
void SubstituteFonts() {
    // The faces a Japanese Windows desktop names, on the IPA fonts.
    static const bool once = [] {
        QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
        return true;
    }();
    (void)once;
}

}  // namespace

void PaintDocumentPage(QPainter& painter, const billing::DocumentPages& doc, int index,
                       double dots_per_mm) {
    SubstituteFonts();
    // at() throws std::out_of_range for an index outside the pages instead of reading past the
    // vector.
    const billing::DocumentPage& page = doc.pages.at(static_cast<size_t>(index));
    // Example: at 600 dpi, dots_per_mm is about 23.62, so k is about 2.362 and a position of 100
    // (10 mm) lands near dot 236.
    const double k = dots_per_mm / 10.0;  // positions are tenths of a millimetre
    // save/restore gives the caller back its own pen and font after the page.
    painter.save();
    for (const billing::PageRule& r : page.rules) {
        QPen pen(Qt::black);
        pen.setWidthF(r.width * k);
        // Square caps extend each end by half the pen width, so ruled lines that meet at a corner
        // close without a gap.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(r.x1 * k, r.y1 * k), QPointF(r.x2 * k, r.y2 * k));
    }
    painter.setPen(Qt::black);
    const QString family = FromCp932(doc.font);
    for (const billing::PageText& t : page.texts) {
        QFont font(family);
        font.setStyleHint(QFont::TypeWriter);
        // Points to device pixels through millimetres: the device's own
        // resolution never changes the size on paper.
        font.setPixelSize(std::max(1, static_cast<int>(t.points * 25.4 / 72.0 * dots_per_mm)));
        font.setBold(t.bold);
        painter.setFont(font);
        // Measured on the painter's device, so the advance and ascent are in the same dots as the
        // positions.
        const QFontMetricsF metrics(font, painter.device());
        const QString text = FromCp932(t.text);
        double x = t.x * k;
        const double width = metrics.horizontalAdvance(text);
        if (t.align == billing::PageText::Align::Right) x -= width;
        if (t.align == billing::PageText::Align::Center) x -= width / 2;
        // The y of a text is the top of its box; adding the ascent gives the baseline that
        // drawText expects.
        painter.drawText(QPointF(x, t.y * k + metrics.ascent()), text);
    }
    painter.restore();
}

bool PaintDocument(QPainter& painter, QPagedPaintDevice& device, const billing::DocumentPages& doc,
                   double dots_per_mm) {
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        // The first page already exists once painting begins, so newPage is only asked for between
        // pages.
        if (i > 0 && !device.newPage()) return false;
        PaintDocumentPage(painter, doc, static_cast<int>(i), dots_per_mm);
    }
    return true;
}

void WriteDocumentPdf(const billing::DocumentPages& doc, const std::filesystem::path& file) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(file.string()));
    QPdfWriter writer(name);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // With zero margins the painter's origin is the paper's top-left corner, which
    // PaintDocumentPage assumes.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    constexpr int kDpi = 600;
    writer.setResolution(kDpi);
    writer.setTitle(FromCp932(doc.title));
    writer.setCreator(QStringLiteral("ラヴェルト For Win32"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("PDFファイル「" + file.string() + "」を作成できませんでした。");
    const bool painted = PaintDocument(painter, writer, doc, kDpi / 25.4);
    // end() is on the left of the ||, so the writer is always closed, even when painting stopped
    // early.
    if (!painter.end() || !painted)
        throw std::runtime_error("PDFファイル「" + file.string() +
                                 "」を書き終えられませんでした。");
    // A file that is missing or empty on disk counts as a failure even when the painter ended
    // well.
    QFile check(name);
    if (!check.exists() || check.size() == 0)
        throw std::runtime_error("PDFファイル「" + file.string() + "」を書き込めませんでした。");
}

}  // namespace ravelto::platform
