#pragma once

// 売掛金の状況: the receivables as a picture, drawn with QPainter so that the
// same drawing goes to the screen, the printer and a PDF file: stacked bars
// of the aging buckets at each of the last twelve month ends, a line of the
// total balance, and the ten customers with the most open for longer than
// two months. A click on a bar opens the aging list as of that month end; a
// click on a customer opens the customer's ledger. Colours follow the
// ledger window's (RcTitleColor.INI).

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/reports/receivables_chart.h"
#include "ui/print/print_output.h"

class QPainter;

namespace ravelto::ui {

struct ReportContext;

struct ChartStyle {
    QColor title_band;  // the ledger's title colour
    QColor rules;       // the ledger's border colour
    QColor text = Qt::black;
    QColor line = QColor(20, 40, 120);
    QColor buckets[4] = {QColor(120, 180, 120), QColor(235, 200, 90), QColor(235, 140, 60),
                         QColor(200, 60, 50)};
};

// Where the clickable parts were drawn.
struct ChartHits {
    std::vector<QRectF> bars;       // one a month, as ReceivablesChart::months
    std::vector<QRectF> customers;  // one a customer of the top ten
};

void PaintReceivablesChart(QPainter& painter, const QRectF& area,
                           const reports::ReceivablesChart& data, const ChartStyle& style,
                           ChartHits* hits = nullptr);

class ReceivablesChartView : public QWidget {
  public:
    explicit ReceivablesChartView(QWidget* parent = nullptr);
    void SetData(reports::ReceivablesChart data, ChartStyle style);
    const reports::ReceivablesChart& Data() const { return data_; }
    const ChartHits& Hits() const { return hits_; }
    const ChartStyle& Style() const { return style_; }
    std::function<void(int month)> BarClicked;
    std::function<void(int customer)> CustomerClicked;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    reports::ReceivablesChart data_;
    ChartStyle style_;
    ChartHits hits_;
};

class ReceivablesChartWindow : public QWidget {
  public:
    ReceivablesChartWindow(ReportContext& context, QWidget* parent = nullptr);
    void Refresh();
    PrintResult Print();
    ReceivablesChartView* View() const { return view_; }
    std::function<void(Date as_of)> BarChosen;
    std::function<void(const std::string& name, int32_t first, int32_t last)> CustomerChosen;

  private:
    ReportContext& context_;
    ReceivablesChartView* view_ = nullptr;
    int32_t newest_period_ = 0;
};

}  // namespace ravelto::ui
