#include "ui/print/form_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <functional>

#include "core/print/fixed_form_print.h"
#include "core/print/form_background.h"
#include "core/print/layout_units.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// The size an item without one prints at.
constexpr int kPlainItemPoints = 10;

}  // namespace

FormPage MakeFormPage(const print::PrintForms& forms, int number, print::ItemExpansion& expansion) {
    const print::PrintForm form = forms.Read(number);
    FormPage page;
    page.header = form.header;
    page.items = print::PlaceItems(form, expansion);
    page.font = forms.ItemFont();
    page.image_dir = forms.Directory();
    return page;
}

int ItemLeft(const print::PlacedItem& item, int char_width) {
    const int64_t shift = (static_cast<int64_t>(item.offset) * char_width * item.size + 50) / 100;
    return static_cast<int>(item.x + shift);
}

std::filesystem::path FormBackground(const FormPage& page) {
    if (!page.header.print_image) return {};
    if (auto own = print::FormImageFile(page.image_dir, page.header.image)) return *own;
    const std::filesystem::path blank = print::BlankImageFile(page.image_dir);
    std::error_code ec;
    return std::filesystem::exists(blank, ec) ? blank : std::filesystem::path();
}

namespace {

// The background of the last page, read again only when its file changed: a
// continuous print reads it once, and a PDF file holds it once, however many
// pages draw it.
QImage BackgroundImage(const std::filesystem::path& file) {
    static std::filesystem::path last_file;
    static std::filesystem::file_time_type last_time;
    static std::uintmax_t last_size = 0;
    static QImage last_image;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(file, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec || file != last_file || time != last_time || size != last_size) {
        QImageReader reader(QString::fromStdString(file.string()));
        reader.setAutoTransform(true);
        last_image = reader.read();
        last_file = ec ? std::filesystem::path() : file;
        last_time = time;
        last_size = size;
    }
    return last_image;
}

// A page of a form: its background stretched over `paper`, then each item
// with its top-left corner where `place` puts it (device pixels) for the
// size it prints at.
void DrawFormPage(QPainter& painter, QPrinter& printer, const FormPage& page, const QRectF& paper,
                  const std::function<QPointF(const print::PlacedItem&, int points)>& place) {
    const std::filesystem::path background = FormBackground(page);
    if (!background.empty()) {
        const QImage image = BackgroundImage(background);
        // An image that cannot be read leaves the page without it, as a
        // missing one does.
        if (!image.isNull()) painter.drawImage(paper, image);
    }

    QFont font(ToQ(page.font));
    font.setKerning(false);
    painter.setPen(Qt::black);
    int size_set = -1;
    for (const print::PlacedItem& item : page.items) {
        const int points = item.size > 0 ? item.size : kPlainItemPoints;
        if (points != size_set) {
            font.setPointSize(points);
            painter.setFont(font);
            size_set = points;
        }
        const QFontMetricsF metrics(font, &printer);
        painter.drawText(place(item, points) + QPointF(0, metrics.ascent()), ToQ(item.text));
    }
}

}  // namespace

void PaintFormPage(QPainter& painter, QPrinter& printer, const FormPage& page) {
    // Device pixels per layout unit: 379 units are 100 mm.
    const double unit = printer.logicalDpiX() / 25.4 * 100.0 / print::kUnitsPer100Mm;
    const double unit_y = printer.logicalDpiY() / 25.4 * 100.0 / print::kUnitsPer100Mm;
    const QRectF paper(0, 0, print::MmToUnits(page.header.width_mm) * unit,
                       print::MmToUnits(page.header.height_mm) * unit_y);
    DrawFormPage(painter, printer, page, paper, [&](const print::PlacedItem& item, int) {
        return QPointF(ItemLeft(item, page.char_width) * unit, item.y * unit_y);
    });
}

void PaintCalibratedFormPage(QPainter& painter, QPrinter& printer, const FormPage& page,
                             const print::Calibration& calibration) {
    // The calibration counts in pixels of a 360 dpi printer.
    const double px = printer.logicalDpiX() / 360.0;
    const double py = printer.logicalDpiY() / 360.0;
    const print::PrinterPoint extent =
        print::BackgroundExtent(calibration, page.header.width_mm, page.header.height_mm);
    const QRectF paper(0, 0, static_cast<double>(extent.x) * px,
                       static_cast<double>(extent.y) * py);
    DrawFormPage(painter, printer, page, paper, [&](const print::PlacedItem& item, int points) {
        const print::PrinterPoint at =
            print::PrinterPosition(calibration, item.x, item.y, item.offset, points);
        return QPointF(static_cast<double>(at.x) * px, static_cast<double>(at.y) * py);
    });
}

}  // namespace ravelto::ui
