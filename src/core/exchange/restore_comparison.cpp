// The restore's question: the ledger and the file compared.

#include "core/exchange/restore_comparison.h"

#include <chrono>
#include <ctime>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/to_half_width.h"

namespace ravelto::exchange {

namespace {

// One line of the ledger section, split at commas (CR dropped).
std::vector<std::string_view> SplitRow(std::string_view line) {
    // Only one trailing CR is dropped, so CRLF and LF files split alike. An empty line still
    // yields one empty cell, never none, so cells.front() is always valid.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
        // Each comma closes a cell, and the rest after the last comma is the final cell. So "a,,b"
        // gives three cells with an empty middle one, and a trailing comma gives a trailing empty
        // cell.
        const size_t comma = line.find(',', start);
        cells.push_back(
            line.substr(start, comma == std::string_view::npos ? line.npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return cells;
}

// Appends a CP932 unit to the number, e.g. Count(3, "件") gives "3件".
std::string Count(int n, const char* unit) {
    return std::to_string(n) + sj(unit);
}

}  // namespace

// The bytes are walked line by line. The first line decides whether there is a header, each later
// line with at least one comma counts as a record, and the months come from the 売上日 cells.
BackupFigures FiguresOfBackup(std::string_view bytes) {
    BackupFigures out;
    size_t at = 0;
    // Returns false at the end and also for a final line with no LF. Such a line is set into
    // `line` but never counted.
    auto next_line = [&](std::string_view& line) {
        if (at >= bytes.size()) return false;
        const size_t lf = bytes.find('\n', at);
        line = bytes.substr(at, lf == bytes.npos ? bytes.npos : lf - at);
        at = lf == bytes.npos ? bytes.size() : lf + 1;
        // A last line without its line end is not stored by the restore.
        return lf != bytes.npos;
    };
    std::string_view line;
    int date_column = -1;
    bool first = true;
    std::set<std::string> months;
    while (next_line(line)) {
        const std::vector<std::string_view> cells = SplitRow(line);
        // The first line is a header only when its first cell is a field name of the receive
        // table. The index of its 売上日 cell is then kept and the line skipped. Otherwise the first
        // line is counted as a record below.
        if (first) {
            first = false;
            const auto& fields = ledger::ReceiveTable().fields;
            bool is_field = false;
            for (const auto& f : fields)
                is_field = is_field || f.name == cells.front();
            if (is_field) {
                for (size_t i = 0; i < cells.size(); ++i)
                    if (cells[i] == sj("売上日")) date_column = static_cast<int>(i);
                continue;
            }
            // Without a header date_column stays -1, so no month is collected.
            out.headed = false;
        }
        // A line without a comma ends the ledger section.
        if (cells.size() < 2) break;
        ++out.figures.records;
        // A month is the first 16 bytes of the date cell, as FiguresOfFile takes them in SQL; e.g.
        // 平成１４年０９月 is 8 double-byte CP932 characters. A row too short to reach the date column
        // still counts as a record. The set removes duplicates and keeps byte order, so begin and
        // rbegin are the first and last month.
        if (date_column >= 0 && date_column < static_cast<int>(cells.size()) &&
            !cells[static_cast<size_t>(date_column)].empty())
            months.insert(std::string(cells[static_cast<size_t>(date_column)].substr(0, 16)));
    }
    // A headed file whose rows have no dates keeps months at 0 and empty labels.
    if (out.headed && !months.empty()) {
        out.figures.months = static_cast<int>(months.size());
        out.figures.first_month = *months.begin();
        out.figures.last_month = *months.rbegin();
    }
    return out;
}

// The file_clock time goes to system_clock and then to local time. Any filesystem error, a missing
// file included, gives an empty string.
std::string FileDateText(const std::filesystem::path& file) {
    std::error_code ec;
    const auto when = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(when)));
    std::tm tm{};
#ifdef _WIN32
    // The two platform calls take the same arguments in opposite order.
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    char text[32];
    // The formatted text is 16 characters, well within the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &tm);
    return text;
}

// The label is cut to the same 16 bytes used for months, then full-width digits become half-width,
// e.g. 平成１４年０９月 becomes 平成14年09月.
std::string MonthText(std::string_view label) {
    return ToHalfWidth(label.substr(0, 16));
}

// Empty for no months. One month, or equal labels after conversion, gives the single label.
std::string MonthRangeText(const LedgerFigures& figures) {
    if (figures.months == 0) return {};
    const std::string first = MonthText(figures.first_month);
    std::string last = MonthText(figures.last_month);
    if (figures.months == 1 || first == last) return first;
    // The same era and year: only the month the second time.
    const size_t year_end = first.find(sj("年"));
    if (year_end != std::string::npos && last.compare(0, year_end + 2, first, 0, year_end + 2) == 0)
        last = last.substr(year_end + 2);
    return first + sj("～") + last;
}

// The table has four rows: records, months, newest month and date, with the ledger and the file
// side by side. The text lines below depend on whether the restore appends or replaces.
TableQuestionRequest RestoreQuestion(const RestoreSides& sides, bool ask) {
    TableQuestionRequest q;
    q.caption = sj("ﾘｽﾄｱの確認");
    q.columns = {"", sj("現在の台帳"), sj("リストアするファイル")};
    const LedgerFigures& now = sides.ledger;
    const LedgerFigures& file = sides.file.figures;
    const std::string unknown = sj("（見出しがないため不明）");
    // A headless file shows the unknown text. A known side with no months shows なし; otherwise the
    // range with the month count, e.g. 平成14年09月～12月（4か月）.
    auto months = [&](const LedgerFigures& f, bool known) {
        if (!known) return unknown;
        if (f.months == 0) return sj("なし");
        return MonthRangeText(f) + sj("（") + Count(f.months, "か月") + sj("）");
    };
    q.rows.push_back({sj("件数"), Count(now.records, "件"), Count(file.records, "件")});
    q.rows.push_back({sj("月"), months(now, true), months(file, sides.file.headed)});
    // For the file, a missing header is tested before the month count, so a headless file never
    // shows なし.
    q.rows.push_back({sj("最新の月"), now.months ? MonthText(now.last_month) : sj("なし"),
                      !sides.file.headed ? unknown
                      : file.months      ? MonthText(file.last_month)
                                         : sj("なし")});
    q.rows.push_back({sj("日付"), sides.ledger_date, sides.file_date});

    std::vector<std::string> lines;
    // An appending restore only says what is added and that nothing is lost; none of the replacing
    // warnings apply.
    if (sides.append) {
        std::string added = sj("ファイルの") + Count(file.records, "件");
        if (sides.file.headed && file.months > 0)
            added += sj("（") + MonthRangeText(file) + sj("）");
        lines.push_back(sj("分割ファイルのため、現在の台帳（") + Count(now.records, "件") +
                        sj("）に") + added + sj("とその月の集計が追加されます。"));
        lines.push_back(sj("台帳の記録は消えません。"));
    } else {
        // A file name containing ～ marks a period backup. So does a headed file with fewer months
        // lying inside the ledger's first and last month, compared as byte strings of the labels.
        const bool period_name = sides.file_name.find(sj("～")) != std::string::npos;
        const bool narrower = sides.file.headed && file.months > 0 && now.months > 0 &&
                              file.months < now.months && file.first_month >= now.first_month &&
                              file.last_month <= now.last_month;
        if (period_name || narrower)
            lines.push_back(sj("このファイルは期間を限ったバックアップです") +
                            (sides.file.headed && file.months > 0
                                 ? sj("（") + MonthRangeText(file) + sj("）")
                                 : std::string()) +
                            sj("。"));
        // The warnings are independent, so several can appear together.
        if (file.records < now.records)
            lines.push_back(sj("ファイルの件数（") + Count(file.records, "件") +
                            sj("）は現在の台帳（") + Count(now.records, "件") +
                            sj("）より少なくなっています。"));
        // Months are compared only for a headed file, since a headless one reports 0 months.
        if (sides.file.headed && file.months < now.months)
            lines.push_back(sj("ファイルの月数（") + Count(file.months, "か月") +
                            sj("）は現在の台帳（") + Count(now.months, "か月") +
                            sj("）より少なくなっています。"));
        // The replacement warning is only shown when the ledger holds records.
        if (now.records > 0)
            lines.push_back(sj("現在の台帳（") + Count(now.records, "件") +
                            (now.months > 0 ? sj("、") + MonthRangeText(now) : std::string()) +
                            sj("）はすべて置き換えられます。"));
    }
    if (ask) lines.push_back(sj("リストアしてよろしいですか？"));
    // Lines are joined by a bare CR with none after the last; TerminalText turns these into line
    // feeds for a terminal.
    for (size_t i = 0; i < lines.size(); ++i)
        q.text += (i ? "\r" : "") + lines[i];
    return q;
}

// The ledger side is read from the receive table's file in db_dir. The file side is counted from
// `bytes`, so the path supplies only the date and the name.
RestoreSides CompareForRestore(const std::filesystem::path& db_dir,
                               const std::filesystem::path& file, std::string_view bytes,
                               bool append) {
    RestoreSides sides;
    const std::filesystem::path ledger_file = db_dir / ledger::ReceiveTable().name;
    sides.ledger = FiguresOfFile(ledger_file);
    sides.ledger_date = FileDateText(ledger_file);
    sides.file = FiguresOfBackup(bytes);
    sides.file_date = FileDateText(file);
    const std::u8string name = file.stem().u8string();
    try {
        // If the UTF-8 to CP932 conversion throws, the name stays empty, and only the month test
        // can then mark a period backup.
        sides.file_name = Utf8ToCp932(std::string(name.begin(), name.end()));
    } catch (...) {
        sides.file_name.clear();
    }
    sides.append = append;
    return sides;
}

}  // namespace ravelto::exchange
