/*
 * Turns the export command line into an ExportRequest and hands it to ExportJournal, which does
 * the writing. The arguments give the format, two months, one output file and an optional mapping
 * file, and the settings come from the start directory. The result is an exit code,
 * kExportWritten, kExportNotWritten or kExportBadUsage; help and the success report go to out and
 * everything else to err.
 */
#include "core/journal/export_command.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>

#include "core/journal/journal_export.h"
#include "core/settings/invoice_settings.h"
#include "core/settings/settings_file.h"
#include "core/settings/startup_settings.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/store/store_error.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::journal {

namespace {

const char* kUsage =
    "使い方: ravelto-cli export --format yayoi|freee|mf --from 月 --to 月 ファイル "
    "[--mapping 設定ファイル] [--again]\n"
    "  月は 令和７年４月 のような月か 202504 のような年月です。\n"
    "  --again: 書き出し済みの期間と重なっても書き出します。\n";

// YYYYMM or a month label as typed (令和 and single-byte digits allowed).
std::optional<YearMonth> ParseMonthArg(const std::string& text) {
    // Six characters that read wholly as one number are YYYYMM: 202504 is year 2025, month 4.
    // Other six-character text, such as 令和 (six bytes in UTF-8), goes on to the label parsing.
    if (text.size() == 6) {
        int n = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
        if (r.ec == std::errc() && r.ptr == text.data() + text.size()) {
            const YearMonth m{n / 100, n % 100};
            // Six digits out of range, such as 202513, are refused without being tried as a label.
            if (m.month >= 1 && m.month <= 12 && m.year >= 1868 && m.year <= 2087) return m;
            return std::nullopt;
        }
    }
    try {
        const auto typed = TypedEraDate(FromReiwa(Utf8ToCp932(text)), true);
        if (!typed || typed->empty()) return std::nullopt;
        return ParseMonthLabel(*typed);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The day from the clock, the time of day from the machine.
std::string WrittenText(const Clock& clock) {
    // The day follows the given clock, but the hour and minute follow the machine, giving text
    // such as 2025/04/30 14:05, the form of ExportRecord::written.
    const Date d = clock.Today();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d", d.year, d.month, d.day,
                  local.tm_hour, local.tm_min);
    return buf;
}

}  // namespace

int RunExportCommand(const std::vector<std::string>& args, const std::filesystem::path& start_dir,
                     const Clock& clock, std::ostream& out, std::ostream& err) {
    std::optional<JournalFormat> format;
    std::optional<YearMonth> from, to;
    std::string file, mapping_file;
    bool again = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help returns 0 at once; arguments after it are not checked.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return kExportWritten;
        }
        if (a == "--again") {
            again = true;
        } else if (a == "--format" || a == "--from" || a == "--to" || a == "--mapping") {
            if (i + 1 >= args.size()) {
                err << "「" << a << "」の値がありません。\n" << kUsage;
                return kExportBadUsage;
            }
            // The next argument is taken as the value whatever it is: in --from --to the value of
            // --from is --to, which fails as a month.
            const std::string& v = args[++i];
            bool ok = true;
            // A repeated option overwrites the earlier value; --mapping takes any text here, and
            // its file is checked after the loop.
            if (a == "--format") ok = (format = FormatOfName(v)).has_value();
            if (a == "--from") ok = (from = ParseMonthArg(v)).has_value();
            if (a == "--to") ok = (to = ParseMonthArg(v)).has_value();
            if (a == "--mapping") mapping_file = v;
            if (!ok) {
                err << "「" << a << " " << v << "」は使えません。\n" << kUsage;
                return kExportBadUsage;
            }
        } else if (!a.empty() && a[0] == '-') {
            err << "「" << a << "」は export では使えません。\n" << kUsage;
            return kExportBadUsage;
        } else if (file.empty()) {
            file = a;
        } else {
            err << "書き出すファイルは一つだけ指定してください。\n" << kUsage;
            return kExportBadUsage;
        }
    }
    if (!format || !from || !to || file.empty()) {
        err << "--format、--from、--to と書き出すファイルを指定してください。\n" << kUsage;
        return kExportBadUsage;
    }
    if (!mapping_file.empty() && !std::filesystem::is_regular_file(mapping_file)) {
        err << "勘定科目の設定ファイル「" << mapping_file << "」がありません。\n";
        return kExportBadUsage;
    }

    const std::filesystem::path dir = store::Database::DirectoryFor(start_dir);
    std::error_code ec;
    // A missing ledger table gives exit 1, not a usage error, before any settings are read or the
    // database is opened.
    if (!std::filesystem::is_regular_file(dir / ledger::ReceiveTable().name, ec)) {
        err << "「" << dir.string() << "」に台帳の表（" << ledger::ReceiveTable().name
            << "）がありません。仕訳は書き出していません。\n";
        return kExportNotWritten;
    }
    try {
        ReceiveIni ini;
        ini.Read(start_dir);
        InvoiceSettings invoice;
        invoice.Read(start_dir);
        ExportRequest request;
        request.format = *format;
        request.from = *from;
        request.to = *to;
        request.settle_day = ini.SettleDay;
        request.file = file;
        request.mapping.Read(mapping_file.empty() ? start_dir / AccountMapping::kFileName
                                                  : std::filesystem::path(mapping_file));
        request.rest_of_fees_is_advance = invoice.rest_of_fees_is_advance;
        store::Database db(dir);
        const ExportOutcome outcome =
            ExportJournal(db, request, WrittenText(clock), [&](const std::string& question) {
                if (!again) err << question << "\n（書き出すときは --again を付けてください）\n";
                return again;
            });
        // Skipped records are reported but do not change the exit code.
        for (const std::string& s : outcome.skipped)
            err << "売上日が日付でない記録は書き出していません: " << Cp932ToUtf8Lenient(s) << "\n";
        if (outcome.written) {
            // A record that could not be kept is reported, yet the exit code stays kExportWritten.
            if (!outcome.record_error.empty())
                err << "ファイルは書き出しましたが、書き出しの記録を残せませんでした（"
                    << outcome.record_error << "）。\n";
            out << outcome.count << " 件の仕訳（借方合計 " << outcome.debits << " 円）を「" << file
                << "」に書き出しました。\n";
            return kExportWritten;
        }
    } catch (const JournalError& e) {
        err << e.what() << "\n";
    } catch (const store::StoreError& e) {
        err << e.what() << "\n";
    } catch (const SettingsFileError& e) {
        err << e.what() << "\n";
    } catch (const DateError& e) {
        err << e.what() << "\n";
    }
    err << "仕訳は書き出していません。\n";
    return kExportNotWritten;
}

}  // namespace ravelto::journal
