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

    // The last document issued of that kind, customer and period.
    std::optional<IssuedDocument> Latest(const std::string& kind, const std::string& customer,
                                         const std::string& period);
    std::optional<IssuedDocument> Find(int32_t number);

    // Issues `statement` (its number, issue date and correction marks are
    // set here) and sends it to `output`: a reprint shows its number again
    // and issues nothing; otherwise the archive folder is checked first (an
    // IssueError before anything is numbered), the PDF is written under a
    // temporary name and flushed, the output is made, and only then the
    // number and the row are committed and the file renamed into place. A
    // failure anywhere leaves no number, no row and no file.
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
