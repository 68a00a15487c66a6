// The restore reader: header lines, rows split at commas and LFs (CR bytes
// dropped wherever they stand), values converted by the record store.

#include "core/exchange/ledger_restore.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "core/ledger/questions.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

namespace {

namespace rcv = ledger::rcv;

// Rows between two progress reports.
constexpr int kProgressEvery = 512;

// Line numbers are 1-based, counted by LineReader or by ReadRestoreFile.
std::string LineNo(int line) {
    return std::to_string(line) + "行目";
}

// Used both while the file is read and when a line is taken from it, with the same limit
// kMaxRestoreLineBytes.
RestoreError LongLine(int line) {
    return RestoreError(LineNo(line) + "：行が長すぎます（" + std::to_string(kMaxRestoreLineBytes) +
                        " バイトを超えています）。台帳のバックアップファイルではありません。"
                        "台帳は変わっていません。");
}

// Values of a line, counted without splitting it.
size_t ValueCount(std::string_view text) {
    // One more than the number of commas: "a,b," counts 3 and an empty line counts 1. Rows and
    // headers are measured this way before Split makes a view of each value.
    return 1 + static_cast<size_t>(std::count(text.begin(), text.end(), ','));
}

// One line of the file: its bytes without the CR bytes, and whether it ended
// with a LF (the last line of a file may not).
struct Line {
    // Points either into the file's bytes or into the reader's scratch buffer, so it holds only
    // until the next call to Next.
    std::string_view text;
    bool ended = false;
    int number = 0;
};

// Splits the bytes at LF without copying; the position only moves forward except through Restart.
class LineReader {
  public:
    explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    size_t Position() const { return pos_; }
    // Rewinds to the first line, with numbering restarted, so a first line that is no header is
    // read again as data and keeps its real line number.
    void Restart() {
        pos_ = 0;
        line_ = 0;
    }
    Line Next() {
        Line line;
        line.number = ++line_;
        const char* begin = bytes_.data() + pos_;
        const size_t left = bytes_.size() - pos_;
        // A line end is looked for no further than the longest line.
        const void* lf = std::memchr(begin, '\n', std::min(left, kMaxRestoreLineBytes + 1));
        if (lf == nullptr && left > kMaxRestoreLineBytes) throw LongLine(line.number);
        const size_t length =
            lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : left;
        line.ended = lf != nullptr;
        // The position moves past the LF; CR bytes are still counted in the position and are
        // removed only from the text.
        pos_ += length + (line.ended ? 1 : 0);
        std::string_view raw(begin, length);
        // Without a CR the text is a view into the file's bytes; otherwise every CR, wherever it
        // stands, is left out of a copy, so "a,b\r" becomes "a,b".
        if (raw.find('\r') == std::string_view::npos) {
            line.text = raw;
            return line;
        }
        scratch_.clear();
        for (char c : raw)
            if (c != '\r') scratch_ += c;
        line.text = scratch_;
        return line;
    }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
    int line_ = 0;
    std::string scratch_;
};

// Values are views into text: "a,,b" gives "a", "", "b", a trailing comma gives a trailing empty
// value, and an empty text gives one empty value.
void Split(std::string_view text, std::vector<std::string_view>& values) {
    values.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        values.push_back(
            text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return;
        start = comma + 1;
    }
}

std::string Show(std::string_view cp932) {
    return Cp932ToUtf8Lenient(cp932);
}

bool IsField(const store::TableDef& def, std::string_view name) {
    return std::any_of(def.fields.begin(), def.fields.end(),
                       [&](const store::FieldDef& f) { return f.name == name; });
}

// A header written by a spreadsheet in UTF-8 reads as no header at all; say
// what it is rather than ask for columns.
bool LooksLikeUtf8Header(const store::TableDef& def, std::string_view first_name) {
    // A UTF-8 byte order mark is skipped. A name made only of ASCII bytes reads the same in both
    // encodings, so it is never taken as UTF-8.
    if (first_name.substr(0, 3) == "\xEF\xBB\xBF") first_name.remove_prefix(3);
    if (std::all_of(first_name.begin(), first_name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    try {
        // The header counts as UTF-8 only when its first name, converted to CP932, is a field of
        // the table; a failed conversion means it is not.
        return IsField(def, Utf8ToCp932(first_name));
    } catch (const TextError&) {
        return false;
    }
}

// Run reads the ledger section and then, if the file goes on, the totals section. Rows that cannot
// be stored are listed in the result, and the whole restore is refused by throwing.
class Restorer {
  public:
    Restorer(std::string_view bytes, store::Table& ledger, store::Table& totals,
             const RestoreOptions& options)
        : bytes_(bytes), reader_(bytes), ledger_(ledger), totals_(totals), options_(options) {}

    RestoreResult Run() {
        // The ledger section.
        Line header = reader_.Next();
        std::vector<int> columns;
        if (!header.ended) Refuse(header, "見出しの行に改行がありません。");
        // A first name that is no field means the file has no header: the columns are asked for
        // and the first line is read again as a row.
        if (!IsField(ledger_.Def(), FirstName(header.text))) {
            if (LooksLikeUtf8Header(ledger_.Def(), FirstName(header.text)))
                Refuse(header,
                       "見出しが UTF-8 で書かれています。Shift-JIS "
                       "で保存したファイルを指定してください。");
            columns = Assigned(ledger_, false);
            reader_.Restart();
        } else {
            columns = Columns(ledger_, header);
        }
        // The tables are emptied only after the ledger header has been accepted; RestoreBackup
        // commits only after Run returns.
        if (!options_.append) {
            ledger_.DeleteAll();
            totals_.DeleteAll();
        }
        ReadLedgerRows(columns);

        // The totals section, when the file goes on.
        if (reader_.AtEnd()) return std::move(result_);
        header = reader_.Next();
        if (!header.ended) {
            // The remaining bytes were only CR bytes, so there is no totals section.
            if (header.text.empty()) return std::move(result_);
            Refuse(header, "集計の見出しの行に改行がありません。");
        }
        if (!IsField(totals_.Def(), FirstName(header.text))) {
            columns = Assigned(totals_, true);
            // The columns name the whole file again, from its first line.
            reader_.Restart();
        } else {
            columns = Columns(totals_, header);
        }
        ReadTotalsRows(columns);
        return std::move(result_);
    }

  private:
    // Every refusal names its line and says the ledger is unchanged.
    [[noreturn]] void Refuse(const Line& line, const std::string& what) const {
        throw RestoreError(LineNo(line.number) + "：" + what + "台帳は変わっていません。");
    }

    static std::string_view FirstName(std::string_view text) {
        return text.substr(0, text.find(','));
    }

    // Field indexes of a header line's names.
    std::vector<int> Columns(store::Table& table, const Line& line) const {
        // The count is checked before the line is split.
        const size_t count = ValueCount(line.text);
        if (count > kMaxRestoreColumns)
            Refuse(line, "見出しの項目が " + std::to_string(count) + " 個あります（" +
                             std::to_string(kMaxRestoreColumns) + " 個まで）。");
        std::vector<std::string_view> names;
        Split(line.text, names);
        std::vector<std::string> owned(names.begin(), names.end());
        return FieldsOf(table, owned, line.number);
    }

    std::vector<int> FieldsOf(store::Table& table, const std::vector<std::string>& names,
                              int line) const {
        static const std::string kind = sj("車種");
        static const std::string car = sj("車名");
        std::vector<int> columns;
        for (size_t i = 0; i < names.size(); ++i) {
            // The dialog offers 車種 for the vehicle's name.
            const std::string& name = names[i] == kind ? car : names[i];
            if (!IsField(table.Def(), name))
                throw RestoreError((line > 0 ? LineNo(line) + "：" : std::string()) + "見出しの " +
                                   std::to_string(i + 1) + " 列目「" + Show(names[i]) + "」は「" +
                                   Show(table.Def().name) +
                                   "」の項目ではありません。台帳は変わっていません。");
            columns.push_back(table.FieldIndex(name));
        }
        return columns;
    }

    // Without the dialog callback the missing header is refused; a nullopt answer cancels, and an
    // empty or oversized list is refused.
    std::vector<int> Assigned(store::Table& table, bool totals) const {
        if (!options_.ask_columns)
            throw RestoreError(std::string(totals ? "集計" : "台帳") +
                               "の部分に見出しの行がありません。列の項目を指定してください。"
                               "台帳は変わっていません。");
        const std::optional<std::vector<std::string>> names = options_.ask_columns(totals);
        if (!names) throw RestoreCancelled();
        if (names->empty())
            throw RestoreError("リストアする項目が選ばれていません。台帳は変わっていません。");
        if (names->size() > kMaxRestoreColumns)
            throw RestoreError("リストアする項目は " + std::to_string(kMaxRestoreColumns) +
                               " 個までです。台帳は変わっていません。");
        return FieldsOf(table, *names, 0);
    }

    void Drop(const Line& line, std::string reason) {
        result_.dropped.push_back({line.number, std::move(reason)});
    }

    void Progress() {
        // The callback gets the bytes read so far and the total every 512 rows, at row 512, 1024
        // and so on; a false answer cancels.
        if (++rows_seen_ % kProgressEvery != 0 || !options_.progress) return;
        if (!options_.progress(reader_.Position(), bytes_.size())) throw RestoreCancelled();
    }

    // Splits a row and fills values_ (one per field) from it; false, with
    // the row listed, when it cannot be stored. A row of more values than
    // columns is listed without being split.
    bool Fill(store::Table& table, const Line& line, const std::vector<int>& columns) {
        const size_t count = ValueCount(line.text);
        // Fewer values than columns is accepted, and the missing fields stay empty.
        if (count > columns.size()) {
            Drop(line, "値が " + std::to_string(count) + " 個あり、見出しの " +
                           std::to_string(columns.size()) + " 個より多い（値の中のカンマなど）");
            return false;
        }
        Split(line.text, split_);
        // Each value goes to its column's field index: with columns {4, 0}, the row "山田,R1.4.1"
        // puts 山田 into field 4 and R1.4.1 into field 0.
        values_.assign(table.Def().fields.size(), std::string_view());
        for (size_t i = 0; i < split_.size(); ++i)
            values_[static_cast<size_t>(columns[i])] = split_[i];
        // The first value that is not valid Shift-JIS drops the row.
        for (size_t i = 0; i < split_.size(); ++i) {
            if (!IsValidCp932(split_[i])) {
                Drop(line, "「" + Show(table.Def().fields[static_cast<size_t>(columns[i])].name) +
                               "」が Shift-JIS の文字として読めない");
                return false;
            }
        }
        return true;
    }

    // The loader decides whether the values can be stored; its reason is kept for the summary when
    // it refuses.
    void Store(store::RecordLoader& loader, const Line& line, int& stored) {
        std::string refused;
        if (loader.Add(values_, &refused)) {
            ++stored;
            return;
        }
        Drop(line, refused);
    }

    void ReadLedgerRows(const std::vector<int>& columns) {
        store::RecordLoader loader(ledger_);
        std::string key;
        while (!reader_.AtEnd()) {
            const Line line = reader_.Next();
            if (!line.ended) {
                // A last row without its line end may be cut short: never stored.
                if (!line.text.empty()) Drop(line, "行末に改行がない（途切れた行）");
                return;
            }
            // A line without a comma ends the section.
            if (line.text.find(',') == std::string_view::npos) return;
            Progress();
            if (!Fill(ledger_, line, columns)) continue;
            try {
                // 項番 is always recomputed from 売上日 under the settlement day, so any 項番 column in
                // the file is overwritten; a 売上日 that is no date drops the row.
                key = std::to_string(ledger::SalesDateKey(values_[rcv::kSalesDate],
                                                          options_.settle_day, *options_.clock));
            } catch (const DateError& error) {
                Drop(line, error.what());
                continue;
            }
            values_[rcv::kSalesDateKey] = key;
            Store(loader, line, result_.ledger_rows);
        }
    }

    // Empty lines are skipped anywhere in this section, and a last row without an LF is dropped
    // and ends the section.
    void ReadTotalsRows(const std::vector<int>& columns) {
        store::RecordLoader loader(totals_);
        while (!reader_.AtEnd()) {
            const Line line = reader_.Next();
            // An empty line holds no month: nothing to store, nothing lost.
            if (line.text.empty()) continue;
            if (!line.ended) {
                Drop(line, "行末に改行がない（途切れた行）");
                return;
            }
            Progress();
            if (!Fill(totals_, line, columns)) continue;
            Store(loader, line, result_.totals_rows);
        }
    }

    std::string_view bytes_;
    LineReader reader_;
    store::Table& ledger_;
    store::Table& totals_;
    const RestoreOptions& options_;
    RestoreResult result_;
    std::vector<std::string_view> split_;
    std::vector<std::string_view> values_;
    int rows_seen_ = 0;
};

}  // namespace

const std::vector<std::string>& RestoreColumnChoices() {
    // Converted to CP932 once, on first use; 車種 is offered here and FieldsOf maps it to 車名.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const char* n :
             {"売上日",     "入庫日",     "出庫日",   "ふりがな",  "氏名",     "タイトル",
              "登録番号",   "車種",       "郵便番号", "住所",      "電話番号", "先月立替残",
              "先月売掛残", "先月残合計", "諸費用",   "売上",      "請求合計", "お預り日",
              "お預り",     "入金日1",    "入金額1",  "入金日2",   "入金額2",  "調整額",
              "立替残金",   "売掛残金",   "残金合計", "書込モード"})
            v.push_back(sj(n));
        return v;
    }();
    return names;
}

std::string ReadRestoreFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RestoreError("リストアファイル「" + PathUtf8(file) + "」を開けません。");
    // Read piece by piece, each line measured as it comes: a file of one
    // endless line is refused without being held whole.
    std::string bytes;
    // The file is read in 1 MiB pieces.
    std::vector<char> piece(size_t{1} << 20);
    // The length of the current line is carried from piece to piece, so a line spanning two pieces
    // is measured whole and refused as soon as it passes the limit.
    size_t line_bytes = 0;
    int line = 1;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<size_t>(in.gcount());
        const char* at = piece.data();
        const char* const end = at + got;
        while (at < end) {
            const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
            line_bytes += static_cast<size_t>((lf != nullptr ? lf : end) - at);
            if (line_bytes > kMaxRestoreLineBytes) throw LongLine(line);
            if (lf == nullptr) break;
            line_bytes = 0;
            ++line;
            at = lf + 1;
        }
        // Each piece is kept whole after its lines have been measured.
        bytes.append(piece.data(), got);
    }
    // The end of the file also stops the loop, so only bad() is taken as a read error.
    if (in.bad()) throw RestoreError("リストアファイル「" + PathUtf8(file) + "」を読めません。");
    return bytes;
}

// Needs a clock and a non-empty file; both are checked before the transaction is opened.
RestoreResult RestoreBackup(std::string_view bytes, store::Database& db, store::Table& ledger,
                            store::Table& totals, const RestoreOptions& options) {
    if (options.clock == nullptr) throw std::logic_error("RestoreBackup: no clock");
    if (bytes.empty()) throw RestoreError("リストアファイルが空です。台帳は変わっていません。");
    store::Transaction tx(db);
    RestoreResult result = Restorer(bytes, ledger, totals, options).Run();
    // The import memo, when one is given, is emptied inside the same transaction.
    if (options.import_memo != nullptr) options.import_memo->DeleteAll();
    // A last report at 100 percent can still cancel, before the commit.
    if (options.progress && !options.progress(bytes.size(), bytes.size())) throw RestoreCancelled();
    tx.Commit();
    return result;
}

// The text is CP932 with lines separated by CR. With 12 dropped rows and max_listed 10, ten rows
// are listed, followed by "ほか 2 行".
std::string RestoreSummaryMessage(const RestoreResult& result, size_t max_listed) {
    std::string text =
        Utf8ToCp932Lossy("リストアしました（台帳 " + std::to_string(result.ledger_rows) +
                         " 件、月の集計 " + std::to_string(result.totals_rows) + " 件）。");
    if (result.dropped.empty()) return text;
    text += "\r" + Utf8ToCp932Lossy("次の " + std::to_string(result.dropped.size()) +
                                    " 行は登録できませんでした。");
    for (size_t i = 0; i < result.dropped.size() && i < max_listed; ++i) {
        const DroppedRow& row = result.dropped[i];
        text += "\r" + Utf8ToCp932Lossy(std::to_string(row.line) + "行目：" + row.reason);
    }
    if (result.dropped.size() > max_listed)
        text += "\r" + Utf8ToCp932Lossy("ほか " +
                                        std::to_string(result.dropped.size() - max_listed) + " 行");
    return text;
}

}  // namespace ravelto::exchange
