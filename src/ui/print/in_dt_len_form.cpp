/*
 * Shows the print-width record as a two-column grid, with read-only item names and editable
 * values, and hands the edited values back. SetValues fills the rows and keeps the given values in
 * shown_, one per row. Values reads column 1 back and converts each cell through FromQKeeping
 * against that shown value. OKBtnClick refuses to accept while any value fails that conversion.
 * done commits an open cell editor before closing and saves the window's placement. A resize of
 * the button panel moves the two buttons through the event filter.
 */
#include "ui/print/in_dt_len_form.h"

#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ledger/questions.h"
#include "core/store/table_schema.h"
#include "core/text/cp932.h"
#include "ui/components/dialog_look.h"
#include "ui/components/restore_pos.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// The grid, able to end the edit of a cell so that what was typed counts.
class ValueGrid : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;

    // While the grid is editing, the first visible direct child of the viewport is taken as the
    // open editor. Its text is written into the item and the editor is closed; without this step,
    // text typed into a still-open cell would be missed when the values are read.
    void CommitEditor() {
        if (state() != QAbstractItemView::EditingState) return;
        for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!editor->isVisible()) continue;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            break;
        }
    }
};

}  // namespace

TInDTLenForm::TInDTLenForm(platform::UserSettings* settings, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InDTLenForm"));
    setWindowTitle(QStringLiteral("印刷桁数設定"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setSizeGripEnabled(true);
    setFont(DesignFont());

    // The grid starts with no rows and two columns; SetValues adds one row per field.
    DBGrid1 = new ValueGrid(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("桁数・値")});
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 140);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing on a selected cell starts an edit directly.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    // The panel has no layout of its own, so its resize events are filtered to place the buttons
    // by hand.
    Panel1->installEventFilter(this);
    OKBtn = new QPushButton(QStringLiteral("OK(&Y)"), Panel1);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), Panel1);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton* button : {OKBtn, CancelBtn}) {
        button->setFixedSize(75, 25);
        // Enter ends the edit of a cell; it does not close the window.
        button->setAutoDefault(false);
    }
    connect(OKBtn, &QPushButton::clicked, this, &TInDTLenForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel1);
    resize(320, 480);

    // With no settings, RestorePos1 stays null and the placement is neither loaded nor saved.
    if (settings != nullptr) {
        RestorePos1 = new TRestorePos(this, *settings);
        RestorePos1->setObjectName(QStringLiteral("RestorePos1"));
        RestorePos1->KeyName = QStringLiteral("Ravelto");
        const QString name = QString::fromLatin1(print::kWidthFormPlacement);
        RestorePos1->SetValueNames(name + QStringLiteral(" PosX"), name + QStringLiteral(" PosY"),
                                   name + QStringLiteral(" Width"),
                                   name + QStringLiteral(" Height"));
        // The saved placement is applied once, at construction.
        RestorePos1->Load();
    }
}

void TInDTLenForm::SetValues(const std::vector<std::string>& fields, const print::WidthGrid& grid) {
    DBGrid1->setRowCount(static_cast<int>(fields.size()));
    // shown_ is cut or padded with empty strings to the field count, so Values and OKBtnClick can
    // index it by row.
    shown_ = grid.values;
    shown_.resize(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* name = new QTableWidgetItem(ToQ(fields[i]));
        // Name cells are enabled only, so they cannot be selected or edited.
        name->setFlags(Qt::ItemIsEnabled);
        DBGrid1->setItem(row, 0, name);
        auto* value = new QTableWidgetItem(ToQ(shown_[i]));
        // Numbers line up on the right, as in the ledger.
        const auto& defs = print::PrintWidthTable().fields;
        // Row i takes its type from field i of PrintWidthTable; rows beyond that table stay
        // left-aligned.
        if (i < defs.size() && defs[i].type == store::FieldType::Integer)
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGrid1->setItem(row, 1, value);
    }
    DBGrid1->setCurrentCell(0, 1);
}

// A missing item reads as empty text. Text that FromQKeeping rejects falls back to a lossy
// conversion, so Values never fails with a TextError.
print::WidthGrid TInDTLenForm::Values() const {
    print::WidthGrid grid;
    for (int row = 0; row < DBGrid1->rowCount(); ++row) {
        const QTableWidgetItem* item = DBGrid1->item(row, 1);
        const QString text = item != nullptr ? item->text() : QString();
        const std::string& shown = shown_[static_cast<size_t>(row)];
        try {
            grid.values.push_back(FromQKeeping(text, shown));
        } catch (const TextError&) {
            grid.values.push_back(Utf8ToCp932Lossy(text.toStdString()));
        }
    }
    return grid;
}

void TInDTLenForm::CommitEditor() {
    static_cast<ValueGrid*>(DBGrid1)->CommitEditor();
}

// OK checks each row with the same conversion. At the first failure it shows the error, puts the
// cursor on that cell and leaves the dialog open.
void TInDTLenForm::OKBtnClick() {
    CommitEditor();
    // A title with a character Shift-JIS lacks would be stored as "?".
    for (int row = 0; row < DBGrid1->rowCount(); ++row) {
        const QTableWidgetItem* item = DBGrid1->item(row, 1);
        if (item == nullptr) continue;
        try {
            FromQKeeping(item->text(), shown_[static_cast<size_t>(row)]);
        } catch (const TextError& error) {
            QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
            DBGrid1->setCurrentCell(row, 1);
            return;
        }
    }
    accept();
}

// Commits on every close, Cancel included. The placement is saved only while the window is visible
// and RestorePos1 is Enabled. A save error is shown, but the dialog still closes.
void TInDTLenForm::done(int result) {
    CommitEditor();
    // A dialog closed by a button gets no close event: keep its placement here.
    if (isVisible() && RestorePos1 != nullptr && RestorePos1->Enabled) {
        try {
            RestorePos1->Save();
        } catch (const std::exception& error) {
            QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
        }
    }
    QDialog::done(result);
}

void TInDTLenForm::FormResize() {
    // The left edges come from the panel width; vertically each button is centred, so a 41-pixel
    // panel with 25-pixel buttons gives a top of 8.
    const auto [ok_left, cancel_left] = print::WidthFormButtonLefts(Panel1->width());
    const int top = (Panel1->height() - OKBtn->height()) / 2;
    OKBtn->move(ok_left, top);
    CancelBtn->move(cancel_left, top);
}

bool TInDTLenForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1 && event->type() == QEvent::Resize) FormResize();
    return QDialog::eventFilter(watched, event);
}

}  // namespace ravelto::ui
