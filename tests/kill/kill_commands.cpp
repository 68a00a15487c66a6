/*
 * Sets up and runs each command of the kill test inside the child process. PrepareCommand builds a
 * start directory for a named command, mostly through Generate and, for several commands, one
 * start of the ledger window. RunCommand hooks every SQLite connection opened afterwards so the
 * harness hears each commit begin. It does the command's setup outside the report and brackets the
 * step that may be killed between report.begin and report.end. CommandAnswers stands in for the
 * user in every dialog.
 */
#include "kill_commands.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/accounting/name_groups.h"
#include "core/billing/statement_command.h"
#include "core/exchange/invoice_generator.h"
#include "core/exchange/ledger_backup_tool.h"
#include "core/exchange/postal_generator.h"
#include "core/exchange/postal_load_command.h"
#include "core/exchange/postal_tables.h"
#include "core/exchange/snapshots.h"
#include "core/ledger/ledger_generator.h"
#include "core/ledger/questions.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/ledgerwin/record_events.h"
#include "core/print/print_widths.h"
#include "core/settings/startup_settings.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"

namespace ravelto::killtest {
namespace fs = std::filesystem;
namespace {

// The newest month of every generated ledger is 平成14年12月; today is its end.
constexpr Date kToday{2002, 12, 28};
// Invoices written by Generate when invoicing is asked for.
constexpr int kInvoices = 3000;
// Lines in the postal file the postal command loads.
constexpr int kPostalLines = 124000;
// Posts alternate between inserting and correcting, so half of these are new records and half are
// corrections.
constexpr int kHandPosts = 60;

// The dialogs answered as a user doing the command would; every message box
// is written to stderr (the harness shows it when a command does nothing).
class CommandAnswers : public Questions {
  public:
    // Returned by OpenFile; the postal and restore setups set it before the dialog opens.
    std::optional<fs::path> file;
    // Returned by AskBatchPayment; batch fills it before Button2Click.
    std::optional<BatchPaymentResult> payment;

    // Yes to any yes/no question, including one with a cancel button, and Ok to any other message.
    Answer Message(const MessageRequest& request) override {
        std::cerr << "message: " << Cp932ToUtf8Lenient(request.text) << "\n";
        switch (request.buttons) {
            case MessageButtons::YesNo:
            case MessageButtons::YesNoCancel:
                return Answer::Yes;
            default:
                return Answer::Ok;
        }
    }
    // Input, saving, passwords, colours and lists are cancelled; the company dialog gives back its
    // values unchanged, with false.
    std::optional<std::string> InputBox(const InputRequest&) override { return std::nullopt; }
    std::optional<fs::path> OpenFile(const FileDialogRequest&) override { return file; }
    std::optional<fs::path> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> AskPassword(const PasswordRequest&) override { return std::nullopt; }
    CompanyInfoResult EditCompanyInfo(const CompanyInfoRequest& request) override {
        return {false, request.values};
    }
    std::optional<TitleColors> EditTitleColors(const TitleColorsRequest&) override {
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> EditList(const ListEditRequest&) override {
        return std::nullopt;
    }
    void ShowVersion() override {}
    std::optional<BatchPaymentResult> AskBatchPayment(const BatchPaymentRequest&) override {
        return payment;
    }
    // 元に戻す: the newest snapshot.
    std::optional<int> ChooseRow(const TableQuestionRequest& request) override {
        // An empty list is cancelled; otherwise the first row is chosen.
        if (request.rows.empty()) return std::nullopt;
        return 0;
    }
    // データ整理: from the oldest month to the middle one.
    std::optional<PeriodResult> ChoosePeriod(const PeriodRequest& request) override {
        // With n items the answer is the pair n - 1 and n / 2: 12 items give 11 and 6, 3 give 2
        // and 1. Fewer than two items cancel.
        const int n = static_cast<int>(request.items.size());
        if (n < 2) return std::nullopt;
        return PeriodResult{n - 1, n / 2};
    }
};

// Every connection the child opens (the sibling programs' tables have
// connections of their own) tells the harness when a commit begins.
const ChildReport* g_report = nullptr;

// Called by SQLite as a commit starts; it reads g_report, which RunCommand sets before any
// connection is opened.
int CommitBegins(void*) {
    if (g_report != nullptr && g_report->commit_begins) g_report->commit_begins();
    return 0;  // the commit goes on
}

// Registered through sqlite3_auto_extension, so it runs for each connection opened after that call
// and installs the commit hook there.
int HookCommits(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, CommitBegins, nullptr);
    return SQLITE_OK;
}

// The ledger window's core over a start directory, as the program sets it up.
struct Window {
    // Members are initialised in declaration order, not in the order written here. db has to come
    // before the four tables opened from it, and form comes last, since it is given ledger, totals
    // and clock.
    Window(const fs::path& start, CommandAnswers& answers)
        : db(start / "CARDATA"),
          ledger(db.Open(ledger::ReceiveTable())),
          totals(db.Open(ledger::TotalsTable())),
          groups(db.Open(accounting::TotalNameTable())),
          widths(db.Open(print::PrintWidthTable())),
          clock(kToday),
          form(ledger, totals, clock, start, answers, ledgerwin::FormPlatform{}) {
        form.SetNameGroups(&groups);
        form.SetPrintWidths(&widths);
    }
    // FormCreate runs before record events are attached to db. StartUp is a separate step, so
    // import can put it inside the report.
    void Create() {
        form.FormCreate();
        form.UseRecordEvents(db);
    }
    void StartUp() {
        // A refused start-up would leave the command with nothing to act on, so it throws instead
        // of going on.
        if (!form.Timer1Timer()) throw std::runtime_error("the start-up was refused");
    }

    store::Database db;
    store::Table& ledger;
    store::Table& totals;
    store::Table& groups;
    store::Table& widths;
    FixedClock clock;
    ledgerwin::ReceiveDataForm form;
};

// The file is opened read-write without create, so a missing file fails. Any failure closes the
// handle and throws with SQLite's message, or "open" when no handle was made.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : "open";
        sqlite3_close(db);
        throw std::runtime_error(file.string() + ": " + why);
    }
    sqlite3_close(db);
}

// Writes a fresh ledger under start/CARDATA from the options' record count and seed, at 800
// records per month, with customers and invoicing passed to the generator. With invoicing,
// invoices for the generator options' year and month are written with the next seed, and an empty
// Pellwin.exe is created in start.
ledger::GeneratedLedger Generate(const fs::path& start, const PrepareOptions& options,
                                 bool invoicing, int customers = 0) {
    fs::create_directories(start / "CARDATA");
    std::ofstream(start / "User.INI") << "a\r\n";
    store::Database db(start / "CARDATA");
    ledger::GeneratorOptions g;
    g.records = options.records;
    g.seed = options.seed;
    g.per_month = 800;
    g.customers = customers;
    g.invoicing = invoicing;
    ledger::GeneratedLedger made = ledger::GenerateLedger(db, g);
    if (invoicing) {
        exchange::InvoiceOptions invoice;
        invoice.invoices = kInvoices;
        invoice.year = g.year;
        invoice.month = g.month;
        invoice.seed = options.seed + 1;
        exchange::GenerateInvoices(start / "CARDATA", invoice);
        std::ofstream(start / "Pellwin.exe") << "";
    }
    return made;
}

// A start of the program and its end: the first view imports the invoices.
void StartOnce(const fs::path& start) {
    CommandAnswers answers;
    Window w(start, answers);
    w.Create();
    w.StartUp();
}

std::string DigitsOf(int n) {
    return std::to_string(n);
}

// The archive's copy as the kill test writes it: the texts of the pages, the
// same bytes every run (a PDF carries the moment it was made).
void WriteTextPdf(const billing::DocumentPages& pages, const fs::path& file) {
    // Truncates, so a rerun over the same path gives exactly these lines of x, y and text; a
    // failed flush throws.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const billing::DocumentPage& page : pages.pages)
        for (const billing::PageText& t : page.texts)
            out << t.x << ' ' << t.y << ' ' << t.text << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// Only issue has anything to do after a kill: an IssuedDocuments is constructed over the store and
// the archive, then dropped.
void AfterKill(const std::string& command, const fs::path& start) {
    if (command != "issue") return;
    store::Database db(start / "CARDATA");
    billing::IssuedDocuments issued(db, start / "ARCHIVE");
}

// IsCommand accepts exactly these fifteen names.
const std::vector<std::string>& CommandNames() {
    static const std::vector<std::string> names = {
        "close0", "close1", "close2", "import", "batch", "recalc",   "cleanup", "restore",
        "postal", "repair", "settle", "posts",  "issue", "snapshot", "undo"};
    return names;
}

// Only snapshot also compares the snapshot folders, as it is the command whose step takes one.
bool StateWithSnapshots(const std::string& command) {
    return command == "snapshot";
}

bool IsCommand(const std::string& name) {
    const auto& names = CommandNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void PrepareCommand(const std::string& command, const fs::path& start, const fs::path& inputs,
                    const PrepareOptions& options) {
    // The inputs directory is created for every command, even those that leave it empty.
    fs::create_directories(inputs);
    if (command.starts_with("close")) {
        Generate(start, options, false);
        CommandAnswers answers;
        Window w(start, answers);
        w.Create();
        w.StartUp();
        // The digit ending the name is the carry-over method: close2 gives '2' - '0' = 2.
        // WriteReceiveIni then stores it.
        w.form.MutableState().CarryOverMethod = command.back() - '0';
        w.form.WriteReceiveIni();
    } else if (command == "import") {
        // Invoices are generated and one start imports them, so the killed import is the second.
        Generate(start, options, true);
        StartOnce(start);
        // Invoices changed and withdrawn since that import: the next one
        // undoes it and brings the new state in.
        Sql(start / "CARDATA" / "Request.DB",
            "UPDATE Request SET \"" + Cp932ToUtf8(sj("請求額")) + "\" = \"" +
                Cp932ToUtf8(sj("請求額")) +
                "\" + 1000 WHERE rowid % 3 = 0; DELETE FROM Request WHERE rowid % 7 = 0;");
    } else if (command == "batch") {
        Generate(start, options, false, 20);
    } else if (command == "recalc") {
        Generate(start, options, false);
        // The open month's totals out of step with its records.
        const std::string sales = Cp932ToUtf8(sj("売上")), paid = Cp932ToUtf8(sj("入金額"));
        // Adds 12345 to sales and 777 to paid on the row with the highest rowid only; the ledger's
        // records stay as they are.
        Sql(start / "CARDATA" / "RcivTotal.db",
            "UPDATE RcivTotal SET \"" + sales + "\" = \"" + sales + "\" + 12345, \"" + paid +
                "\" = \"" + paid + "\" + 777 WHERE rowid = (SELECT max(rowid) FROM RcivTotal);");
    } else if (command == "cleanup" || command == "posts" || command == "snapshot") {
        Generate(start, options, false);
    } else if (command == "undo") {
        // A cleanup to be undone: its snapshot holds the months it deleted.
        Generate(start, options, false);
        CommandAnswers answers;
        Window w(start, answers);
        w.Create();
        w.StartUp();
        // The same cleanup the cleanup command runs, with its period taken from ChoosePeriod.
        w.form.N8Click();
        if (w.form.LedgerSnapshots() == nullptr || w.form.LedgerSnapshots()->List().empty())
            throw std::runtime_error("the cleanup took no snapshot");
    } else if (command == "issue") {
        Generate(start, options, false, 40);
    } else if (command == "restore") {
        Generate(start, options, false);
        // A second ledger with a different seed is generated in inputs/other and backed up to
        // after.csv, which RunCommand restores from.
        PrepareOptions other = options;
        other.seed = options.seed + 7;
        Generate(inputs / "other", other, false);
        exchange::BackupToolOptions backup;
        backup.start_dir = inputs / "other";
        backup.file = inputs / "after.csv";
        exchange::BackupLedgerDirectory(backup, FixedClock(kToday));
    } else if (command == "postal") {
        Generate(start, options, false);
        // The full file and a smaller one with other seeds. OLD.CSV is loaded now, through the
        // same ReadBtnClick the command uses.
        exchange::WritePostalFile(inputs / "KEN_ALL.CSV", kPostalLines, options.seed);
        exchange::WritePostalFile(inputs / "OLD.CSV", 2000, options.seed + 1);
        // The table holds an earlier load, so a mix of the two would show.
        CommandAnswers answers;
        answers.file = inputs / "OLD.CSV";
        store::Database db(start / "CARDATA");
        if (!exchange::ReadBtnClick(answers, start, db, db.Open(exchange::PostDataTable())))
            throw std::runtime_error("the first postal load failed");
    } else if (command == "repair" || command == "settle") {
        Generate(start, options, true);
        if (command == "repair") {
            RepairWriteIni ini;
            ini.RepairWriteItem = sj("コメント");
            ini.Write(start);
        }
        StartOnce(start);
    } else {
        throw std::invalid_argument("unknown command " + command);
    }
}

int RunCommand(const std::string& command, const fs::path& start, const fs::path& inputs,
               const ChildReport& report) {
    // Set before the hook is registered and before any connection opens, so every commit reaches
    // report.commit_begins.
    g_report = &report;
    // The function pointer is cast to the generic type sqlite3_auto_extension takes. Registration
    // affects only connections opened afterwards, hence its place before any store is opened.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(HookCommits));
    CommandAnswers answers;
    // postal and issue open the store themselves, without the window; only the load or the issuing
    // lies between begin and end.
    if (command == "postal") {
        answers.file = inputs / "KEN_ALL.CSV";
        store::Database db(start / "CARDATA");
        store::Table& table = db.Open(exchange::PostDataTable());
        report.begin();
        // Exit code 0 when the load returned a value, 1 when it returned none.
        const bool loaded = exchange::ReadBtnClick(answers, start, db, table).has_value();
        report.end();
        return loaded ? 0 : 1;
    }
    if (command == "issue") {
        store::Database db(start / "CARDATA");
        const FixedClock clock(kToday);
        billing::StatementSource source;
        source.ledger = &db.Open(ledger::ReceiveTable());
        source.company.CompanyName() = sj("デモ自動車整備株式会社");
        source.clock = &clock;
        const std::string month = sj("平成１４年１２月");
        billing::IssuedDocuments issued(db, start / "ARCHIVE");
        report.begin();
        // Each customer listed for the month gets one statement, archived through WriteTextPdf
        // with a print step that always succeeds. committed is reported after each one.
        for (const std::string& customer : billing::StatementCustomers(source, month)) {
            billing::Statement s = billing::BuildStatement(source, month, customer);
            // A statement with no names is skipped, with no report.
            if (s.names.empty()) continue;
            issued.IssueStatement(s, clock, WriteTextPdf,
                                  [](const billing::DocumentPages&) { return true; });
            report.committed();
        }
        report.end();
        return 0;
    }
    Window w(start, answers);
    w.Create();
    // For import, StartUp itself is the step under test, so it runs inside the report; for every
    // other command it runs before begin.
    if (command == "import") {
        // The import cycle is the start-up's first view of the open month.
        report.begin();
        w.StartUp();
        report.end();
        return 0;
    }
    w.StartUp();
    ledgerwin::ReceiveDataForm& form = w.form;
    if (command.starts_with("close")) {
        form.SelectTab(1);
        report.begin();
        form.Button1Click();
    } else if (command == "batch") {
        // The customer of the open month's first record, in the personal view.
        form.SelectTab(1);
        // The name is read from the ledger table's current record while tab 1 is selected. Tab 0
        // then shows that customer's personal view, and without its panel the setup throws.
        form.MutableState().LastName = w.ledger.Text(sj("氏名"));
        form.SelectTab(0);
        if (!form.View().kojin_panel) throw std::runtime_error("no personal view");
        answers.payment = BatchPaymentResult{sj("平成１４年１２月２０日"), "5000000", sj("持参")};
        report.begin();
        form.Button2Click();
    } else if (command == "recalc") {
        form.SelectTab(1);
        report.begin();
        form.N7Click();
    } else if (command == "cleanup") {
        report.begin();
        form.N8Click();
    } else if (command == "restore") {
        // The open-file dialog is answered with BackupFileFor of the after.csv written by
        // PrepareCommand.
        answers.file = exchange::BackupFileFor(inputs / "after.csv");
        report.begin();
        form.ReSt1Click();
    } else if (command == "repair") {
        report.begin();
        form.Put1Click();
    } else if (command == "settle") {
        report.begin();
        form.SettleDayClick(10);
    } else if (command == "snapshot") {
        // The snapshot is taken directly, as for a restore, with safety settings read from start.
        exchange::Snapshots snapshots(w.db, exchange::SafetySettings::Read(start));
        report.begin();
        snapshots.Take(exchange::SnapshotCommand::Restore, {});
    } else if (command == "undo") {
        report.begin();
        form.Undo1Click();
    } else if (command == "posts") {
        form.SelectTab(1);
        ledgerwin::LedgerRecordEvents& e = *form.RecordEvents();
        // Each field goes through key, commit and exit, in that order, as typing into it would.
        auto type = [&](int field, const std::string& text) {
            e.FieldKey(field);
            e.CommitField(field, text);
            e.FieldExit(field);
        };
        report.begin();
        // Even i insert a record and odd i correct one. A refused navigation or move ends the
        // child with 1 before end is reported.
        for (int i = 0; i < kHandPosts; ++i) {
            if (i % 2 == 0) {
                // A new job typed in.
                if (!e.NavigatorClick(ledgerwin::NavButton::Insert)) return 1;
                // The date runs over December 1st to 28th of 2002 and sales rise by 100 a post: i
                // = 4 gives the 5th and 10400.
                type(ledger::rcv::kSalesDate, DateToEraString({2002, 12, 1 + i % 28}));
                type(ledger::rcv::kName, sj("手入力") + DigitsOf(i));
                type(ledger::rcv::kSales, DigitsOf(10000 + i * 100));
            } else {
                // A stored job corrected (carried balances take no sales: the next one).
                const int count = std::max(1, form.RecordCount());
                // Starts at (i * 37) % count and walks forward with wrap-around over at most count
                // records, stopping at the first whose sales can be edited; i = 1 with 50 records
                // starts at record 38. If none is editable, the last record visited is typed into.
                for (int k = 0, at = (i * 37) % count; k < count; ++k, at = (at + 1) % count) {
                    if (!e.MoveTo(1 + at)) return 1;
                    if (e.FieldEditable(ledger::rcv::kSales)) break;
                }
                type(ledger::rcv::kSales, DigitsOf(20000 + i));
                type(ledger::rcv::kFees, DigitsOf(300 + i));
            }
            if (!e.NavigatorClick(ledgerwin::NavButton::Post)) return 1;
            // committed is reported once for each post, after the post returned.
            report.committed();
        }
    } else {
        // An unknown command returns 2, after the window has started up and before begin was
        // reported.
        return 2;
    }
    report.end();
    return 0;
}

}  // namespace ravelto::killtest
