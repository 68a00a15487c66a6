/*
 * Runs the report subcommand of the command line. It checks the report kind and options, reads the
 * ledger of the start directory with the settle day from Receive.INI, and builds one of the four
 * reports. The result is written as CSV, as reminder letters or as printed text. Argument errors
 * return kReportBadUsage before the ledger is opened. A missing ledger table, a failed CSV write
 * or any exception while building returns kReportUnreadable. Reminder history is read if its table
 * exists but is never written here.
 */
#include "core/reports/report_command.h"

#include <fstream>
#include <optional>
#include <ostream>

#include "core/reports/report_table.h"
#include "core/settings/reiwa_option.h"
#include "core/settings/reminder_letter.h"
#include "core/settings/startup_settings.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/store/reminder_table.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"
#include "core/text/reiwa.h"

namespace ravelto::reports {

namespace {

std::optional<long long> Number(const std::string& text) {
    // Only ASCII digits are accepted, with no sign or spaces, and at most twelve of them, which
    // keeps the value well inside long long.
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// YYYYMMDD, or an era date as typed (平成14年12月5日, 令和6年1月31日).
std::optional<Date> ParseDate(const std::string& text) {
    // Eight digits are read as YYYYMMDD: 20021205 gives 2002-12-05. An impossible day such as
    // 20020230, or a date outside the era range, is rejected, and eight-digit text is never tried
    // as an era date.
    if (auto n = Number(text); n && text.size() == 8) {
        Date d{static_cast<int>(*n / 10000), static_cast<int>(*n / 100 % 100),
               static_cast<int>(*n % 100)};
        if (IsValidDate(d) && d >= kFirstEraDate && d <= kLastEraDate) return d;
        return std::nullopt;
    }
    try {
        // Other text is converted from UTF-8 to CP932 and read as a typed era date; any exception
        // from the conversion or the parsing becomes no date.
        const auto typed = TypedEraDate(FromReiwa(Utf8ToCp932(text)), false);
        if (!typed || typed->empty()) return std::nullopt;
        FixedClock unused({2000, 1, 1});
        return CharToDate(*typed, unused);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// YYYYMM, or a month label as typed (平成14年12月).
std::optional<YearMonth> ParseMonth(const std::string& text) {
    // Six digits are read as YYYYMM: 200212 gives December 2002, while month 13 or a year outside
    // 1868..2087 is rejected.
    if (auto n = Number(text); n && text.size() == 6) {
        const YearMonth m{static_cast<int>(*n / 100), static_cast<int>(*n % 100)};
        if (m.month >= 1 && m.month <= 12 && m.year >= 1868 && m.year <= 2087) return m;
        return std::nullopt;
    }
    try {
        const auto typed = TypedEraDate(FromReiwa(Utf8ToCp932(text)), true);
        if (!typed || typed->empty()) return std::nullopt;
        return ParseMonthLabel(*typed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void PrintTable(const ReportTable& table, Date today, std::ostream& out) {
    const print::ListPrintout p = TablePrintout(table, today, 1 << 30);
    // Every line of every page is written in order, converted to UTF-8 leniently.
    for (const print::ListPage& page : p.pages)
        for (const print::ListLine& line : page.lines)
            out << Cp932ToUtf8Lenient(line.text) << "\n";
}

}  // namespace

const char* ReportUsage() {
    return "使い方: ravelto-cli report 帳票 [指定…]\n"
           "  帳票:\n"
           "    balance    売掛金残高一覧表   [--month 年月]（既定: 最新の月）\n"
           "    aging      売掛金年齢表       [--date 日付]（既定: 今日） [--days]\n"
           "    ledger     得意先元帳         --customer 氏名 [--from 年月] [--to 年月]\n"
           "    reminders  督促状の対象       [--date 日付] [--months 1～3] [--min 金額] "
           "[--letters]\n"
           "  共通: [--group]（合計請求書の氏名でまとめる） [--sort kana|balance]\n"
           "        [--csv ファイル]（- は標準出力） [--utf8]（CSV を BOM 付き UTF-8 で。既定は "
           "Shift-JIS）\n"
           "  年月は 200212 か 平成14年12月、日付は 20021205 か 平成14年12月5日（令和も可）。\n"
           "  現在のフォルダの Receive.INI "
           "の決済日で、台帳（CARDATA）を読むだけで書き換えません。\n"
           "  --letters "
           "は督促状の文面を表示します（送付の記録は画面から印刷したときに残ります）。\n"
           "  終了状態: 0 完了、1 台帳を読めない・CSV を書けない、2 引数の誤り\n"
           "\n"
           "Usage: ravelto-cli report balance|aging|ledger|reminders [options]\n"
           "  balance [--month YYYYMM]; aging [--date YYYYMMDD] [--days];\n"
           "  ledger --customer NAME [--from YYYYMM] [--to YYYYMM];\n"
           "  reminders [--date YYYYMMDD] [--months 1-3] [--min YEN] [--letters];\n"
           "  all: [--group] [--sort kana|balance] [--csv FILE|-] [--utf8].\n"
           "  Reads the ledger of the current directory; writes nothing to it.\n"
           "  Exit status: 0 done, 1 ledger unreadable or CSV not written, 2 bad arguments.\n";
}

int RunReportCommand(const std::vector<std::string>& args, const std::filesystem::path& start_dir,
                     const Clock& clock, std::ostream& out, std::ostream& err) {
    // No arguments at all is a usage error written to err, while --help prints the same text to
    // out and succeeds.
    if (args.empty()) {
        err << ReportUsage();
        return kReportBadUsage;
    }
    const std::string kind = args[0];
    if (kind == "--help" || kind == "-h") {
        out << ReportUsage();
        return kReportDone;
    }
    if (kind != "balance" && kind != "aging" && kind != "ledger" && kind != "reminders") {
        err << "「" << kind << "」という帳票はありません。\n" << ReportUsage();
        return kReportBadUsage;
    }
    std::optional<YearMonth> month, from, to;
    std::optional<Date> date;
    std::string customer, csv;
    bool group = false, days = false, utf8 = false, letters = false;
    ReportOrder order = ReportOrder::Furigana;
    std::optional<long long> months, minimum;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << ReportUsage();
            return kReportDone;
        }
        if (a == "--group") {
            group = true;
            continue;
        }
        // --days and --letters are flags only for their own report; given to another kind, they
        // are not value options, so they are refused below.
        if (a == "--days" && kind == "aging") {
            days = true;
            continue;
        }
        if (a == "--utf8") {
            utf8 = true;
            continue;
        }
        if (a == "--letters" && kind == "reminders") {
            letters = true;
            continue;
        }
        const bool takes = a == "--month" || a == "--date" || a == "--customer" || a == "--from" ||
                           a == "--to" || a == "--sort" || a == "--csv" || a == "--months" ||
                           a == "--min";
        if (!takes) {
            err << "「" << a << "」は使えません。\n" << ReportUsage();
            return kReportBadUsage;
        }
        // A value option given as the last argument has no value and is refused.
        if (i + 1 >= args.size()) {
            err << "「" << a << "」の値がありません。\n";
            return kReportBadUsage;
        }
        const std::string& v = args[++i];
        bool ok = true;
        // Each value option applies only to certain kinds; one given to another kind, such as
        // --month with aging, reaches the final else and is refused.
        if (a == "--month" && kind == "balance") {
            ok = (month = ParseMonth(v)).has_value();
        } else if ((a == "--from" || a == "--to") && kind == "ledger") {
            // The conditional picks which optional is assigned, so --from and --to share one
            // parse; a repeated option overrides the earlier one.
            ok = ((a == "--from" ? from : to) = ParseMonth(v)).has_value();
        } else if (a == "--date" && (kind == "aging" || kind == "reminders")) {
            ok = (date = ParseDate(v)).has_value();
        } else if (a == "--customer" && kind == "ledger") {
            customer = v;
        } else if (a == "--sort") {
            // order is set even for a bad value, but ok is then false and the command stops.
            ok = v == "kana" || v == "balance";
            order = v == "balance" ? ReportOrder::Balance : ReportOrder::Furigana;
        } else if (a == "--csv") {
            csv = v;
        } else if (a == "--months" && kind == "reminders") {
            months = Number(v);
            ok = months && *months >= 1 && *months <= 3;
        } else if (a == "--min" && kind == "reminders") {
            minimum = Number(v);
            // --min is limited to the 32-bit signed maximum, just as --months is limited to 1..3
            // above.
            ok = minimum && *minimum <= 2147483647;
        } else {
            err << "「" << a << "」は " << kind << " では使えません。\n";
            return kReportBadUsage;
        }
        if (!ok) {
            err << "「" << a << " " << v << "」は使えません。\n";
            return kReportBadUsage;
        }
    }
    // Only ledger needs --customer; any other kind has already refused it.
    if (kind == "ledger" && customer.empty()) {
        err << "得意先元帳には --customer 氏名 を指定してください。\n";
        return kReportBadUsage;
    }
    std::string customer_cp932;
    try {
        // The name is converted to CP932 to match the ledger's names; a name with no CP932 form is
        // a usage error.
        customer_cp932 = Utf8ToCp932(customer);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kReportBadUsage;
    }

    const std::filesystem::path dir = store::Database::DirectoryFor(start_dir);
    std::error_code ec;
    // Both the receive table and the totals table must be regular files in the database directory
    // before anything is opened.
    for (const store::TableDef* def : {&ledger::ReceiveTable(), &ledger::TotalsTable()})
        if (!std::filesystem::is_regular_file(dir / def->name, ec)) {
            err << "「" << PathUtf8(dir) << "」に台帳の表（" << def->name
                << "）がありません。台帳を読めません。\n";
            return kReportUnreadable;
        }
    try {
        ReceiveIni ini;
        ini.Read(start_dir);
        // The Reiwa display option is set from the start directory before any date is formatted.
        SetReiwaShown(ReadReiwaOption(start_dir));
        const Date today = clock.Today();
        store::Database db(dir);
        const ReportLedger ledger = ReadReportLedger(db, ini.SettleDay);
        ReportTable table;
        std::optional<print::ListPrintout> letter_pages;
        if (kind == "balance") {
            // Without --month the ledger's newest period is used.
            const int32_t period = month ? PeriodIndex(*month) : ledger.NewestPeriod();
            table = BalanceListTable(BuildBalanceList(ledger, {period, group, order}), group);
        } else if (kind == "aging") {
            AgingOptions o;
            o.as_of = date.value_or(today);
            o.buckets = days ? AgingBuckets::Days : AgingBuckets::Months;
            o.by_group = group;
            o.order = order;
            table = AgingTable(AgeReceivables(ledger, o), group);
        } else if (kind == "ledger") {
            std::string shown;
            const std::vector<int32_t> customers =
                CustomersOf(ledger, customer_cp932, group, &shown);
            if (customers.empty()) {
                err << "「" << customer << "」という得意先は台帳にありません。\n";
                return kReportBadUsage;
            }
            const int32_t last = to ? PeriodIndex(*to) : ledger.NewestPeriod();
            // Without --from the range is the last month alone, and without --to the last month is
            // the newest. Example: --from 200210 alone, with 200212 newest, gives three months.
            const int32_t first = from ? PeriodIndex(*from) : last;
            if (first > last) {
                err << "--from の月が --to の月より後です。\n";
                return kReportBadUsage;
            }
            table = CustomerLedgerTable(BuildCustomerLedger(ledger, customers, shown, first, last),
                                        ledger);
        } else {
            ReminderLetter letter;
            letter.Read(start_dir);
            DunningOptions o;
            o.as_of = date.value_or(today);
            // --months and --min override the values read from the reminder letter settings.
            o.overdue_months = static_cast<int>(months.value_or(letter.overdue_months));
            o.minimum = minimum.value_or(letter.minimum);
            o.by_group = group;
            std::vector<ReminderRecord> history;
            // Without the reminder table the history is empty, so every candidate starts at level
            // 1.
            if (std::filesystem::is_regular_file(dir / ledger::ReminderTable().name, ec))
                history = ReminderBook(dir).All();
            const std::vector<DunningCandidate> candidates = SelectForReminder(ledger, o, history);
            table = DunningTable(candidates, o);
            if (letters) {
                CompanyInfo company;
                company.Read(start_dir);
                letter_pages = LetterPrintout(candidates, company, letter, o.as_of);
            }
        }
        // --csv is checked before the letters, so with both options only the CSV is written; "-"
        // sends the bytes to out.
        if (!csv.empty()) {
            const std::string bytes =
                TableCsv(table, utf8 ? CsvEncoding::Utf8Bom : CsvEncoding::Cp932);
            if (csv == "-") {
                out << bytes;
            } else {
                // The file is opened binary and truncated, and the stream is checked after close,
                // so a failed open and a failed write both report.
                std::ofstream file(PathFromUtf8(csv), std::ios::binary | std::ios::trunc);
                file << bytes;
                file.close();
                if (!file) {
                    err << "「" << csv << "」に書き込めません。\n";
                    return kReportUnreadable;
                }
                out << "「" << csv << "」に " << table.rows.size() << " 行を書きました。\n";
            }
        } else if (letter_pages) {
            for (size_t p = 0; p < letter_pages->pages.size(); ++p) {
                // Pages are separated by a form-feed line.
                if (p) out << "\f\n";
                for (const print::ListLine& line : letter_pages->pages[p].lines)
                    out << Cp932ToUtf8Lenient(line.text) << "\n";
            }
            // With no letter pages, the table's empty text is printed instead.
            if (letter_pages->pages.empty()) out << Cp932ToUtf8Lenient(table.empty_text) << "\n";
        } else {
            PrintTable(table, today, out);
        }
        return kReportDone;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return kReportUnreadable;
    }
}

}  // namespace ravelto::reports
