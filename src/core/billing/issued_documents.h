#pragma once

// Issuing a document: its number from the counter that never repeats, its row
// in the issued-documents table and its PDF in the archive, all or nothing.
// Printing the same document again shows its number and issues nothing; a
// document whose amounts changed gets a new number marked 訂正 that names the
// number it corrects. The archive is ARCHIVE/YYYY/MM/ beside the database
// directory (or the folder of the settings), one file per document named
// YYYYMMDD_取引先_金額_番号.pdf, never overwritten; the program removes none.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/billing/document_pages.h"
#include "core/billing/statement.h"
#include "core/text/eradate.h"

namespace ravelto::store {
class Database;
class Table;
class Record;
}  // namespace ravelto::store

namespace ravelto::billing {

// A document not issued, and why (Japanese UTF-8). Nothing was numbered.
class IssueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The kinds of documents issued (CP932).
const std::string& KindStatement();     // 請求明細書
const std::string& KindTotalInvoice();  // 合計請求書

// A row of the issued-documents table.
struct IssuedDocument {
    int32_t number = 0;
    std::string kind;
    Date issue_date;
    std::string period;                         // month label
    int32_t period_first = 0, period_last = 0;  // yyyymmdd
    std::string customer;
    int32_t billed = 0, taxable = 0, tax = 0, advance = 0;
    std::string file;  // under the archive folder, "/" between its parts (CP932)
    int32_t corrects = 0;
    std::string digest;
};

// The number as documents print it: six digits at least.
std::string DocumentNumberText(int32_t number);

// A short text standing for `text` (16 hex digits): what a document showed,
// to tell a reprint from a changed document.
std::string DocumentDigest(const std::string& text);

// YYYYMMDD_取引先_金額_番号.pdf (CP932): characters a file name cannot hold
// become "_", double-byte characters are kept whole, the name is cut to a
// length every file system takes.
std::string ArchiveFileName(const Date& issue_date, const std::string& customer, int64_t amount,
                            int32_t number);
// YYYY/MM/ and the name above (CP932).
std::string ArchiveRelativePath(const Date& issue_date, const std::string& customer, int64_t amount,
                                int32_t number);
// That path under `root` in the file system's own encoding.
std::filesystem::path ArchivePath(const std::filesystem::path& root,
                                  const std::string& relative_cp932);

// A path from UTF-8 text, on every system.
std::filesystem::path Utf8Path(const std::string& utf8);

// Writes the pages as a PDF file at `file`; throws (any std::exception, its
// what() Japanese UTF-8) when it could not.
using PdfWriter = std::function<void(const DocumentPages&, const std::filesystem::path& file)>;
// Sends the pages where the user asked (a printer, a PDF file); false when
// that failed, after saying so; throws for an error to be said by the caller.
using DocumentOutput = std::function<bool(const DocumentPages&)>;

enum class IssueOutcome {
    Issued,     // a new number, a row and an archived file
    Reprinted,  // the same document again: its number, nothing new
    Failed,     // the output failed: nothing numbered
};

struct IssueResult {
    IssueOutcome outcome = IssueOutcome::Failed;
    int32_t number = 0;
    std::filesystem::path file;  // the archived PDF
};

// A document about to be issued: what it is, to find it again (kind,
// customer, period and which of the customer's documents of the period), and
// what its row keeps.
struct DocumentToIssue {
    std::string kind;
    std::string customer;
    std::string period;                         // month label
    int32_t period_first = 0, period_last = 0;  // yyyymmdd
    // Which of the customer's documents of the period when it has more than
    // one of a kind (a job billed on its own); empty: the usual one.
    std::string part;
    int64_t billed = 0, taxable = 0, tax = 0, advance = 0;
    std::string digest;  // what it shows, in short: the same digest is the same document
};

// The number a document prints, known before it is laid out.
struct IssueNumber {
    bool reprint = false;  // issued before as it is: its number again, nothing new
    int32_t number = 0;
    Date issue_date;
    int32_t corrects = 0;  // the number it corrects (訂正); 0: none
    std::string file;      // under the archive folder (CP932)
};

// The numbers of documents to be issued together, and the counter they were
// counted from.
struct IssuePlan {
    int32_t mark = 0;
    std::vector<IssueNumber> numbers;  // one per document, in their order
};

class IssuedDocuments {
  public:
    // Opens RcIssued.DB on the ledger's connection, so a number and its row
    // commit with the ledger's own writes (and closes it again when done:
    // the connection attaches at most ten files); finishes an issue a crash
    // interrupted (its file renamed into place) or drops what it left.
    IssuedDocuments(store::Database& db, std::filesystem::path archive_root);
    ~IssuedDocuments();
    IssuedDocuments(const IssuedDocuments&) = delete;
    IssuedDocuments& operator=(const IssuedDocuments&) = delete;

    const std::filesystem::path& ArchiveRoot() const { return root_; }
    store::Table& Table() { return table_; }

    // The last document issued of that kind, customer, period and part.
    std::optional<IssuedDocument> Latest(const std::string& kind, const std::string& customer,
                                         const std::string& period, const std::string& part = {});
    std::optional<IssuedDocument> Find(int32_t number);
    // The issued document that `document` would print again, if any (what a
    // preview shows; nothing is written).
    std::optional<IssuedDocument> Reprint(const DocumentToIssue& document);

    // The numbers the documents will print, each new one counted on from the
    // last number given (passing over a number whose archive name is taken),
    // a reprint with its own number and date. When any is new the archive
    // folder is checked first: an IssueError before anything is numbered.
    // Nothing is written to the table.
    IssuePlan Number(const std::vector<DocumentToIssue>& documents, const Clock& clock);

    // Issues the documents of `plan`, laid out with its numbers, together:
    // each new one's PDF is written by pdf(i, file) under a temporary name
    // and flushed, then `output` sends them all where the user asked, and
    // only then their numbers and rows are committed in one transaction and
    // their files renamed into place. The output failing (false) or anything
    // throwing leaves no number, no row and no file; a number given elsewhere
    // since the plan is an IssueError before the output.
    std::vector<IssueResult> Issue(
        const std::vector<DocumentToIssue>& documents, const IssuePlan& plan,
        const std::function<void(size_t index, const std::filesystem::path& file)>& pdf,
        const std::function<bool()>& output);

    // Issues `statement` (its number, issue date and correction marks are
    // set here) and sends it to `output`: a reprint shows its number again
    // and issues nothing; otherwise as Number and Issue do for one document.
    // A failure anywhere leaves no number, no row and no file.
    IssueResult IssueStatement(Statement& statement, const Clock& clock, const PdfWriter& pdf,
                               const DocumentOutput& output);

    // For tests: called between the steps of an issue ("pdf", "output",
    // "row", "commit", "rename"); may throw to stand for a failure there.
    std::function<void(const char* step)> step_hook;

  private:
    void Recover();
    std::filesystem::path PendingDir() const;
    void CheckWritable(const std::filesystem::path& dir) const;

    store::Database& db_;
    store::Table& table_;
    std::filesystem::path root_;
};

IssuedDocument IssuedOf(const store::Record& record);

// The search of the issued documents: each criterion is optional.
struct IssuedQuery {
    std::optional<Date> from, to;     // issue date, both inclusive
    std::optional<int64_t> min, max;  // amount billed, both inclusive
    std::string customer;             // CP932; a document matches when its 取引先 contains it
};
// The documents found, in the order of their numbers.
std::vector<IssuedDocument> SearchIssued(store::Table& issued, const IssuedQuery& query);

// The list as CSV (CP932, CR LF), with a caption line.
std::string IssuedCsv(const std::vector<IssuedDocument>& documents);

// yyyymmdd of a date, and back.
int32_t DateNumber(const Date& date);
Date DateOfNumber(int32_t yyyymmdd);

}  // namespace ravelto::billing
