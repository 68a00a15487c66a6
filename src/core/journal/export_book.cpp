/*
 * Keeps one row per journal file written, in a table of a Database the ExportBook owns. Record
 * appends a row in a transaction, storing the days as era strings and the debit total as decimal
 * text. All reads every row back, and Overlapping filters those rows by format name and by days in
 * common with a period.
 */
#include "core/journal/export_book.h"

#include <charconv>

#include "core/store/export_table.h"
#include "core/store/record_store.h"
#include "core/store/table_scan.h"
#include "core/text/cp932.h"

namespace ravelto::journal {

namespace {

// Year, month and day of an era date string as FormatEraDate wrote it.
Date DateOfText(std::string_view text, const Clock& clock) {
    // All passes a clock fixed at 2000/1/1, so reading a stored date does not depend on the
    // machine's date.
    return CharToDate(text, clock);
}

std::string Slashed(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
    return buf;
}

}  // namespace

ExportBook::ExportBook(const std::filesystem::path& data_dir)
    : db_(std::make_unique<store::Database>(data_dir)) {
    // table_ points into db_, which lives as long as this object.
    table_ = &db_->Open(ledger::ExportTable());
}

ExportBook::~ExportBook() = default;

std::vector<ExportRecord> ExportBook::All() {
    using namespace ledger::exp;
    std::vector<ExportRecord> out;
    const FixedClock never({2000, 1, 1});
    // The column list fixes the indexes read below, from 0 for the format to 6 for the debit
    // total.
    store::ScanTable(*table_, {kFormat, kFirstDay, kLastDay, kFile, kWritten, kCount, kDebits},
                     [&](const store::ScanRow& r) {
                         ExportRecord e;
                         e.format = r.Text(0);
                         e.first = DateOfText(r.Text(1), never);
                         e.last = DateOfText(r.Text(2), never);
                         e.file = r.Text(3);
                         e.written = r.Text(4);
                         e.count = r.Int(5);
                         const std::string_view d = r.Text(6);
                         // from_chars leaves e.debits at 0 when the stored text is empty or not a
                         // number.
                         std::from_chars(d.data(), d.data() + d.size(), e.debits);
                         out.push_back(std::move(e));
                     });
    return out;
}

std::vector<ExportRecord> ExportBook::Overlapping(JournalFormat format,
                                                  const JournalPeriod& period) {
    std::vector<ExportRecord> out;
    for (ExportRecord& e : All())
        if (e.format == FormatName(format) && e.first <= period.last && period.first <= e.last)
            out.push_back(std::move(e));
    return out;
}

void ExportBook::Record(const ExportRecord& r) {
    using namespace ledger::exp;
    // A throw before Commit leaves no partial row.
    store::Transaction tx(*db_);
    table_->Append();
    table_->SetText(kFormat, r.format);
    table_->SetText(kFirstDay, DateToEraString(r.first));
    table_->SetText(kLastDay, DateToEraString(r.last));
    table_->SetText(kFile, r.file);
    table_->SetText(kWritten, r.written);
    table_->SetInt(kCount, r.count);
    table_->SetText(kDebits, std::to_string(r.debits));
    table_->Post();
    tx.Commit();
}

std::string OverlapQuestion(const std::vector<ExportRecord>& earlier) {
    std::string text = "この期間の仕訳は次のファイルに書き出し済みです。\n";
    for (const ExportRecord& e : earlier)
        text += "  " + Slashed(e.first) + "～" + Slashed(e.last) + "  " +
                Cp932ToUtf8Lenient(e.file) + "（" + e.written + "、" + std::to_string(e.count) +
                " 件）\n";
    text += "会計ソフトに両方を取り込むと仕訳が二重になります。書き出しますか？";
    return text;
}

std::string FileTextOf(const std::filesystem::path& file) {
    const std::string utf8 = file.string();
    try {
        return Utf8ToCp932(utf8);
    } catch (const TextError&) {
        std::string out;
        for (unsigned char c : utf8)
            if (c < 0x80)
                out += static_cast<char>(c);
            else if ((c & 0xC0) != 0x80)
                out += '?';
        return out;
    }
}

}  // namespace ravelto::journal
