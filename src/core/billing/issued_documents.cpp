/*
 * Numbers, archives and records issued documents. Number plans each document's number against the
 * table's file mark and treats an unchanged digest as a reprint. Issue writes new PDFs into a
 * pending folder and calls the output. It then appends the rows and the new mark in one
 * transaction, and only after the commit moves the files into the dated archive. Recover, run on
 * construction and before numbering, places or deletes pending files left behind. SearchIssued and
 * IssuedCsv read the table back for listing and export.
 */
#include "core/billing/issued_documents.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "core/billing/statement_layout.h"
#include "core/print/invoice_files.h"
#include "core/store/file_replace.h"
#include "core/store/filter_expression.h"
#include "core/store/issued_tables.h"
#include "core/store/record_query.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::billing {

namespace fs = std::filesystem;
namespace iss = ledger::iss;

// Converted to CP932 once; the reference stays valid for the whole run.
const std::string& KindStatement() {
    static const std::string s = sj("請求明細書");
    return s;
}

const std::string& KindTotalInvoice() {
    static const std::string s = sj("合計請求書");
    return s;
}

// Zero-padded to six digits, so 42 gives "000042"; longer numbers are written in full.
std::string DocumentNumberText(int32_t number) {
    char out[16];
    std::snprintf(out, sizeof out, "%06d", static_cast<int>(number));
    return out;
}

// A 64-bit FNV-1a hash of the bytes, written as 16 lowercase hex digits.
std::string DocumentDigest(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Year Y, month M and day D give the number YYYYMMDD, so these numbers sort as the dates do.
int32_t DateNumber(const Date& d) {
    return d.year * 10000 + d.month * 100 + d.day;
}

// The reverse of DateNumber: the digits are split back as YYYY, MM and DD.
Date DateOfNumber(int32_t n) {
    return Date{n / 10000, n / 100 % 100, n % 100};
}

namespace {

std::string Digits(int value, int width) {
    std::string s = std::to_string(value);
    // Pads on the left only: Digits(7, 2) gives "07", and a longer value is left as it is.
    return std::string(s.size() < static_cast<size_t>(width) ? width - s.size() : 0, '0') + s;
}

// A customer's name as a part of a file name: what a file name cannot hold
// becomes "_", double-byte characters stay whole, at most 60 bytes.
std::string SafeNamePart(const std::string& name) {
    std::string out = print::FileNamePart(name, 60);
    // An empty part still leaves a field between the underscores of the archive name.
    return out.empty() ? "_" : out;
}

// Each PDF is flushed before the transaction that records it, so a committed row never refers to
// data held only in memory.
void FlushFile(const fs::path& file) {
    if (!store::FlushFileToDisk(file))
        throw IssueError("控えのファイル「" + PathUtf8(file) +
                         "」をディスクへ書き出せませんでした。");
}

// Puts `from` at `to` unless `to` exists: never over another file.
bool MoveNoReplace(const fs::path& from, const fs::path& to) {
    return store::MoveWithoutReplacing(from, to);
}

// A range from the value to itself matches exactly, even when the value ends in *.
std::string ExactText(const char* field, const std::string& value) {
    const std::string f = sj(field);
    return "(" + f + " >= " + store::QuoteValue(value) + ") and (" + f +
           " <= " + store::QuoteValue(value) + ")";
}

}  // namespace

std::string ArchiveFileName(const Date& d, const std::string& customer, int64_t amount,
                            int32_t number) {
    // Customer "abc", amount 5400 and number 12 give the date's eight digits, then
    // "_abc_5400_000012.pdf". The amount is signed decimal with no commas.
    return Digits(d.year, 4) + Digits(d.month, 2) + Digits(d.day, 2) + "_" +
           SafeNamePart(customer) + "_" + std::to_string(amount) + "_" +
           DocumentNumberText(number) + ".pdf";
}

std::string ArchiveRelativePath(const Date& d, const std::string& customer, int64_t amount,
                                int32_t number) {
    // Files go in year and month folders under the archive root.
    return Digits(d.year, 4) + "/" + Digits(d.month, 2) + "/" +
           ArchiveFileName(d, customer, amount, number);
}

fs::path Utf8Path(const std::string& utf8) {
    return PathFromUtf8(utf8);
}

fs::path ArchivePath(const fs::path& root, const std::string& relative_cp932) {
    // Relative paths are stored as CP932 text, so they pass through UTF-8 on their way to a path.
    return root / Utf8Path(Cp932ToUtf8Lenient(relative_cp932));
}

IssuedDocument IssuedOf(const store::Record& r) {
    IssuedDocument d;
    d.number = r.Int(iss::kNumber);
    d.kind = r.Text(iss::kKind);
    // Issue dates are stored as YYYYMMDD numbers.
    d.issue_date = DateOfNumber(r.Int(iss::kIssueDate));
    d.period = r.Text(iss::kPeriod);
    d.period_first = r.Int(iss::kPeriodFirst);
    d.period_last = r.Int(iss::kPeriodLast);
    d.customer = r.Text(iss::kCustomer);
    d.billed = r.Int(iss::kBilled);
    d.taxable = r.Int(iss::kTaxable);
    d.tax = r.Int(iss::kTax);
    d.advance = r.Int(iss::kAdvance);
    d.file = r.Text(iss::kFile);
    d.corrects = r.Int(iss::kCorrects);
    d.digest = r.Text(iss::kDigest);
    return d;
}

IssuedDocuments::IssuedDocuments(store::Database& db, fs::path archive_root)
    : db_(db), table_(db.Open(ledger::IssuedTable())), root_(std::move(archive_root)) {
    // Leftover pending files are settled before this object numbers anything.
    Recover();
}

IssuedDocuments::~IssuedDocuments() {
    // Attached only while a command uses it: the connection holds ten files.
    try {
        // Close errors are swallowed because a destructor must not throw.
        db_.Close(table_);
    } catch (...) {
    }
}

fs::path IssuedDocuments::PendingDir() const {
    // Pending PDFs are named by their number inside this folder, and Recover relies on that
    // naming.
    return root_ / ".issuing";
}

void IssuedDocuments::Recover() {
    std::error_code ec;
    const fs::path pending = PendingDir();
    if (!fs::is_directory(pending, ec)) return;
    for (const fs::directory_entry& e : fs::directory_iterator(pending, ec)) {
        const std::string stem = PathUtf8(e.path().stem());
        int32_t number = 0;
        try {
            // A file whose name does not start with a number is skipped and left in place.
            number = static_cast<int32_t>(std::stol(stem));
        } catch (...) {
            continue;
        }
        // Committed: the row stands and its file goes into place. Not
        // committed: nothing was issued and the copy goes.
        if (auto row = Find(number)) {
            const fs::path final = ArchivePath(root_, row->file);
            fs::create_directories(final.parent_path(), ec);
            // When a file already stands at the final path, the pending copy is left where it is.
            if (!fs::exists(final, ec)) MoveNoReplace(e.path(), final);
        } else {
            fs::remove(e.path(), ec);
        }
    }
}

void IssuedDocuments::CheckWritable(const fs::path& dir) const {
    std::error_code ec;
    // Creates the folder, then writes and removes a probe file. A failure throws before any number
    // is taken.
    fs::create_directories(dir, ec);
    const fs::path probe = dir / ".write-test";
    bool ok = !ec && fs::is_directory(dir, ec);
    if (ok) {
        std::FILE* f = store::OpenFile(probe, "wb");
        ok = f != nullptr && std::fputs("x", f) >= 0;
        if (f) ok = std::fclose(f) == 0 && ok;
        fs::remove(probe, ec);
    }
    if (!ok)
        throw IssueError("控えの保存先「" + PathUtf8(dir) +
                         "」に書き込めません。インボイス設定の保存先フォルダを確かめてください。"
                         "請求書は発行していません（番号も使っていません）。");
}

namespace {

// A document of a part keeps its part before its digest: "part\tdigest".
std::string StoredDigest(const DocumentToIssue& d) {
    return d.part.empty() ? d.digest : d.part + '\t' + d.digest;
}

std::string PartOf(const std::string& stored) {
    const size_t tab = stored.rfind('\t');
    // A stored digest without a tab has an empty part, so it matches only documents with no part.
    return tab == std::string::npos ? std::string() : stored.substr(0, tab);
}

}  // namespace

std::optional<IssuedDocument> IssuedDocuments::Latest(const std::string& kind,
                                                      const std::string& customer,
                                                      const std::string& period,
                                                      const std::string& part) {
    std::optional<IssuedDocument> last;
    // Narrows the rows by exact customer, then by kind, period and part. The highest number wins,
    // which is the latest issue or correction.
    for (const store::Record& r : store::RecordQuery::Read(table_, ExactText("取引先", customer))) {
        if (r.Text(iss::kKind) != kind || r.Text(iss::kPeriod) != period ||
            PartOf(r.Text(iss::kDigest)) != part)
            continue;
        if (!last || r.Int(iss::kNumber) > last->number) last = IssuedOf(r);
    }
    return last;
}

std::optional<IssuedDocument> IssuedDocuments::Find(int32_t number) {
    const std::vector<store::Record> rows =
        store::RecordQuery::Read(table_, sj("(番号 = ") + std::to_string(number) + ")");
    if (rows.empty()) return std::nullopt;
    // When several rows share the number, the first one read is returned.
    return IssuedOf(rows.front());
}

std::optional<IssuedDocument> IssuedDocuments::Reprint(const DocumentToIssue& d) {
    std::optional<IssuedDocument> last = Latest(d.kind, d.customer, d.period, d.part);
    // An unchanged digest returns the earlier document for reprinting; a different digest means a
    // new issue would follow.
    if (last && last->digest == StoredDigest(d)) return last;
    return std::nullopt;
}

IssuePlan IssuedDocuments::Number(const std::vector<DocumentToIssue>& documents,
                                  const Clock& clock) {
    IssuePlan plan;
    std::vector<std::optional<IssuedDocument>> latest;
    bool any_new = false;
    for (const DocumentToIssue& d : documents) {
        latest.push_back(Latest(d.kind, d.customer, d.period, d.part));
        // A document is new when it has no earlier issue or its digest changed.
        any_new = any_new || !latest.back() || latest.back()->digest != StoredDigest(d);
    }
    if (any_new) {
        // The archive can take the files, before anything is numbered.
        CheckWritable(PendingDir());
        Recover();
    }
    plan.mark = table_.FileMark();
    // Numbers continue from the mark: a mark of 41 gives 42 and 43 for two new documents. If a
    // file for 42 already exists, they get 43 and 44.
    int64_t next = int64_t{plan.mark} + 1;
    std::error_code ec;
    for (size_t i = 0; i < documents.size(); ++i) {
        const DocumentToIssue& d = documents[i];
        const std::optional<IssuedDocument>& last = latest[i];
        IssueNumber n;
        // A reprint keeps the earlier number, date, correction link and file, and uses up no
        // number.
        if (last && last->digest == StoredDigest(d)) {
            n.reprint = true;
            n.number = last->number;
            n.issue_date = last->issue_date;
            n.corrects = last->corrects;
            n.file = last->file;
            plan.numbers.push_back(n);
            continue;
        }
        n.issue_date = clock.Today();
        // A changed document becomes a correction that points at the number it replaces.
        n.corrects = last ? last->number : 0;
        fs::path final;
        for (;; ++next) {
            // The 64-bit counter is checked before it is narrowed to int32.
            if (next > INT32_MAX) throw IssueError("請求書番号が上限に達しました。");
            n.file =
                ArchiveRelativePath(n.issue_date, d.customer, d.billed, static_cast<int32_t>(next));
            final = ArchivePath(root_, n.file);
            // A file of that name from elsewhere is never overwritten: the
            // number is passed over.
            if (!fs::exists(final, ec)) break;
        }
        // Each dated folder is checked before its number is handed out.
        CheckWritable(final.parent_path());
        n.number = static_cast<int32_t>(next++);
        plan.numbers.push_back(n);
    }
    return plan;
}

std::vector<IssueResult> IssuedDocuments::Issue(
    const std::vector<DocumentToIssue>& documents, const IssuePlan& plan,
    const std::function<void(size_t, const fs::path&)>& pdf, const std::function<bool()>& output) {
    auto hook = [this](const char* step) {
        if (step_hook) step_hook(step);
    };
    // The plan must come from Number for these same documents, in the same order.
    if (plan.numbers.size() != documents.size())
        throw std::logic_error("IssuedDocuments::Issue: a plan of other documents");
    std::vector<IssueResult> results(documents.size());
    std::vector<size_t> fresh;
    for (size_t i = 0; i < documents.size(); ++i) {
        const IssueNumber& n = plan.numbers[i];
        results[i] = {n.reprint ? IssueOutcome::Reprinted : IssueOutcome::Issued, n.number,
                      ArchivePath(root_, n.file)};
        if (!n.reprint) fresh.push_back(i);
    }
    auto failed = [&results] {
        for (IssueResult& r : results)
            r = {IssueOutcome::Failed, 0, {}};
        return results;
    };
    // With reprints only, nothing is written: success depends on the output alone.
    if (fresh.empty()) return output() ? results : failed();

    // The mark moved since Number, so another issue may already hold these numbers.
    if (table_.FileMark() != plan.mark)
        throw IssueError(
            "請求書を数えている間に、別の画面で請求書が発行されました。もう一度印刷してください。"
            "この請求書は発行していません（番号も使っていません）。");
    const fs::path pending = PendingDir();
    std::vector<fs::path> temps;
    std::error_code ec;
    auto drop = [&] {
        for (const fs::path& t : temps)
            fs::remove(t, ec);
    };
    try {
        for (size_t i : fresh) {
            temps.push_back(pending / (std::to_string(plan.numbers[i].number) + ".pdf"));
            // Removing any stale file first means `pdf` writes a fresh one.
            fs::remove(temps.back(), ec);
            pdf(i, temps.back());
            FlushFile(temps.back());
            hook("pdf");
        }
        // If the output fails, the PDFs are deleted and no row is written, so no number is used.
        if (!output()) {
            drop();
            return failed();
        }
        hook("output");
        store::Transaction transaction(db_);
        int32_t last = plan.mark;
        for (size_t i : fresh) {
            const DocumentToIssue& d = documents[i];
            const IssueNumber& n = plan.numbers[i];
            table_.Append();
            table_.SetInt(iss::kNumber, n.number);
            table_.SetText(iss::kKind, d.kind);
            table_.SetInt(iss::kIssueDate, DateNumber(n.issue_date));
            table_.SetText(iss::kPeriod, d.period);
            table_.SetInt(iss::kPeriodFirst, d.period_first);
            table_.SetInt(iss::kPeriodLast, d.period_last);
            table_.SetText(iss::kCustomer, d.customer);
            table_.SetInt(iss::kBilled, d.billed);
            table_.SetInt(iss::kTaxable, d.taxable);
            table_.SetInt(iss::kTax, d.tax);
            table_.SetInt(iss::kAdvance, d.advance);
            table_.SetText(iss::kFile, n.file);
            table_.SetInt(iss::kCorrects, n.corrects);
            table_.SetText(iss::kDigest, StoredDigest(d));
            table_.Post();
            last = std::max(last, n.number);
        }
        // The mark advances to the highest number written, and Number continues from there.
        table_.SetFileMark(last);
        hook("row");
        transaction.Commit();
    } catch (...) {
        drop();
        throw;
    }
    hook("commit");
    std::string misplaced;
    // After the commit the numbers are used. A file that cannot be moved stays pending, and
    // Recover places it later.
    for (size_t k = 0; k < fresh.size(); ++k) {
        const fs::path& final = results[fresh[k]].file;
        fs::create_directories(final.parent_path(), ec);
        if (!MoveNoReplace(temps[k], final))
            misplaced += (misplaced.empty() ? "" : "、") +
                         DocumentNumberText(results[fresh[k]].number) + "（" + PathUtf8(final) +
                         "）";
    }
    if (!misplaced.empty())
        throw IssueError("請求書 " + misplaced +
                         " は発行しましたが、控えのファイルを置けませんでした。次に請求書を発行する"
                         "ときに置き直します。");
    return results;
}

IssueResult IssuedDocuments::IssueStatement(Statement& s, const Clock& clock, const PdfWriter& pdf,
                                            const DocumentOutput& output) {
    DocumentToIssue d;
    d.kind = KindStatement();
    d.customer = s.customer;
    d.period = s.period_label;
    d.period_first = DateNumber(CharToDate(s.period_first, clock));
    d.period_last = DateNumber(CharToDate(s.period_last, clock));
    d.billed = s.billed;
    d.taxable = s.tax.taxable;
    d.tax = s.tax.tax;
    d.advance = s.tax.advance;
    d.digest = StatementDigest(s);
    // The number and date are set on the statement before layout, so the printed pages carry them.
    const IssuePlan plan = Number({d}, clock);
    const IssueNumber& n = plan.numbers.front();
    s.number = DocumentNumberText(n.number);
    s.issue_date = n.issue_date;
    s.correction = n.corrects != 0;
    s.corrects = n.corrects != 0 ? DocumentNumberText(n.corrects) : std::string();
    const DocumentPages pages = LayOutStatement(s);
    std::vector<IssueResult> results;
    try {
        results = Issue(
            {d}, plan, [&](size_t, const fs::path& file) { pdf(pages, file); },
            [&] { return output(pages); });
    } catch (...) {
        // A new statement that was not issued loses its number, so it is not shown as numbered.
        if (!n.reprint) s.number.clear();
        throw;
    }
    if (results.front().outcome == IssueOutcome::Failed && !n.reprint) s.number.clear();
    return results.front();
}

std::vector<IssuedDocument> SearchIssued(store::Table& issued, const IssuedQuery& q) {
    std::vector<std::string> terms;
    if (q.from) terms.push_back(sj("(発行日 >= ") + std::to_string(DateNumber(*q.from)) + ")");
    if (q.to) terms.push_back(sj("(発行日 <= ") + std::to_string(DateNumber(*q.to)) + ")");
    auto bound = [](int64_t v) {
        // Amount bounds are clamped to int32 so the filter compares in range.
        return std::to_string(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    if (q.min) terms.push_back(sj("(請求額 >= ") + bound(*q.min) + ")");
    if (q.max) terms.push_back(sj("(請求額 <= ") + bound(*q.max) + ")");
    std::string filter;
    for (const std::string& t : terms)
        filter += (filter.empty() ? "" : " and ") + t;
    std::vector<IssuedDocument> out;
    for (const store::Record& r : store::RecordQuery::Read(issued, filter)) {
        if (!q.customer.empty()) {
            // Contained, starting where a character starts.
            const std::string& name = r.Text(iss::kCustomer);
            bool found = false;
            // Steps over double-byte characters whole, so a match never starts on a trailing byte.
            for (size_t i = 0; i + q.customer.size() <= name.size() && !found;) {
                if (name.compare(i, q.customer.size(), q.customer) == 0) found = true;
                i += IsLeadByte(static_cast<unsigned char>(name[i])) ? 2 : 1;
            }
            if (!found) continue;
        }
        out.push_back(IssuedOf(r));
    }
    // Results come back in number order, whatever order the query returns them in.
    std::sort(out.begin(), out.end(),
              [](const IssuedDocument& a, const IssuedDocument& b) { return a.number < b.number; });
    return out;
}

namespace {

std::string CsvField(const std::string& v) {
    // Quoted only when the text holds a comma, a quote, CR or LF. Inner quotes are doubled: a"b
    // becomes "a""b".
    if (v.find_first_of(",\"\r\n") == std::string::npos) return v;
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string DateText(const Date& d) {
    return Digits(d.year, 4) + "/" + Digits(d.month, 2) + "/" + Digits(d.day, 2);
}

}  // namespace

std::string IssuedCsv(const std::vector<IssuedDocument>& docs) {
    // Every line ends in CRLF.
    std::string out =
        sj("番号,種別,発行日,請求期間,取引先,請求額,10%対象,消費税,立替金,訂正元,ファイル") +
        "\r\n";
    for (const IssuedDocument& d : docs) {
        const std::vector<std::string> fields = {
            DocumentNumberText(d.number),
            d.kind,
            DateText(d.issue_date),
            DateText(DateOfNumber(d.period_first)) + "-" + DateText(DateOfNumber(d.period_last)),
            d.customer,
            std::to_string(d.billed),
            std::to_string(d.taxable),
            std::to_string(d.tax),
            std::to_string(d.advance),
            d.corrects ? DocumentNumberText(d.corrects) : std::string(),
            d.file};
        for (size_t i = 0; i < fields.size(); ++i)
            out += (i ? "," : "") + CsvField(fields[i]);
        out += "\r\n";
    }
    return out;
}

}  // namespace ravelto::billing
