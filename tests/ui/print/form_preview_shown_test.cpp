// The print preview of a form over its background image, as the real
// preview window shows it. Run by scripts/screenshots.sh under Xvfb, which
// photographs the window and closes it; skipped elsewhere.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "core/print/layout_units.h"
#include "core/text/cp932.h"
#include "platform/print_jobs.h"
#include "support/scripted_questions.h"
#include "support/workspace.h"
#include "ui/print/print_output.h"

namespace ravelto::ui {
namespace {

using testing::Workspace;

// A pre-printed invoice of 210 × 148 mm at 5 pixels a millimetre: a title,
// the customer's box and a table of amounts.
void DrawInvoiceForm(const QString& file) {
    // 5 pixels a millimetre makes the 210 × 148 mm sheet 1050 × 740 pixels.
    constexpr int kMm = 5;
    QImage image(210 * kMm, 148 * kMm, QImage::Format_RGB32);
    image.fill(QColor(255, 253, 240));
    QPainter p(&image);
    p.setPen(QPen(QColor(160, 40, 40), 2));
    // Title text 9 mm high (45 pixels) in IPAGothic.
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(9 * kMm);
    p.setFont(font);
    // The title is centred in a band from 8 to 22 mm down the sheet.
    p.drawText(QRect(0, 8 * kMm, 210 * kMm, 14 * kMm), Qt::AlignCenter,
               QStringLiteral("請　求　書"));
    // Customer box from 15 to 105 mm across and 30 to 52 mm down. The table spans 15 to 195 mm
    // across and 62 to 122 mm down.
    p.drawRect(15 * kMm, 30 * kMm, 90 * kMm, 22 * kMm);
    p.drawRect(15 * kMm, 62 * kMm, 180 * kMm, 60 * kMm);
    font.setPixelSize(4 * kMm);
    p.setFont(font);
    const char* rows[] = {"前回御請求額", "御入金額", "今回御買上額", "今回御請求額"};
    // Four rows 15 mm high starting at 62 mm, so at 62, 77, 92 and 107 mm. The first row gets no
    // line because the table's top edge already bounds it.
    for (int i = 0; i < 4; ++i) {
        const int y = (62 + 15 * i) * kMm;
        if (i > 0) p.drawLine(15 * kMm, y, 195 * kMm, y);
        p.drawText(QRect(20 * kMm, y, 70 * kMm, 15 * kMm), Qt::AlignVCenter,
                   QString::fromUtf8(rows[i]));
    }
    // The vertical line at 100 mm splits the labels from the amounts.
    p.drawLine(100 * kMm, 62 * kMm, 100 * kMm, 122 * kMm);
    p.end();
    // Saved as JPEG at quality 90. The test names the file 請求書.jpg in the start directory, which
    // it later gives as the page's image_dir with header.image 請求書.
    image.save(file, "JPG", 90);
}

TEST(FormPreviewShownTest, AFormOverItsBackgroundInThePreviewWindow) {
    if (!std::getenv("RAVELTO_SHOW_FORM_PREVIEW")) GTEST_SKIP() << "run by scripts/screenshots.sh";
    DrawInvoiceForm(QString::fromStdString((Workspace::StartDir() / "請求書.jpg").string()));
    FormPage page;
    page.header.name = sj("請求書");
    page.header.image = sj("請求書");
    page.header.print_image = true;
    page.header.width_mm = 210;
    page.header.height_mm = 148;
    page.font = sj("ＪＳゴシック");
    page.image_dir = Workspace::StartDir();
    // Turns millimetres into the layout units that page items are placed in.
    auto at = [](int x_mm, int y_mm) {
        return std::pair{print::MmToUnits(x_mm), print::MmToUnits(y_mm)};
    };
    struct Item {
        const char* text;
        std::pair<int, int> position;
        int size;
        int offset;
    };
    // The four amounts sit at 140 mm across, each 5 mm below the top of its row: 67, 82, 97 and
    // 112 mm against rows at 62, 77, 92 and 107.
    const Item items[] = {
        {"〒123-4567", at(20, 33), 10, 0},
        {"東京都港区芝公園１－２－３", at(20, 38), 10, 0},
        {"山田　一郎　様", at(25, 44), 14, 0},
        {"平成１４年１２月２０日", at(150, 30), 10, 0},
        {"      45,000", at(140, 67), 12, 0},
        {"      45,000", at(140, 82), 12, 0},
        {"     128,500", at(140, 97), 12, 0},
        {"     128,500", at(140, 112), 12, 0},
        {"株式会社ラヴェルト自動車", at(130, 128), 10, 0},
    };
    // Slots are numbered from 1 in the order of the items.
    int slot = 0;
    for (const Item& item : items)
        page.items.push_back(
            {++slot, sj(item.text), item.position.first, item.position.second, item.size, 0});

    testing::ScriptedQuestions questions;
    platform::FixedPrintJobs jobs(platform::JobOutcome::Accepted);
    PrintServices services(questions, jobs);
    PrintDestination destination;
    destination.pdf_file = QString::fromStdString((Workspace::StartDir() / "form.pdf").string());
    // A5 landscape is 210 × 148 mm, the same paper as the form.
    destination.layout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF());
    destination.preview = true;
    // Closed without printing.
    EXPECT_EQ(PrintFormPage(page, destination, services), PrintResult::Cancelled);
}

}  // namespace
}  // namespace ravelto::ui
