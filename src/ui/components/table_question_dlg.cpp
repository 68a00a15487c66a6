/*
 * Builds a read-only table dialog from a TableQuestionRequest in one of two modes. In the yes/no
 * question, a first column with an empty heading becomes the row headers. In the other mode, one
 * row is chosen and read back with Chosen. The constructor fills the grid and sizes it so every
 * cell is whole and up to twelve rows show. It then adds the text and the button row under it.
 */
#include "ui/components/table_question_dlg.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/components/dialog_look.h"
#include "ui/qt_questions.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TTableQuestionDlg::TTableQuestionDlg(const TableQuestionRequest& request, bool choose,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(choose ? QStringLiteral("TableChoiceDlg") : QStringLiteral("TableQuestionDlg"));
    FixedDialogLook(*this);
    setWindowTitle(ToQ(request.caption));

    // A question's first column names its rows; a list has plain rows.
    const bool row_names = !choose && !request.columns.empty() && request.columns.front().empty();
    const int first = row_names ? 1 : 0;
    const int columns = static_cast<int>(request.columns.size()) - first;
    Grid = new QTableWidget(static_cast<int>(request.rows.size()), columns, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    QStringList headings;
    for (size_t i = static_cast<size_t>(first); i < request.columns.size(); ++i)
        headings << ToQ(request.columns[i]);
    Grid->setHorizontalHeaderLabels(headings);
    QStringList names;
    for (size_t r = 0; r < request.rows.size(); ++r) {
        const auto& row = request.rows[r];
        if (row_names) names << (row.empty() ? QString() : ToQ(row.front()));
        for (int c = 0; c < columns; ++c) {
            const size_t at = static_cast<size_t>(c + first);
            // A row shorter than the headings gets empty cells; values past the last heading are
            // not shown.
            auto* item = new QTableWidgetItem(at < row.size() ? ToQ(row[at]) : QString());
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            Grid->setItem(static_cast<int>(r), c, item);
        }
    }
    if (row_names)
        Grid->setVerticalHeaderLabels(names);
    else
        Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(choose ? QAbstractItemView::SingleSelection
                                  : QAbstractItemView::NoSelection);
    Grid->setFocusPolicy(choose ? Qt::StrongFocus : Qt::NoFocus);
    // Every cell whole and every row in view, up to a dozen rows.
    Grid->resizeColumnsToContents();
    Grid->resizeRowsToContents();
    // Width is both frame edges, plus the row-header width when it is shown, plus each column
    // after 12 pixels of padding. The minimum width then fits every cell without the horizontal
    // bar, which is turned off below.
    int width =
        2 * Grid->frameWidth() +
        (Grid->verticalHeader()->isHidden() ? 0 : Grid->verticalHeader()->sizeHint().width());
    for (int c = 0; c < columns; ++c) {
        Grid->setColumnWidth(c, Grid->columnWidth(c) + 12);
        width += Grid->columnWidth(c);
    }
    Grid->horizontalHeader()->setStretchLastSection(true);
    int height = 2 * Grid->frameWidth() + Grid->horizontalHeader()->sizeHint().height();
    // Only the first twelve rows count toward the fixed height; more rows scroll. The vertical
    // bar's width is then added so it does not cover the last column.
    for (int r = 0; r < Grid->rowCount() && r < 12; ++r)
        height += Grid->rowHeight(r);
    if (Grid->rowCount() > 12) width += Grid->verticalScrollBar()->sizeHint().width();
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setMinimumWidth(width);
    Grid->setFixedHeight(height);
    if (choose && Grid->rowCount() > 0)
        Grid->selectRow(std::min(std::max(request.selected, 0), Grid->rowCount() - 1));

    TextLabel = new QLabel(MessageText(request.text), this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TextLabel->setTextFormat(Qt::PlainText);

    QHBoxLayout* buttons =
        OkCancelRow(*this, OKBtn, CancelBtn,
                    choose ? QStringLiteral("元に戻す(&Y)") : QStringLiteral("はい(&Y)"));
    if (!choose) CancelBtn->setText(QStringLiteral("いいえ(&N)"));
    if (choose) {
        connect(Grid, &QTableWidget::itemDoubleClicked, this, [this] { accept(); });
        // With no rows there is nothing to choose, so 元に戻す stays disabled.
        OKBtn->setEnabled(Grid->rowCount() > 0);
    } else {
        // Replacing the ledger is never the answer of a stray Enter.
        OKBtn->setDefault(false);
        OKBtn->setAutoDefault(false);
        CancelBtn->setDefault(true);
        CancelBtn->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addWidget(TextLabel);
    layout->addLayout(buttons);
    KeepCaptionWhole(*this);
}

int TTableQuestionDlg::Chosen() const {
    const QList<QTableWidgetItem*> selected = Grid->selectedItems();
    // With SingleSelection and SelectRows, every selected item lies in one row, so the first
    // item's row is the answer. In question mode NoSelection leaves nothing selected, so the
    // result is -1.
    return selected.isEmpty() ? -1 : selected.front()->row();
}

}  // namespace ravelto::ui
