/*
 * Draws a receivables chart (monthly stacked bars of open amounts by age bucket, a line of each
 * month's total open balance, and a side list of the customers in data.top by overdue amount) and
 * hosts it in a window that can refresh and print it. PaintReceivablesChart does all drawing into
 * any QPainter and rectangle, so screen and print share one layout, and can record the rectangles
 * of bars and customer rows. ReceivablesChartView repaints from stored data and turns clicks into
 * indexes through those rectangles. ReceivablesChartWindow builds the data from the ledger on
 * Refresh and maps clicked indexes back to months and customer names.
 */
#include "ui/reports/receivables_chart_window.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/ledger/questions.h"
#include "core/reports/report_table.h"
#include "core/settings/title_colors.h"
#include "core/text/cp932.h"
#include "platform/system_colors.h"
#include "ui/qtext.h"
#include "ui/reports/report_windows.h"

namespace ravelto::ui {

namespace {

QString Yen(int64_t amount) {
    return QStringLiteral("¥") + QString::fromStdString(reports::Separated(amount));
}

// A step of the amount axis: 1, 2 or 5 times a power of ten, about five to the top.
int64_t AxisStep(int64_t top) {
    // raw is a fifth of the top and power its decade; the first of 1, 2, 5 or 10 times power that
    // reaches raw is the step. For top 730000: raw 146000, power 100000, so the step is 200000.
    // The max keeps tiny tops from giving 0: top 1 gives 0.2, cast to 0, returned as 1.
    if (top <= 0) return 1;
    const double raw = static_cast<double>(top) / 5.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return std::max<int64_t>(1, static_cast<int64_t>(m * power));
    return static_cast<int64_t>(10 * power);
}

// The short month caption under a bar: the month, with its year in 令和 or
// 平成 as the ledger shows it, at January and at the first bar.
QString MonthCaption(const reports::ChartMonth& m, bool with_year) {
    const QString label = ToQ(reports::ShownText(m.label));  // 令和０６年０１月
    // Labels shorter than the eight-character form are shown unchanged; otherwise the first five
    // characters are the era year and the rest the month, so "令和０６年０１月" gives "令和０６年\n０１月" with
    // the year and "０１月" without.
    if (label.size() < 8) return label;
    return with_year ? label.left(5) + QLatin1Char('\n') + label.mid(5) : label.mid(5);
}

}  // namespace

void PaintReceivablesChart(QPainter& p, const QRectF& area, const reports::ReceivablesChart& data,
                           const ChartStyle& style, ChartHits* hits) {
    // Hit rectangles are rebuilt on every paint, so they always match what was last drawn.
    if (hits) *hits = {};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, Qt::white);
    // Every size below is a multiple of this unit, at least 6 pixels: a 600-pixel-high area gives
    // unit 10, a 15-pixel heading and a 26-pixel title band.
    const double unit = std::max(6.0, area.height() / 60.0);  // one line of small text
    QFont small = p.font();
    small.setPixelSize(static_cast<int>(unit));
    QFont heading = small;
    heading.setPixelSize(static_cast<int>(unit * 1.5));
    heading.setBold(true);

    // The title band, in the ledger's title colour.
    const QRectF band(area.left(), area.top(), area.width(), unit * 2.6);
    p.fillRect(band, style.title_band.isValid() ? style.title_band : QColor(200, 210, 230));
    p.setPen(style.text);
    p.setFont(heading);
    p.drawText(band.adjusted(unit, 0, -unit, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("売掛金の状況"));
    p.setFont(small);
    p.drawText(band.adjusted(unit, 0, -unit, 0), Qt::AlignVCenter | Qt::AlignRight,
               ToQ(reports::ShownDate(data.as_of)) + QStringLiteral("現在"));

    // The body is split into the chart on the left 64% and the customer list on the right, two
    // units apart.
    const QRectF body = area.adjusted(unit, band.height() + unit, -unit, -unit);
    const QRectF chart(body.left(), body.top(), body.width() * 0.64, body.height());
    const QRectF side(chart.right() + unit * 2, body.top(), body.right() - chart.right() - unit * 2,
                      body.height());

    // ---- the stacked bars and the line ------------------------------------
    int64_t top = 1;
    // top starts at 1 so the axis never scales by zero, and takes the larger of the stacked
    // buckets and Open() so neither the bars nor the line run off the plot.
    for (const auto& m : data.months)
        top = std::max({top, m.buckets[0] + m.buckets[1] + m.buckets[2] + m.buckets[3], m.Open()});
    const int64_t step = AxisStep(top);
    // Rounds top up to a whole number of steps: 730000 with step 200000 gives 800000.
    const int64_t axis_top = (top + step - 1) / step * step;
    const double left_margin = unit * 9;
    // The margins leave nine units on the left for axis amounts, 3.5 above for the legend and nine
    // below for month captions and the newest month's figures.
    const QRectF plot(chart.left() + left_margin, chart.top() + unit * 3.5,
                      chart.width() - left_margin, chart.height() - unit * 9);
    const QColor rules = style.rules.isValid() ? style.rules : QColor(190, 190, 190);
    // Maps an amount to a y position: 0 at the plot's bottom, axis_top at its top.
    auto y_of = [&](int64_t v) {
        return plot.bottom() -
               plot.height() * static_cast<double>(v) / static_cast<double>(axis_top);
    };
    p.setFont(small);
    // axis_top is a multiple of step, so the last rule falls on the plot's top edge.
    for (int64_t v = 0; v <= axis_top; v += step) {
        const double y = y_of(v);
        p.setPen(QPen(rules, 0));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(style.text);
        p.drawText(QRectF(chart.left(), y - unit, left_margin - unit * 0.5, unit * 2),
                   Qt::AlignRight | Qt::AlignVCenter, Yen(v));
    }
    // At least one slot, so an empty month list divides by 1, not 0.
    const size_t n = std::max<size_t>(1, data.months.size());
    const double slot = plot.width() / static_cast<double>(n);
    const double bar_width = slot * 0.6;
    std::vector<QPointF> line;
    for (size_t i = 0; i < data.months.size(); ++i) {
        const auto& m = data.months[i];
        // Each bar is 60% of its slot, centred in it.
        const double x = plot.left() + slot * static_cast<double>(i) + (slot - bar_width) / 2;
        int64_t base = 0;
        // Oldest at the bottom, as it weighs most.
        for (int b = 3; b >= 0; --b) {
            const int64_t v = m.buckets[static_cast<size_t>(b)];
            // Zero and negative buckets are skipped, so a bar only ever grows upwards from its
            // base.
            if (v <= 0) continue;
            const QRectF r(x, y_of(base + v), bar_width, y_of(base) - y_of(base + v));
            p.fillRect(r, style.buckets[b]);
            base += v;
        }
        // A bar's hit area is the full plot height of its column, not just the filled part.
        if (hits) hits->bars.push_back(QRectF(x, plot.top(), bar_width, plot.height()));
        // The line point sits at the bar's centre; a negative total is drawn at zero so the point
        // stays on the plot.
        line.emplace_back(x + bar_width / 2, y_of(std::max<int64_t>(0, m.Open())));
        p.setPen(style.text);
        // A month caption beginning with "０１" is January, which, like the first bar, shows its
        // year.
        const bool with_year = i == 0 || MonthCaption(m, false).startsWith(QStringLiteral("０１"));
        p.drawText(QRectF(plot.left() + slot * static_cast<double>(i), plot.bottom() + unit * 0.3,
                          slot, unit * 3),
                   Qt::AlignHCenter | Qt::AlignTop, MonthCaption(m, with_year));
    }
    p.setPen(QPen(style.line, std::max(1.5, unit / 5)));
    for (size_t i = 1; i < line.size(); ++i)
        p.drawLine(line[i - 1], line[i]);
    p.setBrush(style.line);
    for (const QPointF& pt : line)
        p.drawEllipse(pt, unit / 3, unit / 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(style.text, 0));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    // The legend, above the plot.
    const auto& captions = reports::BucketCaptions(reports::AgingBuckets::Months);
    double lx = plot.left();
    p.setFont(small);
    // Each legend entry is a swatch and its caption, lx moving on by the text's width plus two
    // units; the line's sample follows the four buckets.
    for (int b = 0; b < 4; ++b) {
        p.fillRect(QRectF(lx, chart.top(), unit, unit), style.buckets[b]);
        const QString text = ToQ(captions[static_cast<size_t>(b)]);
        p.drawText(QPointF(lx + unit * 1.3, chart.top() + unit * 0.9), text);
        lx += unit * 2 + p.fontMetrics().horizontalAdvance(text);
    }
    p.setPen(QPen(style.line, std::max(1.5, unit / 5)));
    p.drawLine(QPointF(lx, chart.top() + unit / 2),
               QPointF(lx + unit * 1.5, chart.top() + unit / 2));
    p.setPen(style.text);
    p.drawText(QPointF(lx + unit * 2, chart.top() + unit * 0.9), QStringLiteral("残高合計"));
    // The newest month's figures under the plot.
    if (!data.months.empty()) {
        const auto& m = data.months.back();
        p.drawText(QRectF(chart.left(), plot.bottom() + unit * 3.6, chart.width(), unit * 2),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   ToQ(reports::ShownText(m.label)) + QStringLiteral("　残高合計 ") +
                       Yen(m.Open()) + QStringLiteral("　うち2か月以上前 ") +
                       Yen(m.buckets[2] + m.buckets[3]));
    }

    // ---- the ten customers --------------------------------------------------
    p.setFont(heading);
    p.drawText(QRectF(side.left(), side.top(), side.width(), unit * 2.2),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("2か月以上前の残高 上位10件"));
    p.setFont(small);
    // Rows are 3.2 units high unless ten of them would not fit below the heading, in which case
    // they share the space left.
    const double row = std::min(unit * 3.2, (side.height() - unit * 3) / 10.0);
    // most starts at 1 so the bar scaling never divides by zero.
    int64_t most = 1;
    for (const auto& c : data.top)
        most = std::max(most, c.overdue);
    if (data.top.empty())
        p.drawText(QRectF(side.left(), side.top() + unit * 3, side.width(), unit * 2),
                   Qt::AlignLeft, QStringLiteral("2か月以上前の残高はありません。"));
    for (size_t i = 0; i < data.top.size(); ++i) {
        const auto& c = data.top[i];
        const QRectF r(side.left(), side.top() + unit * 3 + row * static_cast<double>(i),
                       side.width(), row);
        if (i % 2 == 1) p.fillRect(r, QColor(245, 245, 245));
        // Bars are scaled so the largest overdue amount spans 45% of the side width: 300000
        // against a largest 600000 draws 22.5%.
        const double bar =
            (side.width() * 0.45) * static_cast<double>(c.overdue) / static_cast<double>(most);
        p.fillRect(QRectF(r.right() - bar, r.top() + row * 0.55, bar, row * 0.35),
                   style.buckets[3]);
        p.setPen(style.text);
        // Name and amount share the upper 55% of the row; the bar fills 0.55 to 0.90 of its
        // height.
        p.drawText(r.adjusted(unit * 0.3, 0, 0, -row * 0.45), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(i + 1) + QStringLiteral(". ") + ToQ(c.name));
        p.drawText(r.adjusted(0, 0, -unit * 0.3, -row * 0.45), Qt::AlignRight | Qt::AlignVCenter,
                   Yen(c.overdue));
        if (hits) hits->customers.push_back(r);
    }
    // Restores the painter state saved at the start, so the caller's painter is left as it was
    // given.
    p.restore();
}

ReceivablesChartView::ReceivablesChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChartView"));
    setMinimumSize(640, 400);
    setCursor(Qt::PointingHandCursor);
}

// Stores the chart and style and schedules a repaint; hit areas are refreshed only by that paint.
void ReceivablesChartView::SetData(reports::ReceivablesChart data, ChartStyle style) {
    data_ = std::move(data);
    style_ = style;
    update();
}

void ReceivablesChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintReceivablesChart(p, QRectF(rect()), data_, style_, &hits_);
}

void ReceivablesChartView::mousePressEvent(QMouseEvent* event) {
    // Bars are tested before customer rows, and the first hit with a callback set ends the
    // handling; a click on nothing, or with no callback, goes to QWidget.
    const QPointF at = event->position();
    for (size_t i = 0; i < hits_.bars.size(); ++i)
        if (hits_.bars[i].contains(at) && BarClicked) return BarClicked(static_cast<int>(i));
    for (size_t i = 0; i < hits_.customers.size(); ++i)
        if (hits_.customers[i].contains(at) && CustomerClicked)
            return CustomerClicked(static_cast<int>(i));
    QWidget::mousePressEvent(event);
}

ReceivablesChartWindow::ReceivablesChartWindow(ReportContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("ReceivablesChartWindow"));
    setWindowTitle(QStringLiteral("売掛金の状況"));
    view_ = new ReceivablesChartView(this);
    // Indexes are checked against the current data before use, since the view reports positions
    // only.
    view_->BarClicked = [this](int i) {
        if (BarChosen && static_cast<size_t>(i) < view_->Data().months.size())
            BarChosen(view_->Data().months[static_cast<size_t>(i)].as_of);
    };
    // A customer click passes the name with a range of twelve periods ending at the newest one
    // found by Refresh.
    view_->CustomerClicked = [this](int i) {
        if (CustomerChosen && static_cast<size_t>(i) < view_->Data().top.size())
            CustomerChosen(view_->Data().top[static_cast<size_t>(i)].name, newest_period_ - 11,
                           newest_period_);
    };
    auto* buttons = new QHBoxLayout;
    auto* refresh = new QPushButton(QStringLiteral("再表示"), this);
    refresh->setObjectName(QStringLiteral("RefreshBtn"));
    auto* print = new QPushButton(QStringLiteral("印刷…"), this);
    print->setObjectName(QStringLiteral("PrintBtn"));
    auto* close_button = new QPushButton(QStringLiteral("閉じる"), this);
    close_button->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addWidget(refresh);
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(close_button);
    connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(print, &QPushButton::clicked, this, [this] { Print(); });
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
}

// Reads the ledger and the day's period, then rebuilds the chart; any exception is shown as an
// error message with its text instead of being passed on.
void ReceivablesChartWindow::Refresh() {
    try {
        const reports::ReportLedger ledger =
            reports::ReadReportLedger(context_.db, context_.settle_day());
        const Date today = context_.clock.Today();
        newest_period_ = ledger.PeriodOfDay(reports::DayNumber(today));
        ChartStyle style;
        TitleColors colors;
        // Failing to read the title colours is ignored: the chart then takes whatever the default
        // TitleColors hold.
        try {
            colors.Read(context_.start_dir);
        } catch (const std::exception&) {
        }
        style.title_band = platform::ToQColor(ColorByName(colors.Titles), palette());
        style.rules = platform::ToQColor(ColorByName(colors.Borders), palette());
        view_->SetData(reports::BuildReceivablesChart(ledger, today), style);
    } catch (const std::exception& e) {
        MessageRequest r;
        r.kind = MessageKind::Error;
        r.text = sj("売掛金の状況を表示できません。");
        // utf8_text carries the exception text, and Message shows it in place of text whenever it
        // is set.
        r.utf8_text = std::string("売掛金の状況を表示できません。\n") + e.what();
        context_.questions.Message(r);
    }
}

PrintResult ReceivablesChartWindow::Print() {
    // With no chooser set, printing counts as cancelled, just as when the user cancels the choice.
    const std::optional<PrintDestination> destination =
        context_.choose ? context_.choose() : std::nullopt;
    if (!destination) return PrintResult::Cancelled;
    PrintDestination landscape = *destination;
    PrintJob job;
    job.name = QStringLiteral("売掛金の状況");
    job.documents = 1;
    // The data and style are copied into the job so it prints what the view showed when Print
    // began, even if the view changes.
    const reports::ReceivablesChart data = view_->Data();
    const ChartStyle style = view_->Style();
    job.paint = [data, style](int, QPrinter& printer, QPainter& painter) {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        // Landscape proportions whatever the paper: the picture keeps its shape.
        const double h = std::min(page.height(), page.width() * 0.62);
        PaintReceivablesChart(painter, QRectF(0, 0, page.width(), h), data, style);
        return true;
    };
    return ui::Print(job, landscape, context_.print);
}

}  // namespace ravelto::ui
