/*
 * A dialog that edits the rows of a group table (names, postal code, address) in a grid, with
 * navigator buttons and an OK button. TableGridModel shows the table's records as rows, read on
 * demand through a per-row cache, plus a pending row while a record is inserted. It turns cell
 * edits into Edit/Append and SetText calls. Every table operation goes through Run, which shows
 * errors and then calls Sync to adjust the rows and repaint. TFListForm commits any open cell
 * editor before it navigates, saves column widths or closes, and FollowCursor then puts the grid's
 * current cell on the table's current record. N3Click runs the dialog and afterwards posts or
 * cancels whatever record is still pending.
 */
#include "ui/accounting/flist_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/accounting/name_groups.h"
#include "core/ledger/questions.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"
#include "ui/components/restore_pos.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

// ---- TableGridModel -------------------------------------------------------

TableGridModel::TableGridModel(store::Table& table, Questions& questions, QObject* parent)
    : QAbstractTableModel(parent), table_(table), questions_(questions) {
    // The row count shown to the view is kept apart from the table's, so that Sync can tell the
    // view which rows appeared or went.
    shown_rows_ = RowsNow();
}

// While inserting, the new record is an extra last row. Otherwise at least one row is shown, so an
// empty table still offers a blank row to type into. Example: 3 records give 4 rows in Insert and
// 3 otherwise; 0 records give 1.
int TableGridModel::RowsNow() const {
    const int count = table_.RecordCount();
    if (table_.GetState() == store::State::Insert) return count + 1;
    return std::max(count, 1);
}

// In Insert the pending row is the extra last row; in Edit it is the current record, whose RecNo
// is 1-based.
bool TableGridModel::IsPendingRow(int row) const {
    return table_.GetState() == store::State::Insert
               ? row == table_.RecordCount()
               : row == table_.RecNo() - 1 && table_.GetState() == store::State::Edit;
}

int TableGridModel::CurrentRow() const {
    if (table_.GetState() == store::State::Insert) return table_.RecordCount();
    // A RecNo of 0 (no record) maps to row 0, the blank row.
    return std::max(table_.RecNo() - 1, 0);
}

int TableGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_rows_;
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.Def().fields.size());
}

// Records are read by their 1-based position and cached per row. The cache is reset whenever its
// size differs from the record count, and Sync clears it after every operation.
const store::Record& TableGridModel::RowRecord(int row) const {
    if (cache_.size() != static_cast<size_t>(table_.RecordCount()))
        cache_.assign(table_.RecordCount(), std::nullopt);
    auto& slot = cache_[row];
    if (!slot) slot = table_.ReadAt(row + 1);
    return *slot;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const int row = index.row(), col = index.column();
    try {
        // The pending row shows the unsaved text in the table's buffer rather than the stored
        // record.
        if (IsPendingRow(row)) return ToQ(table_.Text(col));
        // Rows past the records, such as the blank row of an empty table, fall through to empty
        // text.
        if (row < table_.RecordCount()) return ToQ(RowRecord(row).Text(col));
    } catch (const std::exception&) {
        // A row that cannot be read shows empty; the next operation reports.
    }
    return QString();
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount()) return {};
        return ToQ(table_.Def().fields[section].name);
    }
    // The row marker of the current record: ▶, or * while it is edited or new.
    if (section != CurrentRow()) return QString();
    return table_.GetState() == store::State::Browse ? QString::fromUtf8("▶") : QStringLiteral("*");
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every cell is editable, including the blank row, which setData turns into an appended
    // record.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int row = index.row(), col = index.column();
    // Text left as it was shown is not written back, nor checked: a field
    // holding bytes that are not Shift-JIS shows them as U+FFFD.
    if (data(index, Qt::EditRole).toString() == value.toString()) return true;
    std::string text;
    try {
        // When FromQ throws, the error is shown and the edit is refused before the table is
        // touched.
        text = FromQ(value.toString());
    } catch (const std::exception& e) {
        ShowError(questions_, e);
        return false;
    }
    return Run([&] {
        store::Table& t = table_;
        if (!IsPendingRow(row)) {
            if (row >= t.RecordCount()) {
                // The blank row of an empty table.
                t.Append();
            } else {
                // SetRecNo is skipped only when the table is already browsing this very record, so
                // Edit starts on the row the cell belongs to.
                if (t.GetState() != store::State::Browse || t.RecNo() != row + 1)
                    t.SetRecNo(row + 1);
                t.Edit();
            }
        }
        // The record now shows as pending (* in the row header) until the navigator or N3Click
        // posts it.
        t.SetText(col, text);
    });
}

// Errors are shown rather than thrown, and Sync runs even after a failure, because the operation
// may have changed the table partway.
bool TableGridModel::Run(const std::function<void()>& op) {
    bool ok = true;
    try {
        op();
    } catch (const std::exception& e) {
        ok = false;
        ShowError(questions_, e);
    }
    Sync();
    return ok;
}

void TableGridModel::MoveTo(int row) {
    if (row == CurrentRow()) return;
    // Only stored records can be moved to; selecting the pending row, or the blank row of an empty
    // table, leaves the table where it is.
    if (row < 0 || row >= table_.RecordCount()) return;
    Run([&] { table_.SetRecNo(row + 1); });
}

void TableGridModel::Sync() {
    cache_.clear();
    const int now = RowsNow();
    // Rows are only added or removed at the end, and then every cell and row marker is repainted,
    // since any record may have shifted. Example: with 3 rows shown and 4 now after an Append, row
    // 3 is inserted.
    if (now > shown_rows_) {
        beginInsertRows(QModelIndex(), shown_rows_, now - 1);
        shown_rows_ = now;
        endInsertRows();
    } else if (now < shown_rows_) {
        beginRemoveRows(QModelIndex(), now, shown_rows_ - 1);
        shown_rows_ = now;
        endRemoveRows();
    }
    if (shown_rows_ > 0) emit dataChanged(index(0, 0), index(shown_rows_ - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, shown_rows_ - 1);
}

// ---- TDataGrid -------------------------------------------------------------

void TDataGrid::CommitEditor() {
    // Acts only while a cell editor is open. The first visible direct child of the viewport is
    // taken as that editor; its text goes through setData and the editor is closed.
    if (state() != QAbstractItemView::EditingState) return;
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        break;
    }
}

// ---- TFListForm -------------------------------------------------------------

TFListForm::TFListForm(store::Table& groups, Questions& questions, platform::UserSettings& settings,
                       std::filesystem::path start_dir, QWidget* parent)
    : QDialog(parent), questions_(questions), start_dir_(std::move(start_dir)) {
    setObjectName(QStringLiteral("FListForm"));
    setWindowTitle(U("合計請求書の氏名の設定"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setSizeGripEnabled(true);
    QFont font(U("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);

    // The navigator: four groups of buttons.
    NavPanel = new QWidget(this);
    NavPanel->setObjectName(QStringLiteral("NavPanel"));
    auto* nav = new QHBoxLayout(NavPanel);
    nav->setContentsMargins(4, 3, 4, 3);
    nav->setSpacing(0);
    auto button = [&](const char* name, const char* glyph, const char* hint) {
        auto* b = new QToolButton(NavPanel);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(U(glyph));
        b->setToolTip(U(hint));
        b->setFixedSize(25, 25);
        nav->addWidget(b);
        return b;
    };
    FirstBtn = button("FirstBtn", "|◀", "先頭");
    PriorBtn = button("PriorBtn", "◀", "前へ");
    NextBtn = button("NextBtn", "▶", "次へ");
    LastBtn = button("LastBtn", "▶|", "最後");
    PostBtn = button("PostBtn", "✓", "登録");
    nav->addSpacing(8);
    DeleteBtn = button("DeleteBtn", "－", "削除");
    nav->addSpacing(8);
    CancelBtn = button("CancelBtn", "✕", "取消");
    nav->addSpacing(8);
    InsertBtn = button("InsertBtn", "＋", "追加");
    nav->addStretch(1);

    model_ = new TableGridModel(groups, questions, this);
    DBGrid1 = new TDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    // Columns can be reordered; OKBtnClick saves the widths in the shown order, each with its
    // logical field number.
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    DBGrid1->verticalHeader()->setFixedWidth(16);
    // Moving onto another row moves the table's current record there. FollowCursor blocks this
    // signal when it moves the grid itself, so the two do not feed each other.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) model_->MoveTo(current.row());
            });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    // The filter watches Panel1's resizes so that FormResize keeps the OK button centred.
    Panel1->installEventFilter(this);
    OKBtn = new QPushButton(QStringLiteral("OK"), Panel1);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(0, 8, 74, 25);
    OKBtn->setDefault(true);
    // Enter in the grid commits the cell; it does not close the window.
    OKBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &TFListForm::OKBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavPanel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel1);
    resize(600, 320);

    auto navigate = [this](QToolButton* b, std::function<void(store::Table&)> op) {
        // op is captured by value, so each button keeps its own copy after navigate returns.
        connect(b, &QToolButton::clicked, this, [this, op] { Navigate(op); });
    };
    navigate(FirstBtn, [](store::Table& t) { t.First(); });
    navigate(PriorBtn, [](store::Table& t) { t.Prior(); });
    navigate(NextBtn, [](store::Table& t) { t.Next(); });
    navigate(LastBtn, [](store::Table& t) { t.Last(); });
    navigate(PostBtn, [](store::Table& t) { t.Post(); });
    navigate(CancelBtn, [](store::Table& t) { t.Cancel(); });
    // A new group goes after the others, where it is kept.
    navigate(InsertBtn, [](store::Table& t) { t.Append(); });
    navigate(DeleteBtn, [this](store::Table& t) {
        // When the table is empty and not inserting, there is nothing to delete and no question is
        // asked.
        if (t.GetState() != store::State::Insert && t.RecordCount() == 0) return;
        if (questions_.ConfirmYesNo(sj("レコードを削除しますか？"))) t.Delete();
    });

    RestorePos1 = new TRestorePos(this, settings);
    RestorePos1->KeyName = QStringLiteral("Ravelto");
    RestorePos1->SetValueNames(QStringLiteral("FList PosX"), QStringLiteral("FList PosY"),
                               QStringLiteral("FList Width"), QStringLiteral("FList Height"));
    // The column widths are set before the saved window placement is loaded.
    FormCreate();
    RestorePos1->Load();
}

int TFListForm::PixelsOf(int chars) const {
    // Pixels for a count of '0' characters, plus 4 for the cell margin. Example: with '0' 7 px
    // wide, 20 characters give 144 px.
    return chars * DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
}

int TFListForm::CharsOf(int pixels) const {
    const int unit = std::max(1, DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    // The inverse of PixelsOf, rounded to the nearest and at least 1: 144 px with a 7 px unit
    // gives (140 + 3) / 7 = 20.
    return std::max(1, (pixels - 4 + unit / 2) / unit);
}

void TFListForm::FormCreate() {
    // Defaults: names 20 characters, the postal code 10, the address 40, and
    // never narrower than the column's heading (合計請求書郵便番号 is longer
    // than its code).
    const int columns = model_->columnCount();
    QHeaderView* header = DBGrid1->horizontalHeader();
    for (int c = 0; c < columns; ++c) {
        int chars = c == accounting::grp::kPostCode ? 10 : c == accounting::grp::kAddress ? 40 : 20;
        DBGrid1->setColumnWidth(c, std::max(PixelsOf(chars), header->sectionSizeHint(c)));
    }
    try {
        // Saved widths override the defaults. Their field numbers are 1-based, and any outside the
        // columns are skipped; on a read error the error is shown and the defaults stay.
        for (const accounting::ColumnWidth& w : accounting::ReadColumnWidths(start_dir_))
            if (w.field_number >= 1 && w.field_number <= columns)
                DBGrid1->setColumnWidth(w.field_number - 1, PixelsOf(w.width));
    } catch (const std::exception& e) {
        ShowError(questions_, e);
    }
}

void TFListForm::OKBtnClick() {
    DBGrid1->CommitEditor();
    std::vector<accounting::ColumnWidth> widths;
    QHeaderView* header = DBGrid1->horizontalHeader();
    // Saved in the order the columns are shown, each with its 1-based logical field number and its
    // width in characters.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        widths.push_back({logical + 1, CharsOf(header->sectionSize(logical))});
    }
    try {
        accounting::WriteColumnWidths(start_dir_, widths);
    } catch (const std::exception& e) {
        ShowError(questions_, e);
    }
    // The dialog closes even when the widths could not be saved.
    accept();
}

void TFListForm::done(int result) {
    // Commits here, whatever closes the dialog, so a cell still being typed reaches the record
    // first.
    DBGrid1->CommitEditor();
    // A dialog closed by OK gets no close event: keep its placement here.
    if (isVisible() && RestorePos1->Enabled) {
        try {
            RestorePos1->Save();
        } catch (const std::exception& e) {
            ShowError(questions_, e);
        }
    }
    QDialog::done(result);
}

void TFListForm::FormResize() {
    // 37 is half of the button's 74-pixel width, so the button sits centred in the panel.
    OKBtn->move(Panel1->width() / 2 - 37, OKBtn->y());
}

bool TFListForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1 && event->type() == QEvent::Resize) FormResize();
    return QDialog::eventFilter(watched, event);
}

void TFListForm::showEvent(QShowEvent* event) {
    // The table may have changed while the dialog was hidden, so the rows are recounted before the
    // cursor is placed.
    model_->Sync();
    FollowCursor();
    QDialog::showEvent(event);
}

void TFListForm::Navigate(const std::function<void(store::Table&)>& op) {
    // A cell being typed into reaches the record first.
    DBGrid1->CommitEditor();
    model_->Run([&] { op(model_->Table()); });
    // Puts the grid's current cell on the record the operation moved to.
    FollowCursor();
}

void TFListForm::FollowCursor() {
    const int row = model_->CurrentRow();
    // Keeps the column the user was in, or column 0 when no cell is current.
    const int column = std::max(DBGrid1->currentIndex().column(), 0);
    // Blocked so that setCurrentIndex does not call MoveTo back into the table.
    QSignalBlocker block(DBGrid1->selectionModel());
    DBGrid1->setCurrentIndex(model_->index(row, column));
    DBGrid1->viewport()->update();
}

void N3Click(TFListForm& form) {
    form.exec();
    store::Table& t = form.Model()->Table();
    // An edited record is posted, and an inserted one is posted only if something was typed into
    // it; an untouched new record is cancelled. Failures are shown by Run.
    const bool pending = t.GetState() == store::State::Edit ||
                         (t.GetState() == store::State::Insert && t.Modified());
    form.Model()->Run([&] {
        if (pending)
            t.Post();
        else if (t.GetState() == store::State::Insert)
            t.Cancel();
    });
}

}  // namespace ravelto::ui
