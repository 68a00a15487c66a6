/*
 * Shows the issued documents in a searchable, read-only table. The constructor builds the
 * criteria, grid and buttons, then runs a first search. Search reads the criteria into an
 * IssuedQuery and replaces found_, and Show redraws the grid and the summary from found_. found_
 * is the shared state: grid row i is found_[i], so SelectedFile and ExportCsv act on exactly what
 * the last successful search listed. Opening a PDF and choosing the CSV file go through the
 * OpenFile and ChooseCsvFile callbacks, which the constructor sets to the desktop viewer and a
 * save dialog.
 */
#include "ui/billing/issued_documents_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <fstream>

#include "core/accounting/balance.h"
#include "core/billing/document_pages.h"
#include "core/ledger/questions.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace fs = std::filesystem;

namespace {

// Fields are copied as they are; an impossible day or month gives an invalid QDate.
QDate ToQDate(const Date& d) {
    return QDate(d.year, d.month, d.day);
}

Date FromQDate(const QDate& d) {
    return Date{d.year(), d.month(), d.day()};
}

// Selectable and enabled but not editable, so the list cannot be changed; amount cells align
// right.
QTableWidgetItem* Cell(const QString& text, bool amount = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString Money(int64_t v) {
    return ToQ(billing::AmountText(v));
}

}  // namespace

TIssuedForm::TIssuedForm(store::Table& issued, fs::path archive_root, Questions& questions,
                         const Date& today, QWidget* parent)
    : QDialog(parent), issued_(issued), root_(std::move(archive_root)), questions_(questions) {
    setObjectName(QStringLiteral("IssuedForm"));
    setWindowTitle(QStringLiteral("発行済み請求書"));
    resize(920, 560);

    auto* criteria = new QGridLayout;
    DateOn = new QCheckBox(QStringLiteral("発行日"), this);
    DateOn->setObjectName(QStringLiteral("DateOn"));
    // The range starts as the first of today's month through today, but stays disabled, and Search
    // ignores it, until DateOn is checked.
    FromDate = new QDateEdit(ToQDate(Date{today.year, today.month, 1}), this);
    FromDate->setObjectName(QStringLiteral("FromDate"));
    ToDate = new QDateEdit(ToQDate(today), this);
    ToDate->setObjectName(QStringLiteral("ToDate"));
    for (QDateEdit* d : {FromDate, ToDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        d->setEnabled(false);
    }
    connect(DateOn, &QCheckBox::toggled, this, [this](bool on) {
        FromDate->setEnabled(on);
        ToDate->setEnabled(on);
    });
    criteria->addWidget(DateOn, 0, 0);
    criteria->addWidget(FromDate, 0, 1);
    criteria->addWidget(new QLabel(QStringLiteral("～"), this), 0, 2);
    criteria->addWidget(ToDate, 0, 3);
    criteria->addWidget(new QLabel(QStringLiteral("請求額"), this), 1, 0);
    MinAmount = new QLineEdit(this);
    MinAmount->setObjectName(QStringLiteral("MinAmount"));
    MinAmount->setPlaceholderText(QStringLiteral("下限なし"));
    MaxAmount = new QLineEdit(this);
    MaxAmount->setObjectName(QStringLiteral("MaxAmount"));
    MaxAmount->setPlaceholderText(QStringLiteral("上限なし"));
    criteria->addWidget(MinAmount, 1, 1);
    criteria->addWidget(new QLabel(QStringLiteral("～"), this), 1, 2);
    criteria->addWidget(MaxAmount, 1, 3);
    criteria->addWidget(new QLabel(QStringLiteral("取引先"), this), 2, 0);
    Customer = new QLineEdit(this);
    Customer->setObjectName(QStringLiteral("Customer"));
    Customer->setPlaceholderText(QStringLiteral("名前の一部"));
    criteria->addWidget(Customer, 2, 1, 1, 3);
    SearchBtn = new QPushButton(QStringLiteral("検索"), this);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    SearchBtn->setDefault(true);
    criteria->addWidget(SearchBtn, 2, 4);
    // Stretch in the spare column keeps the criteria packed to the left.
    criteria->setColumnStretch(5, 1);

    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    const QStringList captions = {QStringLiteral("番号"),     QStringLiteral("発行日"),
                                  QStringLiteral("種別"),     QStringLiteral("取引先"),
                                  QStringLiteral("請求期間"), QStringLiteral("請求額"),
                                  QStringLiteral("10%対象"),  QStringLiteral("消費税"),
                                  QStringLiteral("立替金"),   QStringLiteral("訂正元")};
    Grid->setColumnCount(static_cast<int>(captions.size()));
    Grid->setHorizontalHeaderLabels(captions);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->setVisible(false);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));

    auto* buttons = new QHBoxLayout;
    OpenBtn = new QPushButton(QStringLiteral("PDFを開く"), this);
    OpenBtn->setObjectName(QStringLiteral("OpenBtn"));
    CsvBtn = new QPushButton(QStringLiteral("CSVに書き出す"), this);
    CsvBtn->setObjectName(QStringLiteral("CsvBtn"));
    CloseBtn = new QPushButton(QStringLiteral("閉じる"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addWidget(Summary, 1);
    buttons->addWidget(OpenBtn);
    buttons->addWidget(CsvBtn);
    buttons->addWidget(CloseBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);

    // Returns whether the desktop accepted the file's URL; a false result becomes an error message
    // in the open handler.
    OpenFile = [](const fs::path& file) {
        return QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(file.string())));
    };
    ChooseCsvFile = [this]() -> fs::path {
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("CSVに書き出す"),
                                                          QStringLiteral("発行済み請求書.csv"),
                                                          QStringLiteral("CSV ファイル (*.csv)"));
        // An empty path means the dialog was cancelled, and the CSV handler then writes nothing.
        return name.isEmpty() ? fs::path() : fs::path(name.toStdString());
    };
    connect(SearchBtn, &QPushButton::clicked, this, [this] { Search(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Checks in order: a row must be selected, the file must exist, then the viewer must accept
    // it. Each failure shows its own message. An error while checking existence counts as missing,
    // because fs::exists with an error_code returns false.
    connect(OpenBtn, &QPushButton::clicked, this, [this] {
        const fs::path file = SelectedFile();
        if (file.empty()) {
            questions_.Inform(sj("開く請求書を一覧で選んでください。"));
            return;
        }
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            questions_.Error(
                Utf8ToCp932Lossy("控えのファイル「" + file.string() + "」が見つかりません。"));
            return;
        }
        if (!OpenFile(file))
            questions_.Error(Utf8ToCp932Lossy("「" + file.string() + "」を開けませんでした。"));
    });
    connect(CsvBtn, &QPushButton::clicked, this, [this] {
        const fs::path file = ChooseCsvFile();
        if (!file.empty()) ExportCsv(file);
    });
    // A double click runs the same checks as the PDF button; the click has already made that row
    // current.
    connect(Grid, &QTableWidget::cellDoubleClicked, OpenBtn, &QPushButton::click);
    // With the date box unchecked and all fields empty, the first search sends an IssuedQuery with
    // no criteria set.
    Search();
}

bool TIssuedForm::Search() {
    billing::IssuedQuery query;
    // from and to are filled only when DateOn is checked; otherwise they keep their defaults.
    if (DateOn->isChecked()) {
        query.from = FromQDate(FromDate->date());
        query.to = FromQDate(ToDate->date());
    }
    // An empty field leaves its bound unset. A value that makes ParseAmount throw shows the
    // message and moves focus to that field. A parse that returns no value without throwing also
    // leaves the bound unset, with no message.
    auto amount = [this](QLineEdit* edit, std::optional<int64_t>& out) {
        if (edit->text().trimmed().isEmpty()) return true;
        try {
            const auto v = accounting::ParseAmount(FromQ(edit->text()));
            if (v) out = *v;
            return true;
        } catch (const std::exception&) {
            questions_.Error(sj("請求額は数字で入力してください（例：100000 または 100,000）。"));
            edit->setFocus();
            return false;
        }
    };
    // The minimum is read first; if it fails, the maximum is never read. Any failure here or with
    // the customer name returns before found_ is replaced, so the grid keeps its previous results.
    if (!amount(MinAmount, query.min) || !amount(MaxAmount, query.max)) return false;
    try {
        // FromQ can throw on text it cannot convert; its exception text becomes the message.
        query.customer = FromQ(Customer->text().trimmed());
    } catch (const std::exception& e) {
        questions_.Error(Utf8ToCp932Lossy(e.what()));
        return false;
    }
    found_ = billing::SearchIssued(issued_, query);
    Show();
    return true;
}

void TIssuedForm::Show() {
    // The row count is set first so every setItem lands on an existing row. Each new item replaces
    // the one already in its cell.
    Grid->setRowCount(static_cast<int>(found_.size()));
    int64_t total = 0;
    for (size_t i = 0; i < found_.size(); ++i) {
        const billing::IssuedDocument& d = found_[i];
        const int row = static_cast<int>(i);
        Grid->setItem(row, 0, Cell(QString::fromStdString(billing::DocumentNumberText(d.number))));
        Grid->setItem(row, 1, Cell(ToQDate(d.issue_date).toString(QStringLiteral("yyyy/MM/dd"))));
        Grid->setItem(row, 2, Cell(ToQ(d.kind)));
        Grid->setItem(row, 3, Cell(ToQ(d.customer)));
        Grid->setItem(row, 4, Cell(ToQ(ShowEra(d.period))));
        Grid->setItem(row, 5, Cell(Money(d.billed), true));
        Grid->setItem(row, 6, Cell(Money(d.taxable), true));
        Grid->setItem(row, 7, Cell(Money(d.tax), true));
        Grid->setItem(row, 8, Cell(Money(d.advance), true));
        // Shows 訂正（number） when d.corrects tests true, naming the document this one corrects;
        // otherwise the cell is blank.
        Grid->setItem(
            row, 9,
            Cell(d.corrects
                     ? QStringLiteral("訂正（%1）")
                           .arg(QString::fromStdString(billing::DocumentNumberText(d.corrects)))
                     : QString()));
        // Sums billed over every listed row. For example, rows billed 1000 and 2500 give a summary
        // total of 3500, formatted by AmountText.
        total += d.billed;
    }
    Grid->resizeColumnsToContents();
    // Selecting the first row lets the PDF button work at once. An empty result leaves no current
    // row, so SelectedFile returns an empty path.
    if (!found_.empty()) Grid->selectRow(0);
    Summary->setText(
        QStringLiteral("%1 件　請求額の合計 ￥%2").arg(found_.size()).arg(Money(total)));
}

fs::path TIssuedForm::SelectedFile() const {
    const int row = Grid->currentRow();
    // The bounds check rejects a current row of -1 and any row outside found_. The stored file
    // name is resolved against the archive root given to the constructor.
    if (row < 0 || row >= static_cast<int>(found_.size())) return {};
    return billing::ArchivePath(root_, found_[static_cast<size_t>(row)].file);
}

bool TIssuedForm::ExportCsv(const fs::path& file) {
    // Binary mode writes IssuedCsv's bytes unchanged, and trunc replaces any older file. Closing
    // before the state test makes a failed flush count. A file that could not be opened fails the
    // test too, because output to a failed stream leaves it failed.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << billing::IssuedCsv(found_);
    out.close();
    if (!out) {
        questions_.Error(
            Utf8ToCp932Lossy("ファイル「" + file.string() + "」に書き出せませんでした。"));
        return false;
    }
    // The count reported is found_.size(), the rows currently listed.
    questions_.Inform(Utf8ToCp932Lossy(std::to_string(found_.size()) + " 件をファイル「" +
                                       file.string() + "」に書き出しました。"));
    return true;
}

}  // namespace ravelto::ui
