// The report windows of 集計(&R).

#include "ui/reports/report_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <fstream>

#include "core/ledger/questions.h"
#include "core/reports/customer_ledger.h"
#include "core/settings/company_info.h"
#include "core/settings/reminder_letter.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "ui/qtext.h"
#include "ui/reports/receivables_chart_window.h"
#include "ui/reports/reminder_letter_dlg.h"

namespace ravelto::ui {

namespace {

// Turns a UTF-8 literal from this source into a QString for captions; texts that go to Questions
// use sj instead.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The title shown for each report kind; the empty string is returned only for a value outside the
// listed kinds.
const char* TitleOf(ReportKind kind) {
    switch (kind) {
        case ReportKind::BalanceList:
            return "売掛金残高一覧表";
        case ReportKind::Aging:
            return "売掛金年齢表";
        case ReportKind::CustomerLedger:
            return "得意先元帳";
        case ReportKind::Reminders:
            return "督促状";
        case ReportKind::Chart:
            return "売掛金の状況";
    }
    return "";
}

// Copies year, month and day field by field in both directions; neither function checks that the
// date is valid.
Date DateOf(const QDate& d) {
    return Date{d.year(), d.month(), d.day()};
}

QDate QDateOf(Date d) {
    return QDate(d.year, d.month, d.day);
}

// Shows a CP932 message of the given kind through Questions and ignores the answer.
void Message(Questions& q, MessageKind kind, const std::string& cp932) {
    MessageRequest r;
    r.kind = kind;
    r.text = cp932;
    q.Message(r);
}

}  // namespace

ReportWindow::ReportWindow(ReportKind kind, ReportContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), context_(context) {
    setObjectName(QStringLiteral("ReportWindow%1").arg(static_cast<int>(kind)));
    setWindowTitle(U(TitleOf(kind)));
    // Closing only hides the window, so ReportWindows::Open can show it again; OpenLedger and
    // OpenAging turn deletion on close back on for their own windows.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A letter that fails to read is ignored, and the default-constructed letter's month and
    // amount are used.
    const ReminderLetter letter = [&] {
        ReminderLetter l;
        try {
            l.Read(context_.start_dir);
        } catch (const std::exception&) {
        }
        return l;
    }();
    // Must be set before Build(), which seeds the reminder spin boxes from dunning_.
    dunning_.overdue_months = letter.overdue_months;
    dunning_.minimum = letter.minimum;
    Build();
    resize(kind == ReportKind::CustomerLedger ? 980 : 820, 560);
}

ReportWindow::~ReportWindow() = default;

// Creates only the filter controls this kind uses and leaves the others null; AsOf, SetMonth,
// SetDate, SetDayBuckets and Refresh test for null. Every control calls Refresh on change unless
// filling_ is set, which is how changes made by code avoid a refresh.
void ReportWindow::Build() {
    auto* top = new QHBoxLayout;
    auto label = [&](const char* text) { top->addWidget(new QLabel(U(text), this)); };
    auto month_combo = [&](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        top->addWidget(box);
        // filling_ stops the refresh while Refresh or a setter is itself changing the box, which
        // would otherwise re-enter Refresh.
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) Refresh();
        });
        return box;
    };
    if (kind_ == ReportKind::BalanceList) {
        label("月");
        month_box_ = month_combo("MonthBox");
    }
    if (kind_ == ReportKind::CustomerLedger) {
        label("得意先");
        customer_box_ = new QComboBox(this);
        customer_box_->setObjectName(QStringLiteral("CustomerBox"));
        customer_box_->setEditable(true);
        customer_box_->setMinimumWidth(200);
        top->addWidget(customer_box_);
        // activated fires only when the user picks an entry, not on each keystroke while a name is
        // typed.
        connect(customer_box_, &QComboBox::activated, this, [this] {
            if (!filling_) Refresh();
        });
        label("期間");
        from_box_ = month_combo("FromBox");
        label("～");
        to_box_ = month_combo("ToBox");
    }
    if (kind_ == ReportKind::Aging || kind_ == ReportKind::Reminders) {
        label("基準日");
        date_edit_ = new QDateEdit(this);
        date_edit_->setObjectName(QStringLiteral("DateEdit"));
        date_edit_->setCalendarPopup(true);
        date_edit_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        date_edit_->setDate(QDateOf(context_.clock.Today()));
        top->addWidget(date_edit_);
        // The date as the ledger shows dates (in 令和 while the option is on).
        auto* era = new QLabel(this);
        era->setObjectName(QStringLiteral("EraDateLabel"));
        top->addWidget(era);
        auto show_era = [this, era] {
            era->setText(ToQ(reports::ShownDate(DateOf(date_edit_->date()))));
        };
        show_era();
        // The era label follows every date change, including one made by SetDate with filling_
        // set; only the refresh is skipped.
        connect(date_edit_, &QDateEdit::dateChanged, this, [this, show_era] {
            show_era();
            if (!filling_) Refresh();
        });
    }
    if (kind_ == ReportKind::Aging) {
        buckets_box_ = new QComboBox(this);
        buckets_box_->setObjectName(QStringLiteral("BucketsBox"));
        // Index 0 is months and index 1 is days; Refresh and SetDayBuckets rely on this order.
        buckets_box_->addItems({U("月ごと"), U("30日ごと")});
        top->addWidget(buckets_box_);
        connect(buckets_box_, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) Refresh();
        });
    }
    if (kind_ == ReportKind::Reminders) {
        months_spin_ = new QSpinBox(this);
        months_spin_->setObjectName(QStringLiteral("MonthsSpin"));
        months_spin_->setRange(1, 3);
        months_spin_->setValue(dunning_.overdue_months);
        months_spin_->setSuffix(U("か月以上前"));
        top->addWidget(months_spin_);
        minimum_spin_ = new QSpinBox(this);
        minimum_spin_->setObjectName(QStringLiteral("MinimumSpin"));
        minimum_spin_->setRange(0, 99999999);
        minimum_spin_->setSingleStep(1000);
        minimum_spin_->setGroupSeparatorShown(true);
        // Capped to the box's range before the int cast, e.g. a stored 150,000,000 shows as
        // 99,999,999.
        minimum_spin_->setValue(static_cast<int>(std::min<int64_t>(dunning_.minimum, 99999999)));
        minimum_spin_->setSuffix(U(" 円以上"));
        top->addWidget(minimum_spin_);
        for (QSpinBox* spin : {months_spin_, minimum_spin_})
            connect(spin, &QSpinBox::valueChanged, this, [this] {
                if (!filling_) Refresh();
            });
    }
    // Made for every kind, so SetByGroup uses it without a null test.
    group_box_ = new QCheckBox(U("合計請求書の氏名でまとめる"), this);
    group_box_->setObjectName(QStringLiteral("GroupBox"));
    top->addWidget(group_box_);
    connect(group_box_, &QCheckBox::toggled, this, [this] {
        if (!filling_) Refresh();
    });
    if (kind_ == ReportKind::BalanceList || kind_ == ReportKind::Aging) {
        sort_box_ = new QComboBox(this);
        sort_box_->setObjectName(QStringLiteral("SortBox"));
        // Index 1 means order by balance; Refresh tests for exactly that index.
        sort_box_->addItems({U("ふりがな順"), U("残高の多い順")});
        top->addWidget(sort_box_);
        connect(sort_box_, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) Refresh();
        });
    }
    top->addStretch(1);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("ReportGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->setAlternatingRowColors(true);
    // Opens a ledger covering the twelve months that end at the report's month: the chosen month
    // for the balance list, the month holding the as-of date for aging and reminders. For example,
    // last 30 gives months 19 to 30. Rows without a key, such as the total row or the empty-text
    // row, do nothing.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row < 0 || static_cast<size_t>(row) >= table_.keys.size()) return;
        const std::string& key = table_.keys[static_cast<size_t>(row)];
        if (key.empty() || !CustomerChosen) return;
        int32_t last = ledger_.NewestPeriod();
        if (kind_ == ReportKind::BalanceList) last = month_;
        if (kind_ == ReportKind::Aging || kind_ == ReportKind::Reminders)
            last = ledger_.PeriodOfDay(reports::DayNumber(AsOf()));
        // A ledger window never opens another ledger from its rows.
        if (kind_ == ReportKind::CustomerLedger) return;
        CustomerChosen(key, ByGroup(), last - 11, last);
    });

    warnings_ = new QLabel(this);
    warnings_->setObjectName(QStringLiteral("WarningLabel"));
    warnings_->setWordWrap(true);
    warnings_->setStyleSheet(QStringLiteral("color: #b00000;"));

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text, auto slot) {
        auto* b = new QPushButton(U(text), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button("RefreshBtn", "再表示", [this] { Refresh(); });
    button("PrintBtn", "印刷…", [this] { PrintTable(); });
    button("CsvBtn", "CSV出力…", [this] { ExportCsv(); });
    if (kind_ == ReportKind::Reminders) {
        button("LetterPrintBtn", "督促状を印刷…", [this] { PrintLetters(); });
        // Asks for a base name only; each letter is written beside it under its own name, so the
        // chosen file itself is never overwritten and no overwrite prompt is needed.
        button("LetterPdfBtn", "督促状をPDFに（1人1ファイル）…", [this] {
            FileDialogRequest r;
            r.caption = sj("督促状のPDFの保存先");
            r.file_name = sj("督促状.pdf");
            r.filters = {{sj("PDF ファイル"), "*.pdf"}};
            r.default_extension = "pdf";
            r.confirm_overwrite = false;
            if (auto file = context_.questions.SaveFile(r)) LettersToPdf(*file);
        });
        button("LetterTextBtn", "文面の設定…", [this] { EditLetter(); });
    }
    buttons->addStretch(1);
    button("CloseBtn", "閉じる", [this] { close(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(warnings_);
    layout->addLayout(buttons);
}

// Kinds without a date box use today.
Date ReportWindow::AsOf() const {
    return date_edit_ ? DateOf(date_edit_->date()) : context_.clock.Today();
}

bool ReportWindow::ByGroup() const {
    return group_box_ && group_box_->isChecked();
}

// Selects the month in the box with refreshing held off; if the month is not yet listed, only
// month_ is stored, and the next Refresh clamps it and selects it.
void ReportWindow::SetMonth(int32_t period) {
    month_ = period;
    if (month_box_) {
        const auto it = std::find(periods_.begin(), periods_.end(), period);
        if (it != periods_.end()) {
            filling_ = true;
            month_box_->setCurrentIndex(static_cast<int>(it - periods_.begin()));
            filling_ = false;
        }
    }
}

// Zero for either value means "not set": Refresh then defaults to the newest month and the eleven
// before it.
void ReportWindow::SetPeriods(int32_t first, int32_t last) {
    first_ = first;
    last_ = last;
}

// Changes the date without refreshing; the caller must call Refresh afterwards.
void ReportWindow::SetDate(Date date) {
    filling_ = true;
    if (date_edit_) date_edit_->setDate(QDateOf(date));
    filling_ = false;
}

void ReportWindow::SetCustomer(const std::string& cp932_name) {
    customer_ = cp932_name;
}

void ReportWindow::SetByGroup(bool on) {
    filling_ = true;
    group_box_->setChecked(on);
    filling_ = false;
}

void ReportWindow::SetDayBuckets(bool on) {
    filling_ = true;
    if (buckets_box_) buckets_box_->setCurrentIndex(on ? 1 : 0);
    filling_ = false;
}

// The error text is converted to CP932 for Questions; if that conversion itself throws, a fixed
// CP932 text is shown and the original UTF-8 text goes with it as utf8_text.
void ReportWindow::Fail(const std::exception& error) {
    MessageRequest r;
    r.kind = MessageKind::Error;
    try {
        r.text = Utf8ToCp932(error.what());
    } catch (const std::exception&) {
        r.text = sj("エラーが起きました。");
        r.utf8_text = error.what();
    }
    context_.questions.Message(r);
}

// Re-reads the whole ledger each time, rebuilds the month list, reconciles the stored months with
// what the boxes show, then builds the table for this kind. Any exception is reported through
// Fail.
void ReportWindow::Refresh() {
    try {
        ledger_ = reports::ReadReportLedger(context_.db, context_.settle_day());
        // The month boxes: every month of the ledger, and the month of today.
        const int32_t today = ledger_.PeriodOfDay(reports::DayNumber(context_.clock.Today()));
        // An empty ledger offers only today's month, so the boxes are never empty.
        const int32_t oldest =
            ledger_.jobs.empty() && ledger_.totals.empty() ? today : ledger_.OldestPeriod();
        // Keeps newest at least oldest so the loop below yields at least one month; e.g. oldest 25
        // and newest 30 give 25 to 30, six entries.
        const int32_t newest = std::max(ledger_.NewestPeriod(), oldest);
        std::vector<int32_t> periods;
        for (int32_t p = oldest; p <= newest; ++p)
            periods.push_back(p);
        filling_ = true;
        // Rebuilds a box's items only when the month list changed, then selects the chosen month,
        // or the newest if it is not listed.
        auto fill = [&](QComboBox* box, int32_t chosen) {
            if (!box) return;
            if (periods != periods_) {
                box->clear();
                for (int32_t p : periods)
                    box->addItem(ToQ(reports::ShownText(ledger_.Label(p))));
            }
            const auto it = std::find(periods.begin(), periods.end(), chosen);
            box->setCurrentIndex(it == periods.end() ? box->count() - 1
                                                     : static_cast<int>(it - periods.begin()));
        };
        // Trusts a box's current index only while its items still match periods_, the list from
        // the previous fill; otherwise the stored month is kept.
        auto chosen = [&](QComboBox* box, int32_t fallback) {
            if (!box || box->currentIndex() < 0 || periods != periods_) return fallback;
            return periods_[static_cast<size_t>(box->currentIndex())];
        };
        // Defaults for unset months: the newest month and a twelve-month span, e.g. last 30 gives
        // first 19, later clamped up to the oldest month.
        if (month_ == 0) month_ = newest;
        if (last_ == 0) last_ = newest;
        if (first_ == 0) first_ = last_ - 11;
        // Months the ledger does not have are the nearest it has.
        month_ = std::clamp(month_, oldest, newest);
        last_ = std::clamp(last_, oldest, newest);
        // first_ is clamped to last_, but the From box can still pick a later month than the To
        // box, which is why the ledger is built from the smaller of the two.
        first_ = std::clamp(first_, oldest, last_);
        // A still-valid box selection wins over the stored month, so the user's choice survives a
        // refresh.
        month_ = chosen(month_box_, month_);
        if (from_box_ && from_box_->currentIndex() >= 0 && periods == periods_)
            first_ = chosen(from_box_, first_);
        if (to_box_ && to_box_->currentIndex() >= 0 && periods == periods_)
            last_ = chosen(to_box_, last_);
        fill(month_box_, month_);
        fill(from_box_, first_);
        fill(to_box_, last_);
        // Updated only after chosen and fill have run, because both compare the new list with the
        // previous one.
        periods_ = periods;
        // Rebuilt each time, sorted by CP932 bytes; a name set by SetCustomer wins, otherwise
        // whatever the user had typed is put back.
        if (customer_box_) {
            const QString typed = customer_box_->currentText();
            customer_box_->clear();
            std::vector<std::string> names;
            for (const auto& c : ledger_.customers)
                names.push_back(c.name);
            std::sort(names.begin(), names.end());
            for (const std::string& n : names)
                customer_box_->addItem(ToQ(n));
            if (!customer_.empty())
                customer_box_->setCurrentText(ToQ(customer_));
            else
                customer_box_->setCurrentText(typed);
        }
        // Cleared before the table is built so that later user changes refresh again.
        filling_ = false;

        const reports::ReportOrder order = sort_box_ && sort_box_->currentIndex() == 1
                                               ? reports::ReportOrder::Balance
                                               : reports::ReportOrder::Furigana;
        switch (kind_) {
            case ReportKind::BalanceList:
                Show(reports::BalanceListTable(
                    reports::BuildBalanceList(ledger_, {month_, ByGroup(), order}), ByGroup()));
                break;
            case ReportKind::Aging: {
                reports::AgingOptions o;
                o.as_of = AsOf();
                o.buckets = buckets_box_->currentIndex() == 1 ? reports::AgingBuckets::Days
                                                              : reports::AgingBuckets::Months;
                o.by_group = ByGroup();
                o.order = order;
                Show(reports::AgingTable(reports::AgeReceivables(ledger_, o), ByGroup()));
                break;
            }
            case ReportKind::CustomerLedger: {
                // Text typed in the box replaces the stored name; an empty box keeps the name
                // given by SetCustomer.
                if (!customer_box_->currentText().isEmpty())
                    customer_ = FromQ(customer_box_->currentText());
                std::string shown;
                const std::vector<int32_t> customers =
                    reports::CustomersOf(ledger_, customer_, ByGroup(), &shown);
                // No name or no match still shows the ledger's columns, with a message instead of
                // rows.
                if (customer_.empty() || customers.empty()) {
                    reports::ReportTable empty;
                    empty.title = sj("得意先元帳");
                    empty.columns = {sj("日付"),   sj("区分"), sj("摘要"),       sj("車両"),
                                     sj("諸費用"), sj("売上"), sj("入金・調整"), sj("残高")};
                    empty.numeric = {false, false, false, false, true, true, true, true};
                    empty.empty_text = customer_.empty() ? sj("得意先を選んでください。")
                                                         : sj("この得意先は台帳にありません。");
                    Show(empty);
                    break;
                }
                setWindowTitle(U("得意先元帳 - ") + ToQ(shown));
                Show(reports::CustomerLedgerTable(
                    reports::BuildCustomerLedger(ledger_, customers, shown, std::min(first_, last_),
                                                 last_),
                    ledger_));
                break;
            }
            case ReportKind::Reminders: {
                dunning_.as_of = AsOf();
                dunning_.overdue_months = months_spin_->value();
                dunning_.minimum = minimum_spin_->value();
                dunning_.by_group = ByGroup();
                // Nothing sent yet: no table is made just to read it.
                std::vector<reports::ReminderRecord> history;
                std::error_code ec;
                if (std::filesystem::is_regular_file(context_.db.Directory() / "RcReminder.DB", ec))
                    history = reports::ReminderBook(context_.db.Directory()).All();
                // Kept for PrintLetters and LettersToPdf, which print exactly these candidates.
                candidates_ = reports::SelectForReminder(ledger_, dunning_, history);
                Show(reports::DunningTable(candidates_, dunning_));
                break;
            }
            case ReportKind::Chart:
                break;
        }
    } catch (const std::exception& e) {
        filling_ = false;
        Fail(e);
    }
}

// Keeps a copy of the table, whose keys the double-click handler indexes by row. Five rows and a
// total give six grid rows, the total bold in the last; an empty table gets one row whose
// empty_text spans every column.
void ReportWindow::Show(const reports::ReportTable& table) {
    table_ = table;
    grid_->clear();
    grid_->setColumnCount(static_cast<int>(table.columns.size()));
    QStringList captions;
    for (const std::string& c : table.columns)
        captions << ToQ(c);
    grid_->setHorizontalHeaderLabels(captions);
    const int rows =
        static_cast<int>(table.rows.size()) + (table.total && !table.rows.empty() ? 1 : 0);
    grid_->setRowCount(table.rows.empty() ? 1 : rows);
    auto put = [&](int row, const std::vector<std::string>& values, bool bold) {
        // Values beyond the column count are dropped; numeric is indexed by column, so it needs
        // one entry per column.
        for (size_t c = 0; c < values.size() && c < table.columns.size(); ++c) {
            auto* item = new QTableWidgetItem(ToQ(values[c]));
            if (table.numeric[c]) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            grid_->setItem(row, static_cast<int>(c), item);
        }
    };
    for (size_t r = 0; r < table.rows.size(); ++r)
        put(static_cast<int>(r), table.rows[r], false);
    if (table.rows.empty()) {
        grid_->setItem(0, 0, new QTableWidgetItem(ToQ(table.empty_text)));
        grid_->setSpan(0, 0, 1, std::max(1, grid_->columnCount()));
    } else if (table.total) {
        put(rows - 1, *table.total, true);
    }
    grid_->resizeColumnsToContents();
    QStringList lines;
    for (const std::string& h : table.heading)
        lines << ToQ(h);
    QString text;
    for (const std::string& w : table.warnings)
        text += U("※") + ToQ(w) + QLatin1Char('\n');
    warnings_->setText(text.trimmed());
    warnings_->setVisible(!text.isEmpty());
    // The title is the kind's title, then the table's heading lines joined by full-width spaces.
    setWindowTitle(U(TitleOf(kind_)) + U(" - ") + lines.join(U("　")));
}

// Prints the table as last shown, without rebuilding it; with no chooser or a cancelled choice
// nothing is printed.
PrintResult ReportWindow::PrintTable() {
    const std::optional<PrintDestination> destination =
        context_.choose ? context_.choose() : std::nullopt;
    if (!destination) return PrintResult::Cancelled;
    try {
        return PrintListPrintout(reports::TablePrintout(table_, context_.clock.Today()),
                                 *destination, context_.print);
    } catch (const std::exception& e) {
        Fail(e);
        return PrintResult::Failed;
    }
}

void ReportWindow::ExportCsv() {
    FileDialogRequest r;
    r.caption = sj("CSV出力");
    r.file_name = table_.title + ".csv";
    r.filters = {{sj("CSV ファイル（Shift-JIS）"), "*.csv"},
                 {sj("CSV ファイル（UTF-8、表計算ソフト向け）"), "*.csv"}};
    r.default_extension = "csv";
    const auto file = context_.questions.SaveFile(r);
    if (!file) return;
    // The encoding: Shift-JIS for the shop's old tools, UTF-8 with a BOM so
    // that a spreadsheet opens it correctly.
    MessageRequest ask;
    ask.kind = MessageKind::Confirmation;
    ask.buttons = MessageButtons::YesNoCancel;
    ask.text =
        sj("表計算ソフトで開くための UTF-8（BOM付き）で書きますか？\r"
           "「いいえ」で Shift-JIS（これまでのソフト向け）で書きます。");
    // Yes writes UTF-8 with a BOM, No writes CP932, and Cancel writes nothing.
    const Answer answer = context_.questions.Message(ask);
    if (answer == Answer::Cancel) return;
    const std::string bytes =
        reports::TableCsv(table_, answer == Answer::Yes ? reports::CsvEncoding::Utf8Bom
                                                        : reports::CsvEncoding::Cp932);
    // Written beside it and renamed: a failed write leaves the old file.
    const std::filesystem::path temp = file->string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Closed before the check so that a failure to flush the last bytes is caught too.
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            Message(
                context_.questions, MessageKind::Error,
                sj("CSVファイルを書き込めません。保存先のフォルダと空き容量を確かめてください。"));
            return;
        }
    }
    std::error_code ec;
    // On a rename failure the temporary file is removed and the chosen file is left as it was.
    std::filesystem::rename(temp, *file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        Message(context_.questions, MessageKind::Error, sj("CSVファイルを書き込めません。"));
    }
}

// Prints the candidates from the last Refresh; the company and letter are read again so the latest
// settings are used. After recording, Refresh selects anew with the letters just recorded in the
// history.
PrintResult ReportWindow::PrintLetters() {
    if (candidates_.empty()) {
        Message(context_.questions, MessageKind::Information, table_.empty_text);
        return PrintResult::Cancelled;
    }
    const std::optional<PrintDestination> destination =
        context_.choose ? context_.choose() : std::nullopt;
    if (!destination) return PrintResult::Cancelled;
    try {
        CompanyInfo company;
        company.Read(context_.start_dir);
        ReminderLetter letter;
        letter.Read(context_.start_dir);
        const Date sent = context_.clock.Today();
        const PrintResult result =
            PrintListPrintout(reports::LetterPrintout(candidates_, company, letter, sent),
                              *destination, context_.print);
        // Recorded only once printed: a cancelled or failed print, or a
        // preview closed without printing, is no letter sent.
        if (result == PrintResult::Printed) {
            std::vector<reports::ReminderRecord> sent_records;
            for (const auto& c : candidates_)
                sent_records.push_back(
                    reports::ReminderOf(c, sent, reports::DaysAfter(sent, letter.deadline_days)));
            reports::ReminderBook(context_.db.Directory()).Record(sent_records);
            Refresh();
        }
        return result;
    } catch (const std::exception& e) {
        Fail(e);
        return PrintResult::Failed;
    }
}

// Writes one PDF per candidate, named stem_name.pdf next to the chosen file, e.g. 督促状.pdf and a
// name A/B give 督促状_A_B.pdf. Stops at the first letter not printed and returns true only if every
// candidate was written.
bool ReportWindow::LettersToPdf(const std::filesystem::path& first_file) {
    if (candidates_.empty()) {
        Message(context_.questions, MessageKind::Information, table_.empty_text);
        return false;
    }
    try {
        CompanyInfo company;
        company.Read(context_.start_dir);
        ReminderLetter letter;
        letter.Read(context_.start_dir);
        const Date sent = context_.clock.Today();
        const std::filesystem::path dir = first_file.parent_path();
        const std::string stem = first_file.stem().string();
        std::vector<reports::ReminderRecord> written;
        for (const auto& c : candidates_) {
            // A name may hold characters a file name cannot.
            QString name = ToQ(c.name);
            name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")),
                         QStringLiteral("_"));
            PrintDestination d;
            d.kind = PrintDestination::Kind::Pdf;
            d.pdf_file = QString::fromStdString((dir / stem).string()) + QLatin1Char('_') + name +
                         QStringLiteral(".pdf");
            if (PrintListPrintout(reports::LetterPrintout({c}, company, letter, sent), d,
                                  context_.print) != PrintResult::Printed)
                break;
            written.push_back(
                reports::ReminderOf(c, sent, reports::DaysAfter(sent, letter.deadline_days)));
        }
        // Letters already written are recorded even when the loop stopped early, so they count as
        // sent.
        if (!written.empty()) reports::ReminderBook(context_.db.Directory()).Record(written);
        Refresh();
        return written.size() == candidates_.size();
    } catch (const std::exception& e) {
        Fail(e);
        return false;
    }
}

// Reads the saved letter, edits it in the dialog and writes it back only on OK. This window's
// month and amount boxes are not changed; they were seeded from the letter only when the window
// was built.
void ReportWindow::EditLetter() {
    try {
        ReminderLetter letter;
        letter.Read(context_.start_dir);
        ReminderLetterDlg dlg(letter, this);
        if (dlg.exec() != QDialog::Accepted) return;
        dlg.Result().Write(context_.start_dir);
    } catch (const std::exception& e) {
        Fail(e);
    }
}

// ---------------------------------------------------------------------------

ReportWindows::ReportWindows(ReportContext context, QWidget* parent)
    : context_(std::move(context)), parent_(parent) {}

ReportWindows::~ReportWindows() = default;

// Links a window's row double-click to a new ledger window; OpenLedger's windows are not linked,
// and a ledger ignores double-clicks anyway.
void ReportWindows::Wire(ReportWindow* window) {
    window->CustomerChosen = [this](const std::string& name, bool by_group, int32_t first,
                                    int32_t last) { OpenLedger(name, by_group, first, last); };
}

// The chart has its own window, so nullptr is returned for it. Other kinds reuse the first open
// window of that kind, refreshed and raised, which can be one OpenAging made; customer ledgers
// always get a new window.
ReportWindow* ReportWindows::Open(ReportKind kind) {
    if (kind == ReportKind::Chart) {
        OpenChart();
        return nullptr;
    }
    for (const auto& w : windows_)
        if (w && w->Kind() == kind && kind != ReportKind::CustomerLedger) {
            w->Refresh();
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
    auto* window = new ReportWindow(kind, context_, parent_);
    Wire(window);
    windows_.push_back(window);
    window->Refresh();
    window->show();
    return window;
}

// Always a new window, deleted on close; the customer, grouping and months are set before the
// first Refresh so that it uses them.
ReportWindow* ReportWindows::OpenLedger(const std::string& cp932_name, bool by_group, int32_t first,
                                        int32_t last) {
    auto* window = new ReportWindow(ReportKind::CustomerLedger, context_, parent_);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->SetCustomer(cp932_name);
    window->SetByGroup(by_group);
    window->SetPeriods(first, last);
    windows_.push_back(window);
    window->Refresh();
    window->show();
    return window;
}

// Always a new aging window at the given date, set before the first Refresh.
ReportWindow* ReportWindows::OpenAging(Date as_of) {
    auto* window = new ReportWindow(ReportKind::Aging, context_, parent_);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    Wire(window);
    window->SetDate(as_of);
    windows_.push_back(window);
    window->Refresh();
    window->show();
    return window;
}

// One chart window, created on first use and refreshed each time it is opened; a bar opens the
// aging list as of that date, and a customer opens an ungrouped ledger.
ReceivablesChartWindow* ReportWindows::OpenChart() {
    if (!chart_) {
        chart_ = new ReceivablesChartWindow(context_, parent_);
        chart_->BarChosen = [this](Date as_of) { OpenAging(as_of); };
        chart_->CustomerChosen = [this](const std::string& name, int32_t first, int32_t last) {
            OpenLedger(name, false, first, last);
        };
    }
    chart_->Refresh();
    chart_->show();
    chart_->raise();
    return chart_;
}

}  // namespace ravelto::ui
