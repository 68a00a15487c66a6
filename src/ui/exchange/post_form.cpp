/*
 * Builds the postal-code dialog and keeps its grid bound to whichever table a request names. Show
 * makes a new TableGridModel only when the table changes and otherwise resyncs the existing one;
 * ShowCurrent then puts the grid on the table's current record. Moving the grid's current row
 * moves the table's record, so a search (LocatePostAddress) or a data load
 * (exchange::ReadBtnClick) that repositions the table appears in the grid once ShowCurrent is
 * called. Selection reads the code and address of the grid's current row straight from the table.
 * The bottom buttons have no layout: resizeEvent places them.
 */
#include "ui/exchange/post_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "core/exchange/postal_load_command.h"
#include "core/exchange/postal_lookup.h"
#include "core/exchange/postal_tables.h"
#include "core/store/record_store.h"
#include "ui/accounting/flist_form.h"
#include "ui/components/dialog_look.h"
#include "ui/components/restore_pos.h"
#include "ui/qtext.h"

namespace ravelto::ui {

TPostForm::TPostForm(Questions& questions, platform::UserSettings* settings, QWidget* parent)
    : QDialog(parent), questions_(questions) {
    setObjectName(QStringLiteral("PostForm"));
    setWindowTitle(QStringLiteral("郵便番号変換"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFont(DesignFont());
    resize(520, 420);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("Panel2"));
    Label1 = new QLabel(QStringLiteral("検索する住所"), TopPanel);
    AddrEdit = new QLineEdit(TopPanel);
    AddrEdit->setObjectName(QStringLiteral("AddrEdit"));
    SarchButton = new QPushButton(QStringLiteral("住所検索"), TopPanel);
    SarchButton->setObjectName(QStringLiteral("SarchButton"));
    SarchButton->setAutoDefault(false);
    auto* top = new QHBoxLayout(TopPanel);
    top->addWidget(Label1);
    top->addWidget(AddrEdit, 1);
    top->addWidget(SarchButton);
    // The search panel starts hidden, and Show makes it visible only when the request asks for it.
    TopPanel->hide();

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("Panel1"));
    // The fixed height leaves room for the 25-pixel buttons, which resizeEvent centres vertically:
    // (40 - 25) / 2 puts them 7 pixels from the top.
    BottomPanel->setFixedHeight(40);
    OKBtn = new QPushButton(QStringLiteral("OK(&Y)"), BottomPanel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), BottomPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    ReadBtn = new QPushButton(QStringLiteral("データ読込"), BottomPanel);
    ReadBtn->setObjectName(QStringLiteral("ReadBtn"));
    ReadBtn->setToolTip(QStringLiteral("運輸省のデータ読込"));
    ReadBtn->setAutoDefault(false);
    // Each button is 75 wide, and resizeEvent's offset of 37 is about half that, so each button's
    // centre lands on its quarter mark.
    for (QPushButton* b : {OKBtn, CancelBtn, ReadBtn})
        b->setFixedSize(75, 25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(BottomPanel);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ReadBtn, &QPushButton::clicked, this, &TPostForm::ReadBtnClick);
    connect(SarchButton, &QPushButton::clicked, this, &TPostForm::SarchButtonClick);
    connect(AddrEdit, &QLineEdit::returnPressed, this, &TPostForm::SarchButtonClick);

    // Without settings no TRestorePos is made, so no stored placement is loaded.
    if (settings != nullptr) {
        restore_pos_ = new TRestorePos(this, *settings);
        restore_pos_->KeyName = QStringLiteral("Ravelto");
        restore_pos_->SetValueNames(QStringLiteral("PostPosX"), QStringLiteral("PostPosY"),
                                    QStringLiteral("PostWidth"), QStringLiteral("PostHeight"));
        restore_pos_->Load();
    }
}

void TPostForm::Show(const PostFormRequest& request) {
    request_ = request;
    // The model is rebuilt only on first use or when the request names a different table. For the
    // same table Sync is enough, and the column widths set here are not applied again.
    if (model_ == nullptr || &model_->Table() != request.table) {
        delete model_;
        model_ = new TableGridModel(*request.table, questions_, this);
        DBGrid1->setModel(model_);
        DBGrid1->setColumnWidth(0, 90);
        DBGrid1->setColumnWidth(1, 380);
        // The grid's current row is the table's current record.
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    // An invalid index (an empty grid) is ignored, and a row that is already
                    // current is not moved to again. As a result, the selection that ShowCurrent
                    // makes does not move the table a second time.
                    if (current.isValid() && current.row() != model_->CurrentRow())
                        model_->MoveTo(current.row());
                });
    } else {
        model_->Sync();
    }
    TopPanel->setVisible(request.search_panel);
    // The text comes from the request only when the panel is shown; otherwise the box is cleared
    // so an old search text does not remain.
    AddrEdit->setText(request.search_panel ? ToQ(request.search_text) : QString());
    ShowCurrent();
}

void TPostForm::ShowCurrent() {
    if (model_ == nullptr) return;
    const int row = model_->CurrentRow();
    // On an empty table nothing is selected, because there is no row for the index to point to.
    if (model_->rowCount() == 0) return;
    DBGrid1->setCurrentIndex(model_->index(row, 0));
    DBGrid1->selectRow(row);
    // PositionAtTop puts the record on the first visible line, which matters after a search lands
    // deep in the table.
    DBGrid1->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

PostFormResult TPostForm::Selection() const {
    PostFormResult result;
    if (request_.table == nullptr) return result;
    const QModelIndex current = DBGrid1->currentIndex();
    // With no current index, row 0 is used, which is the first record.
    const int row = current.isValid() ? current.row() : 0;
    // A row at or past the record count returns an empty result; for an empty table this is 0 >=
    // 0.
    if (row >= request_.table->RecordCount()) return result;
    // ReadAt is given row + 1 because records there count from 1 while grid rows count from 0, so
    // grid row 0 reads record 1.
    const store::Record record = request_.table->ReadAt(row + 1);
    result.code = record.Text(exchange::post::kCode);
    result.address = record.Text(exchange::post::kAddress);
    return result;
}

void TPostForm::SarchButtonClick() {
    if (request_.table == nullptr) return;
    try {
        exchange::LocatePostAddress(*request_.table, FromQ(AddrEdit->text()));
    } catch (const std::exception& error) {
        ShowError(questions_, error);
    }
    ShowCurrent();
}

void TPostForm::ReadBtnClick() {
    // The load needs both the table and its database; if either is missing, the button does
    // nothing.
    if (request_.table == nullptr || request_.db == nullptr) return;
    exchange::ReadBtnClick(questions_, request_.start_dir, *request_.db, *request_.table);
    // Sync lets the grid see the loaded rows, and First puts the table on its first record before
    // the grid follows it.
    model_->Sync();
    request_.table->First();
    ShowCurrent();
}

void TPostForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The buttons at a quarter, a half and three quarters of the panel.
    const int quarter = BottomPanel->width() / 4;
    const int top = (BottomPanel->height() - OKBtn->height()) / 2;
    OKBtn->move(quarter - 37, top);
    CancelBtn->move(quarter * 2 - 37, top);
    ReadBtn->move(quarter * 3 - 37, top);
}

}  // namespace ravelto::ui
