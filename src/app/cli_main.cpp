// ravelto-cli: runs core commands headless.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include "app/cli_billing.h"
#endif
#include "app/cli_report.h"
#include "app/cli_snapshots.h"
#include "core/exchange/ledger_backup_tool.h"
#include "core/exchange/ledger_check.h"
#include "core/exchange/ledger_restore_tool.h"
#include "core/exchange/postal_generator.h"
#include "core/ledger/ledger_generator.h"
#include "core/ledgerwin/demo_shop.h"
#include "core/text/cp932.h"
#include "core/text/eradate.h"
#include "core/text/path_text.h"
#include "platform/ledger_lock.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// Printed to standard error when no command matches or a command's arguments are wrong or
// incomplete.
constexpr const char* kUsage =
    "使い方: ravelto-cli --version\n"
    "        ravelto-cli generate --records 件数 --dir フォルダ [--seed 数] [--per-month 件数] "
    "[--settle-day 日] [--name-groups 組数] [--invoices 件数] [--inspection 台数] "
    "[--month 最新の年月(YYYYMM)]\n"
    "        ravelto-cli generate --demo --dir フォルダ [上の指定…]\n"
    "        （--demo: "
    "今月までの4か月の見本の店。請求書、車検管理表、自社情報（User.INI）も作ります）\n"
    "        ravelto-cli backup ファイル [--from 月 --to 月]（詳しくは backup --help）\n"
    "        ravelto-cli restore ファイル [--append] [--columns 項目,…]（詳しくは restore "
    "--help）\n"
    "        ravelto-cli check [--fix [--all]] [台帳フォルダ]（詳しくは check --help）\n"
    "        ravelto-cli snapshots list | restore 番号（詳しくは snapshots --help）\n"
    "        ravelto-cli statement --month 月 [--customer 氏名] --pdf フォルダ"
    "（請求明細書の発行。詳しくは statement --help）\n"
    "        ravelto-cli issued [--from 日付 --to 日付] [--customer 氏名] [--min 金額 --max 金額]"
    "（発行済み請求書の検索。詳しくは issued --help）\n"
    "        ravelto-cli report balance|aging|ledger|reminders [指定…]（詳しくは report --help）\n"
    "        ravelto-cli generate-postal --lines 行数 ファイル [--seed 数]\n"
    "        （郵便番号ファイルの見本を作ります。既にあるファイルには書きません）\n"
    "        --invoices: 請求書ソフトの表（Request.DB, ReExpense.db）に最新月の請求書を作り、\n"
    "        開始フォルダ（フォルダ名が CARDATA ならその一つ上）に Pellwin.exe の印を置きます。\n"
    "        --inspection: 車検ソフトの表（INDATA.db, Expense.DB）に台帳のお客様と車を作り、\n"
    "        開始フォルダに Tessaro.exe の印を置きます。\n"
    "        表が一つでもあるフォルダには作りません。\n";

// Only plain digits are accepted, with no sign and no commas, unlike the billing commands' parser.
// An empty text and any text over 12 digits are refused, so the value always fits in long long.
std::optional<long long> Number(std::string_view text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The start directory of a database directory, where the ledger window
// looks for the sibling programs: its parent when it is named CARDATA.
// Whether a command may write the ledger: this copy holds its lock. A folder
// that cannot be written is left to the tables to report; a ledger whose
// lock cannot be taken at all is never written, as one in use.
bool LockedForWriting(ravelto::platform::LedgerLock& lock) {
    switch (lock.Acquire()) {
        case ravelto::platform::LedgerLockState::Held:
        case ravelto::platform::LedgerLockState::NotWritable:
            return true;
        case ravelto::platform::LedgerLockState::InUse:
        case ravelto::platform::LedgerLockState::NoLock:
            return false;
    }
    // Reached only for a lock state other than the four named above. Such a state is treated as
    // not writable.
    return false;
}

// Makes the path absolute first. A trailing separator leaves an empty file name, so the parent is
// taken before comparing the name. For example, "/shop/CARDATA/" becomes "/shop/CARDATA" and then
// "/shop", while "/shop/data" stays as it is.
std::filesystem::path StartDirOf(const std::string& dir) {
    std::filesystem::path start = std::filesystem::absolute(ravelto::PathFromUtf8(dir));
    if (start.filename().empty()) start = start.parent_path();
    if (start.filename() == "CARDATA") start = start.parent_path();
    return start;
}

// Writes a synthetic ledger into DIR/receive.DB and DIR/RcivTotal.db, and
// what else the options ask for (ledgerwin/demo_shop.h). --demo starts from
// the demo shop of today; the options after it change it.
int Generate(int argc, char** argv) {
    // ledger is a reference to the member options.ledger. It still reaches that member after
    // --demo assigns a whole new options, so later options change the demo shop's ledger.
    ravelto::ledgerwin::DemoShopOptions options;
    ravelto::ledger::GeneratorOptions& ledger = options.ledger;
    std::string dir;
    bool have_records = false;
    bool have_per_month = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        // --demo takes no value and replaces everything set before it. Options meant to change the
        // demo shop must therefore follow it. The demo shop counts as giving both the record count
        // and the per-month count.
        if (arg == "--demo") {
            options = ravelto::ledgerwin::DemoShopToday(ravelto::SystemClock());
            have_records = have_per_month = true;
            continue;
        }
        // Every other option takes the next argument as its value.
        if (i + 1 >= argc) {
            std::cerr << "「" << arg << "」の値がありません。\n" << kUsage;
            return 2;
        }
        std::string_view value = argv[++i];
        // The folder is the only option kept as text. Every other value must pass Number.
        if (arg == "--dir") {
            dir = value;
            continue;
        }
        auto n = Number(value);
        if (!n) {
            std::cerr << "「" << arg << "」の値「" << value << "」は数ではありません。\n";
            return 2;
        }
        // Each numeric option has its own range. A value out of range falls to the final else and
        // gets the same message as an unknown option. For example, "--settle-day 7" and "--records
        // 0" are both refused.
        if (arg == "--records" && *n >= 1 && *n <= 10000000) {
            ledger.records = static_cast<int>(*n);
            have_records = true;
        } else if (arg == "--month" && *n >= 190001 && *n <= 208712 && *n % 100 >= 1 &&
                   *n % 100 <= 12) {
            // The newest month, YYYYMM (a ledger of today's months).
            ledger.year = static_cast<int>(*n / 100);
            ledger.month = static_cast<int>(*n % 100);
            // Whenever a month is given, newest_day is set to 0 along with the year and month.
            ledger.newest_day = 0;
        } else if (arg == "--seed") {
            // Any number of up to 12 digits is a seed.
            ledger.seed = static_cast<uint64_t>(*n);
        } else if (arg == "--per-month" && *n >= 1 && *n <= 100000) {
            ledger.per_month = static_cast<int>(*n);
            have_per_month = true;
        } else if (arg == "--settle-day" &&
                   (*n == 0 || *n == 5 || *n == 10 || *n == 15 || *n == 20 || *n == 25)) {
            ledger.settle_day = static_cast<int>(*n);
        } else if (arg == "--name-groups" && *n <= 10000) {
            options.name_groups = static_cast<int>(*n);
        } else if (arg == "--invoices" && *n <= 100000) {
            options.invoices = static_cast<int>(*n);
        } else if (arg == "--inspection" && *n <= 100000) {
            options.inspection = static_cast<int>(*n);
        } else {
            std::cerr << "「" << arg << " " << value << "」は使えません。\n" << kUsage;
            return 2;
        }
    }
    // The folder and a record count, given by --records or by --demo, are required.
    if (dir.empty() || !have_records) {
        std::cerr << kUsage;
        return 2;
    }
    // Without --per-month a large ledger keeps to a hundred years of months:
    // era dates begin with Meiji and the window shows at most 2000 month tabs.
    if (!have_per_month)
        ledger.per_month = std::max(ledger.per_month, (ledger.records + 1199) / 1200);
    // For example, 10000000 records without --per-month give at least (10000000 + 1199) / 1200 =
    // 8334 per month, about 1200 months in all. MakeDemoShop returns the lines to print, and any
    // exception it throws ends the command with exit code 1.
    try {
        for (const std::string& line :
             ravelto::ledgerwin::MakeDemoShop(ravelto::PathFromUtf8(dir), StartDirOf(dir), options))
            std::cout << line << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

// Writes a made-up postal code file of the standard form, never over an
// existing file (it may be the shop's real KEN_ALL.CSV).
int GeneratePostal(int argc, char** argv) {
    // lines stays 0 until --lines is given, which the check after the loop relies on. The seed
    // defaults to 1.
    std::string file;
    long long lines = 0;
    long long seed = 1;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // --lines must be from 1 to 10,000,000, and --seed may be any number Number accepts.
        // Either option given as the last argument falls to the final else, because it starts with
        // "-".
        if ((arg == "--lines" || arg == "--seed") && i + 1 < argc) {
            const auto n = Number(argv[++i]);
            if (!n || (arg == "--lines" && (*n < 1 || *n > 10000000))) {
                std::cerr << "「" << arg << " " << argv[i] << "」は使えません。\n" << kUsage;
                return 2;
            }
            (arg == "--lines" ? lines : seed) = *n;
        } else if (file.empty() && !arg.starts_with("-")) {
            file = arg;
        } else {
            std::cerr << "「" << arg << "」は使えません。\n" << kUsage;
            return 2;
        }
    }
    if (file.empty() || lines == 0) {
        std::cerr << kUsage;
        return 2;
    }
    std::error_code ec;
    // With an error_code, a failure to check counts as not existing, and the write below reports
    // any real problem.
    if (std::filesystem::exists(ravelto::PathFromUtf8(file), ec)) {
        std::cerr << "「" << file << "」は既にあります。別のファイル名を指定してください。\n";
        return 1;
    }
    try {
        // The cast to int cannot overflow, because lines is at most 10,000,000.
        ravelto::exchange::WritePostalFile(ravelto::PathFromUtf8(file), static_cast<int>(lines),
                                           static_cast<uint64_t>(seed));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << lines << "行の郵便番号ファイルを作りました。\n";
    return 0;
}

// Checks the ledger of the start directory; see CheckUsage.
int Check(int argc, char** argv) {
    // The data folder is optional. Only the first argument that is not an option is taken as the
    // data folder, and any further one is refused.
    ravelto::exchange::CheckCommand command;
    command.start_dir = std::filesystem::current_path();
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << ravelto::exchange::CheckUsage();
            return 0;
        }
        if (arg == "--fix") {
            command.fix = true;
        } else if (arg == "--all") {
            command.all = true;
        } else if (!arg.starts_with("-") && command.data_dir.empty()) {
            command.data_dir = ravelto::PathFromUtf8(arg);
        } else {
            std::cerr << "「" << arg << "」は使えません。\n" << ravelto::exchange::CheckUsage();
            // Argument errors share the exit code of an unreadable ledger.
            return ravelto::exchange::kCheckUnreadable;
        }
    }
    // --all is accepted only together with --fix.
    if (command.all && !command.fix) {
        std::cerr << "--all は --fix と一緒に指定してください。\n";
        return ravelto::exchange::kCheckUnreadable;
    }
    ravelto::SystemClock clock;
    // The program's own lock of the ledger: --fix never writes under a
    // running program, nor the program under --fix.
    std::unique_ptr<ravelto::platform::LedgerLock> lock;
    // The lock is created only when RunCheckCommand calls the callback for a folder. lock is
    // declared outside the lambda, so the lock object lives until Check returns, not just until
    // the callback ends.
    return ravelto::exchange::RunCheckCommand(
        command, clock, std::cout, std::cerr, [&lock](const std::filesystem::path& dir) {
            lock = std::make_unique<ravelto::platform::LedgerLock>(dir);
            return LockedForWriting(*lock);
        });
}

// backup: the ledger of the start directory (the current one) into a backup
// file. Exit 0 written, 3 written but values hold a comma or a line break
// (listed on standard error), 1 not written, 2 wrong arguments.
constexpr const char* kBackupHelp =
    "使い方: ravelto-cli backup ファイル [--from 月 --to 月]\n"
    "  現在のフォルダの Receive.INI と台帳（CARDATA）をバックアップファイルに書きます。\n"
    "  ファイル名の拡張子は .CSV に置き換えます。住所録を含む名前は使えません。\n"
    "  --from, --to: 期間限定（例: 平成１４年０１月）。台帳は降順で書きます。\n"
    "  終了コード: 0 書き込み済み, 3 書き込み済み（カンマか改行を含む値あり、標準エラーに一覧）,\n"
    "  1 書き込めなかった, 2 引数の誤り\n"
    "Usage: ravelto-cli backup FILE [--from LABEL --to LABEL]\n"
    "  Writes the ledger (CARDATA) of the current directory, read with its Receive.INI,\n"
    "  to a backup file; the extension becomes .CSV; a name holding 住所録 is refused.\n"
    "  --from, --to: month labels of a period. The ledger is written newest first.\n"
    "  Exit status: 0 written, 3 written but values hold a comma, CR or LF (listed on\n"
    "  standard error), 1 not written, 2 wrong arguments.\n";

// The file is the first argument not starting with "--". --from and --to take a value, and each
// value is converted to CP932.
int Backup(int argc, char** argv) {
    ravelto::exchange::BackupToolOptions options;
    options.start_dir = std::filesystem::current_path();
    bool have_file = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kBackupHelp;
            return 0;
        }
        if (arg == "--from" || arg == "--to") {
            if (i + 1 >= argc) {
                std::cerr << "「" << arg << "」の値がありません。\n" << kBackupHelp;
                return 2;
            }
            std::string label;
            // A label that cannot be converted to CP932 ends the command with exit code 2.
            try {
                label = ravelto::Utf8ToCp932(argv[++i]);
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                return 2;
            }
            (arg == "--from" ? options.from_label : options.to_label) = label;
        } else if (!have_file && !arg.starts_with("--")) {
            options.file = ravelto::PathFromUtf8(arg);
            have_file = true;
        } else {
            std::cerr << "「" << arg << "」は使えません。\n" << kBackupHelp;
            return 2;
        }
    }
    // A period needs both ends. Giving only --from or only --to is refused, as is a missing file.
    if (!have_file || options.from_label.has_value() != options.to_label.has_value()) {
        std::cerr << kBackupHelp;
        return 2;
    }
    try {
        const ravelto::SystemClock clock;
        const ravelto::exchange::BackupResult result =
            ravelto::exchange::BackupLedgerDirectory(options, clock);
        std::cout << result.ledger_rows << "件の台帳と" << result.totals_rows
                  << "件の合計を書きました。\n";
        // Values holding a comma or a line break are listed one per line, as sales date, name and
        // field separated by tabs and converted leniently. The command then exits with 3, even
        // though the file was written.
        if (result.problems.empty()) return 0;
        std::cerr << "カンマか改行を含む値（リストアすると列がずれます）:\n";
        for (const auto& p : result.problems)
            std::cerr << ravelto::Cp932ToUtf8Lenient(p.sales_date) << "\t"
                      << ravelto::Cp932ToUtf8Lenient(p.name) << "\t"
                      << ravelto::Cp932ToUtf8Lenient(p.field) << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

// restore: a backup file into the ledger of the start directory (the current
// one); see RestoreUsage.
int Restore(int argc, char** argv) {
    namespace ex = ravelto::exchange;
    ex::RestoreToolOptions options;
    options.start_dir = std::filesystem::current_path();
    bool have_file = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << ex::RestoreUsage();
            return 0;
        }
        // --append takes no value. Without it, options.append keeps its default.
        if (arg == "--append") {
            options.append = true;
        } else if (arg == "--columns") {
            if (i + 1 >= argc) {
                std::cerr << "「" << arg << "」の値がありません。\n" << ex::RestoreUsage();
                return ex::kRestoreBadUsage;
            }
            std::vector<std::string> names;
            std::string_view list = argv[++i];
            try {
                for (;;) {
                    const size_t comma = list.find(',');
                    names.push_back(ravelto::Utf8ToCp932(list.substr(0, comma)));
                    if (comma == std::string_view::npos) break;
                    list.remove_prefix(comma + 1);
                }
            } catch (const std::exception& e) {
                std::cerr << e.what() << "\n";
                return ex::kRestoreBadUsage;
            }
            options.columns = names;
        } else if (!have_file && !arg.starts_with("--")) {
            options.file = ravelto::PathFromUtf8(arg);
            have_file = true;
        } else {
            std::cerr << "「" << arg << "」は使えません。\n" << ex::RestoreUsage();
            return ex::kRestoreBadUsage;
        }
    }
    if (!have_file) {
        std::cerr << ex::RestoreUsage();
        return ex::kRestoreBadUsage;
    }
    const ravelto::SystemClock clock;
    // The lock is taken the same way as in Check: created when RunRestoreTool asks for a folder
    // and kept until Restore returns.
    std::unique_ptr<ravelto::platform::LedgerLock> lock;
    return ex::RunRestoreTool(options, clock, std::cout, std::cerr,
                              [&lock](const std::filesystem::path& dir) {
                                  lock = std::make_unique<ravelto::platform::LedgerLock>(dir);
                                  return LockedForWriting(*lock);
                              });
}

#ifdef _WIN32
// The arguments as UTF-8, as the commands read them on every system (the
// narrow argv holds the ANSI code page's, which cannot carry every file
// name); what the tool writes is UTF-8 too.
class Utf8Arguments {
  public:
    // Rebuilds argc and argv from the wide command line. args_ owns the UTF-8 strings, and argv_
    // points into them, ending with nullptr, so the object must outlive every use of argv. main
    // keeps it for the whole run. If CommandLineToArgvW fails, argc, argv and the console code
    // page are left unchanged.
    Utf8Arguments(int& argc, char**& argv) {
        int n = 0;
        wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
        if (wide == nullptr) return;
        for (int i = 0; i < n; ++i)
            args_.push_back(ravelto::PathUtf8(std::filesystem::path(wide[i])));
        ::LocalFree(wide);
        // The pointers are taken only after args_ is complete, so no later growth of args_ can
        // move the strings they point to.
        for (std::string& a : args_)
            argv_.push_back(a.data());
        argv_.push_back(nullptr);
        argc = n;
        argv = argv_.data();
        ::SetConsoleOutputCP(CP_UTF8);
    }

  private:
    std::vector<std::string> args_;
    std::vector<char*> argv_;
};
#endif

}  // namespace

// Dispatches on argv[1]. A missing or unknown command prints the usage and exits with 2.
int main(int argc, char** argv) {
#ifdef _WIN32
    const Utf8Arguments utf8(argc, argv);
#endif
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "ravelto-cli 1.20\n";
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "generate") == 0) return Generate(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "generate-postal") == 0) return GeneratePostal(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "check") == 0) return Check(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "backup") == 0) return Backup(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "restore") == 0) return Restore(argc, argv);
    // Snapshots take the ledger lock the same way as check and restore: created on the callback
    // and kept until main returns.
    if (argc > 1 && std::strcmp(argv[1], "snapshots") == 0) {
        std::unique_ptr<ravelto::platform::LedgerLock> lock;
        return ravelto::app::SnapshotsCommand(
            argc, argv, [&lock](const std::filesystem::path& dir) {
                lock = std::make_unique<ravelto::platform::LedgerLock>(dir);
                return LockedForWriting(*lock);
            });
    }
#ifndef _WIN32
    if (argc > 1 && std::strcmp(argv[1], "statement") == 0)
        return ravelto::cli::Statement(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "issued") == 0) return ravelto::cli::Issued(argc, argv);
#else
    // On Windows these two commands are refused with exit code 2, not run.
    if (argc > 1 &&
        (std::strcmp(argv[1], "statement") == 0 || std::strcmp(argv[1], "issued") == 0)) {
        // The statements and their archive are drawn with Qt, which this tool lacks.
        std::cerr << "この ravelto-cli（Qt なしの Windows 版）は請求明細書と発行済み請求書を"
                     "扱えません。Linux 版か、Windows 用のプログラム本体を使ってください。\n";
        return 2;
    }
#endif
    // Report gets the whole argv and parses from argv[2], like the other commands.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) return Report(argc, argv);
    std::cerr << kUsage;
    return 2;
}
