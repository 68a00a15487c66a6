/*
 * Runs two commands of the command-line tool. Statement turns the month argument into a month
 * label using the settle day from the start directory's settings, takes the ledger lock, opens the
 * ledger and name-group tables, and hands them to billing::IssueStatements. Each document is drawn
 * once into the archive and copied into the folder asked for; a reprint is drawn straight there.
 * Issued builds a query from date, amount and customer filters, prints the matching issued
 * documents with the total billed, and can write them as CSV to a new file. Text from arguments is
 * converted to CP932, and ledger text is converted back to UTF-8 for output.
 */
#include "app/cli_billing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounting/name_groups.h"
#include "core/billing/statement_command.h"
#include "core/print/invoice_files.h"
#include "core/settings/invoice_settings.h"
#include "core/settings/startup_settings.h"
#include "core/store/issued_tables.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/month_period.h"
#include "core/text/reiwa.h"
#include "platform/document_pdf.h"
#include "platform/ledger_lock.h"

namespace ravelto::cli {

namespace fs = std::filesystem;

namespace {

// Printed to standard output on --help and after an argument error to standard error.
constexpr const char* kStatementUsage =
    "使い方: ravelto-cli statement --month 月 [--customer 氏名]… --pdf フォルダ\n"
    "  開始フォルダ（今のフォルダ）の台帳から、その月の請求明細書（適格請求書）を\n"
    "  お客様ごとに発行し、フォルダに「氏名_月.pdf」で保存します。\n"
    "  発行した請求書には番号が付き、控えのPDFが ARCHIVE/年/月/ に残ります。\n"
    "  同じ内容をもう一度出すと同じ番号で、新しく発行はしません。\n"
    "  --month: 202603 のような年月、または 令和8年3月 のような月\n"
    "  --customer: 氏名（合計請求書の氏名の組はその組で1通）。省略するとその月の全員\n";

constexpr const char* kIssuedUsage =
    "使い方: ravelto-cli issued [--from 日付] [--to 日付] [--customer 氏名の一部]\n"
    "                           [--min 金額] [--max 金額] [--csv ファイル]\n"
    "  発行済みの請求書を、発行日・請求額・取引先で探して一覧にします（条件は組み合わせ自由）。\n"
    "  日付: 2026-03-31 または 20260331。金額は円（--min 100000 は10万円以上）。\n"
    "  --csv: 一覧をCSVファイル（Shift_JIS）にも書き出します（既にあるファイルには書きません）。\n";

// Accepts an optional leading minus followed by digits, with commas skipped anywhere. For example,
// "100,000" gives 100000. Anything over 12 bytes, including the sign and commas, is refused, which
// keeps the value well inside long long. A bare "-" and any other character also give nullopt.
std::optional<long long> Integer(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c == ',') continue;
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// Strips '-' and '/' and needs exactly 8 digits read as YYYYMMDD. For example, "2026-03-31" gives
// 20260331, which splits into 2026 / 3 / 31. IsValidDate then refuses a day that does not exist,
// such as 20260231.
std::optional<Date> DateArgument(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '-' && c != '/') digits += c;
    if (digits.size() != 8) return std::nullopt;
    const auto n = Integer(digits);
    if (!n) return std::nullopt;
    const Date d{static_cast<int>(*n / 10000), static_cast<int>(*n / 100 % 100),
                 static_cast<int>(*n % 100)};
    if (!IsValidDate(d)) return std::nullopt;
    return d;
}

// 202603, 2026-03 or a month label as typed (令和8年3月, 平成38年03月).
std::optional<std::string> MonthArgument(std::string_view text, int settle_day) {
    // The separators are dropped first, so "2026-03" and "202603" both become six digits.
    std::string digits;
    for (char c : text)
        if (c != '-' && c != '/') digits += c;
    // Six digits with a month from 1 to 12 are read as YYYYMM. For example, 202603 becomes year
    // 2026 and month 3, and MonthLabelOf makes the label for that month under the settle day. Six
    // digits with another month fall through to the era-text reading below.
    if (digits.size() == 6) {
        if (const auto n = Integer(digits); n && *n % 100 >= 1 && *n % 100 <= 12) {
            try {
                return MonthLabelOf({static_cast<int>(*n / 100), static_cast<int>(*n % 100)},
                                    settle_day);
            } catch (const DateError&) {
                return std::nullopt;
            }
        }
    }
    // Otherwise the text is converted to CP932, 令和 is mapped back, and the result is read as a
    // typed era date. A result shorter than kMonthLabelBytes cannot hold a month label and is
    // refused. A TextError from any of these steps also gives nullopt.
    try {
        const auto typed = TypedEraDate(FromReiwa(Utf8ToCp932(text)), true);
        if (!typed || typed->size() < kMonthLabelBytes) return std::nullopt;
        return MonthLabel(*typed);
    } catch (const TextError&) {
        return std::nullopt;
    }
}

// Held and NotWritable both let the command go on, and every other lock state stops it. The same
// rule is used by the commands in cli_main.cpp.
bool LockedForWriting(platform::LedgerLock& lock) {
    switch (lock.Acquire()) {
        case platform::LedgerLockState::Held:
        case platform::LedgerLockState::NotWritable:
            return true;
        default:
            return false;
    }
}

// Lenient CP932 to UTF-8 conversion, used for every ledger text printed and for the file names
// built from it.
std::string U(const std::string& cp932) {
    return Cp932ToUtf8Lenient(cp932);
}

}  // namespace

// Arguments start at argv[2]. Every option except --help takes the next argument as its value.
// Settings, month, output folder, Qt, lock and database are then set up in that order, each
// failing step returning before the next.
int Statement(int argc, char** argv) {
    std::string month_arg;
    std::vector<std::string> customers;
    std::string pdf_dir;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kStatementUsage;
            return 0;
        }
        // An option that is the last argument has no value, and is refused with exit code 2.
        if (i + 1 >= argc) {
            std::cerr << "「" << arg << "」の値がありません。\n" << kStatementUsage;
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--month") {
            month_arg = value;
        } else if (arg == "--customer") {
            // Names are held in CP932 like the ledger text. A name that cannot be converted ends
            // the command with exit code 2.
            try {
                customers.push_back(Utf8ToCp932(value));
            } catch (const TextError& e) {
                std::cerr << e.what() << "\n";
                return 2;
            }
        } else if (arg == "--pdf") {
            pdf_dir = value;
        } else {
            std::cerr << "「" << arg << "」は使えません。\n" << kStatementUsage;
            return 2;
        }
    }
    // The month and the folder are required. An empty customer list is passed on as it is, meaning
    // every customer of the month.
    if (month_arg.empty() || pdf_dir.empty()) {
        std::cerr << kStatementUsage;
        return 2;
    }
    const fs::path start_dir = fs::current_path();
    ReceiveIni receive;
    InvoiceSettings settings;
    billing::StatementSource source;
    // The settings are read before the month is parsed, because the month label depends on the
    // settle day that Receive.INI gives.
    try {
        receive.Read(start_dir);
        settings.Read(start_dir);
        source.company.Read(start_dir);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    const std::optional<std::string> month = MonthArgument(month_arg, receive.SettleDay);
    if (!month) {
        std::cerr << "「" << month_arg
                  << "」は月として読めません（202603 や 令和8年3月 の形で）。\n";
        return 2;
    }
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!fs::is_directory(pdf_dir, ec)) {
        std::cerr << "保存先のフォルダ「" << pdf_dir << "」がありません。\n";
        return 2;
    }
    // Unless the user chose a Qt platform, the offscreen one is used, so drawing needs no display.
    // qt_argc must stay alive as long as app does, because QGuiApplication keeps a reference to
    // it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QGuiApplication app(qt_argc, argv);

    const fs::path data_dir = store::Database::DirectoryFor(start_dir);
    // The lock object lives until Statement returns, so the ledger stays held while documents are
    // issued.
    platform::LedgerLock lock(data_dir);
    if (!LockedForWriting(lock)) {
        std::cerr << "台帳「" << data_dir.string()
                  << "」は他で使われています。ラヴェルトを閉じてからもう一度実行してください。\n";
        return 1;
    }
    const SystemClock clock;
    try {
        // The table pointers stored in source point into db, which lives only inside this try
        // block, so source is not used after it.
        store::Database db(data_dir);
        source.ledger = &db.Open(ledger::ReceiveTable());
        source.groups = &db.Open(accounting::TotalNameTable());
        source.settle_day = receive.SettleDay;
        source.settings = settings;
        source.clock = &clock;
        billing::IssuedDocuments issued(db, settings.ArchiveRoot(data_dir));
        std::vector<std::string> written;
        // The archive's copy is written first; the file asked for is the same
        // document, copied rather than drawn again. A reprint draws it.
        fs::path drawn;
        // Draws the document into its archive file and remembers that path. The per-customer
        // callback then copies this file instead of drawing again.
        auto archive_pdf = [&](const billing::DocumentPages& pages, const fs::path& file) {
            platform::WriteDocumentPdf(pages, file);
            drawn = file;
        };
        const auto run = billing::IssueStatements(
            issued, source, *month, customers, archive_pdf,
            [&](const billing::DocumentPages& pages, const billing::Statement& s) {
                // Picks the customer's file name in the PDF folder, passing a test for names that
                // already exist there, and uses the first name given. drawn is cleared after each
                // use, so a reprint, for which no archive file was drawn, never copies the
                // previous customer's file.
                const auto files = print::InvoiceFilesPerCustomer(
                    {s.customer}, ShowEra(s.period_label), [&](const std::string& name) {
                        return fs::exists(fs::path(pdf_dir) / billing::Utf8Path(U(name)));
                    });
                const fs::path file = fs::path(pdf_dir) / billing::Utf8Path(U(files.at(0).name));
                if (drawn.empty())
                    platform::WriteDocumentPdf(pages, file);
                else
                    fs::copy_file(drawn, file);
                drawn.clear();
                // Filled in the same order as run.results, which the report loop below relies on
                // when it indexes both by i. A mismatch makes at() throw, and the catch below
                // turns that into exit code 1.
                written.push_back(file.string());
                return true;
            });
        if (!run.without_records.empty())
            std::cerr << U(billing::WithoutRecordsMessage(run.without_records, *month)) << "\n";
        // With nothing issued and no customer lacking records, the month had nothing to bill, so
        // the command exits with 1.
        if (run.results.empty() && run.without_records.empty()) {
            std::cerr << U(ShowEra(*month)) << "には、請求明細書を作る取引がありません。\n";
            return 1;
        }
        for (size_t i = 0; i < run.results.size(); ++i) {
            const billing::IssueResult& r = run.results[i];
            std::cout << (r.outcome == billing::IssueOutcome::Issued ? "発行 " : "再印刷 ")
                      << billing::DocumentNumberText(r.number) << "  " << written.at(i)
                      << "  控え: " << r.file.string() << "\n";
        }
        std::cout << "請求明細書: 発行 " << run.issued << " 通、再印刷 " << run.reprinted
                  << " 通\n";
        // Exit code 0 when every customer named had records, or when at least one document came
        // out. Only when customers without records produced no documents at all does it exit with
        // 1.
        return run.without_records.empty() || !run.results.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

// Options are parsed the same way as in Statement. Filters left unset stay empty in the query.
int Issued(int argc, char** argv) {
    billing::IssuedQuery query;
    std::string csv;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kIssuedUsage;
            return 0;
        }
        if (i + 1 >= argc) {
            std::cerr << "「" << arg << "」の値がありません。\n" << kIssuedUsage;
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--from" || arg == "--to") {
            const auto d = DateArgument(value);
            if (!d) {
                std::cerr << "「" << arg << " " << value
                          << "」は日付として読めません（2026-03-31 の形で）。\n";
                return 2;
            }
            (arg == "--from" ? query.from : query.to) = d;
        } else if (arg == "--min" || arg == "--max") {
            const auto n = Integer(value);
            if (!n) {
                std::cerr << "「" << arg << " " << value << "」は金額として読めません。\n";
                return 2;
            }
            (arg == "--min" ? query.min : query.max) = *n;
        } else if (arg == "--customer") {
            try {
                query.customer = Utf8ToCp932(value);
            } catch (const TextError& e) {
                std::cerr << e.what() << "\n";
                return 2;
            }
        } else if (arg == "--csv") {
            csv = value;
        } else {
            std::cerr << "「" << arg << "」は使えません。\n" << kIssuedUsage;
            return 2;
        }
    }
    const fs::path data_dir = store::Database::DirectoryFor(fs::current_path());
    std::error_code ec;
    // Without the issued table file there is nothing to list. The command exits with 0 without
    // opening the database.
    if (!fs::exists(data_dir / ledger::IssuedTable().name, ec)) {
        std::cout << "発行済みの請求書はありません。\n";
        return 0;
    }
    try {
        store::Database db(data_dir);
        const auto found = billing::SearchIssued(db.Open(ledger::IssuedTable()), query);
        long long billed = 0;
        for (const billing::IssuedDocument& d : found) {
            // Formats the date as YYYY-MM-DD. snprintf truncates anything longer than the 16-byte
            // buffer.
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.issue_date.year,
                          d.issue_date.month, d.issue_date.day);
            // A document that corrects another, shown by a nonzero corrects, also shows the number
            // of the document it corrects.
            std::cout << billing::DocumentNumberText(d.number) << "  " << date << "  " << U(d.kind)
                      << "  " << U(d.customer) << "  " << d.billed << "円"
                      << (d.corrects ? "  訂正（" + billing::DocumentNumberText(d.corrects) + "）"
                                     : std::string())
                      << "  " << U(d.file) << "\n";
            billed += d.billed;
        }
        std::cout << found.size() << " 件  請求額の合計 " << billed << "円\n";
        if (!csv.empty()) {
            // An existing file is never overwritten. The list above has already been printed by
            // then, yet the command exits with 1.
            if (fs::exists(csv, ec)) {
                std::cerr << "ファイル「" << csv << "」は既にあります。書き出していません。\n";
                return 1;
            }
            // Binary mode writes the CSV text byte for byte. Checking the stream after close()
            // also catches a failure to flush.
            std::ofstream out(csv, std::ios::binary);
            out << billing::IssuedCsv(found);
            out.close();
            if (!out) {
                std::cerr << "ファイル「" << csv << "」に書き出せませんでした。\n";
                return 1;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

}  // namespace ravelto::cli
