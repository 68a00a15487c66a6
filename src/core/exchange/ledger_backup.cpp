// The backup writer: both tables into one CSV text, through a temporary file
// renamed into place.

#include "core/exchange/ledger_backup.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "core/store/file_modes.h"
#include "core/store/file_replace.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::exchange {

namespace {

std::vector<std::string> SplitHeader(const std::string& header) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t comma = header.find(',', start);
        names.push_back(header.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

bool Unwritable(std::string_view value) {
    return value.find_first_of(",\r\n") != std::string_view::npos;
}

[[noreturn]] void FileError(const std::filesystem::path& file, std::string_view what) {
    throw std::runtime_error("バックアップファイル「" + PathUtf8(file) + "」" + std::string(what));
}

// The temporary file beside `file`, removed unless it was renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& file) : target_(file) {
        const std::filesystem::path dir = file.parent_path();
        for (int attempt = 0; attempt < 100 && handle_ == nullptr; ++attempt) {
            path_ = dir / (file.filename() +=
                           ".tmp" + std::to_string(Unique()) + "_" + std::to_string(attempt));
#ifndef _WIN32
            // Never over a file that is there; a backup holds the whole
            // ledger, so it gets the permissions of the file it replaces or
            // of a new file in its folder, never the umask's.
            const int fd = store::OpenNewFile(path_, store::WriteMode(file));
            if (fd >= 0 && (handle_ = ::fdopen(fd, "wb")) == nullptr) {
                ::close(fd);
                std::error_code ignored;
                std::filesystem::remove(path_, ignored);
            }
#else
            // "x": never over a file that is there.
            handle_ = store::OpenFile(path_, "wbx");
#endif
        }
        if (handle_ == nullptr) FileError(file, "を作成できません。");
    }
    ~TemporaryFile() {
        if (handle_ != nullptr) std::fclose(handle_);
        if (!renamed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(const std::string& bytes) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), handle_) != bytes.size())
            FileError(target_, "に書き込めません。");
    }
    // Flushed to the disk, closed and renamed over the target.
    void Finish() {
        bool ok = std::fflush(handle_) == 0;
#ifndef _WIN32
        ok = ok && ::fsync(::fileno(handle_)) == 0;
#else
        ok = ok && store::FlushToDisk(handle_);
#endif
        ok = (std::fclose(handle_) == 0) && ok;
        handle_ = nullptr;
        if (!ok) FileError(target_, "に書き込めません。");
#ifndef _WIN32
        std::error_code ec;
        std::filesystem::rename(path_, target_, ec);
        if (ec) FileError(target_, "を置き換えられません（" + ec.message() + "）。");
#else
        const std::string why = store::ReplaceByRename(path_, target_);
        if (!why.empty()) FileError(target_, "を置き換えられません。" + why);
#endif
        renamed_ = true;
    }

  private:
    static long Unique() {
#ifndef _WIN32
        return static_cast<long>(::getpid());
#else
        return static_cast<long>(::GetCurrentProcessId());
#endif
    }
    std::filesystem::path target_;
    std::filesystem::path path_;
    std::FILE* handle_ = nullptr;
    bool renamed_ = false;
};

// Adds one section to `text`: its header, then a row per record of the
// table's view.
// Records between two progress reports.
constexpr int kProgressEvery = 512;

struct Progress {
    const std::function<bool(size_t, size_t)>& report;
    size_t done = 0;
    size_t total = 0;
    void Step() {
        if (++done % kProgressEvery == 0 && report && !report(done, total)) throw BackupCancelled();
    }
};

template <typename Name>
int AddSection(store::Table& table, const std::string& header, std::string& text,
               std::vector<BackupValueProblem>& problems, Name record_name, Progress& progress) {
    const std::vector<std::string> names = SplitHeader(header);
    std::vector<int> fields;
    fields.reserve(names.size());
    for (const std::string& name : names)
        fields.push_back(table.FieldIndex(name));
    text += header + "\r\n";
    const int count = table.RecordCount();
    for (int n = 1; n <= count; ++n) {
        progress.Step();
        const store::Record record = table.ReadAt(n);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) text += ',';
            const std::string& value = record.Text(fields[i]);
            text += value;
            if (Unwritable(value)) {
                BackupValueProblem problem = record_name(record);
                problem.field = names[i];
                problems.push_back(std::move(problem));
            }
        }
        text += "\r\n";
    }
    return count;
}

}  // namespace

const std::string& LedgerBackupHeader() {
    static const std::string header =
        sj("売上日,入庫日,出庫日,ふりがな,氏名,タイトル,登録番号,車名,郵便番号,住所,電話番号,"
           "先月立替残,先月売掛残,先月残合計,諸費用,売上,請求合計,お預り日,お預り,入金日1,入金額1,"
           "入金日2,入金額2,調整額,立替残金,売掛残金,残金合計,書込モード,種別,走行距離,コメント,"
           "初度登録,型式,型式指定番号,車台番号,原動機型式,類別区分番号,自賠責,重量税,印紙代,"
           "諸費用1,諸費用2,諸費用3,諸費用4,諸費用5,諸費用6,諸費用7,諸費用8,諸費用9,諸費用10,"
           "諸費用項目8,諸費用項目9,諸費用項目10,車検合計,部品代合計,作業工賃合計,消費税,受付担当,"
           "整備担当,お預り種別,入金1種別,入金2種別,合計請求不含");
    return header;
}

const std::string& TotalsBackupHeader() {
    static const std::string header =
        sj("売上日,先月立替残,先月売掛残,先月残合計,諸費用,売上,請求合計,入金額,調整額,立替残金,"
           "売掛残金,残金合計,書込モード");
    return header;
}

std::filesystem::path BackupFileFor(const std::filesystem::path& chosen) {
    return chosen.parent_path() / (chosen.stem() += ".CSV");
}

bool IsAddressBookFile(const std::filesystem::path& chosen) {
    const std::string stem = PathUtf8(chosen.stem());
    // Names are UTF-8 on this side of the file dialog; CP932 where a caller
    // built the path from stored text.
    return stem.find("住所録") != std::string::npos || stem.find(sj("住所録")) != std::string::npos;
}

bool IsSplitFile(const std::filesystem::path& chosen) {
    const std::string stem = PathUtf8(chosen.stem());
    return stem.find("分割") != std::string::npos || stem.find(sj("分割")) != std::string::npos;
}

BackupResult WriteBackup(store::Table& ledger, store::Table& totals,
                         const std::filesystem::path& file, bool keep_ledger_filter,
                         store::Database* db,
                         const std::function<bool(size_t done, size_t total)>& progress) {
    std::optional<store::Transaction> snapshot;
    if (db != nullptr && !db->InTransaction()) snapshot.emplace(*db);
    // Turning the filters (back) on or off reads the views again, inside the
    // snapshot.
    totals.SetFiltered(false);
    ledger.SetFiltered(keep_ledger_filter);

    // The text is gathered first and the snapshot ended before the file is
    // written, so another program's writes wait only for the reading.
    BackupResult result;
    std::string text;
    Progress counted{
        progress, 0,
        static_cast<size_t>(ledger.RecordCount()) + static_cast<size_t>(totals.RecordCount())};
    result.ledger_rows = AddSection(
        ledger, LedgerBackupHeader(), text, result.problems,
        [](const store::Record& r) {
            return BackupValueProblem{
                r.Text(ledger::rcv::kSalesDate), r.Text(ledger::rcv::kName), {}};
        },
        counted);
    text += "\r\n";
    result.totals_rows = AddSection(
        totals, TotalsBackupHeader(), text, result.problems,
        [](const store::Record& r) {
            return BackupValueProblem{r.Text(ledger::tot::kSalesDate), {}, {}};
        },
        counted);
    if (snapshot) snapshot->Commit();

    TemporaryFile out(file);
    out.Write(text);
    out.Finish();
    return result;
}

std::string BackupProblemsMessage(const std::vector<BackupValueProblem>& problems,
                                  size_t max_listed) {
    std::string text =
        sj("バックアップしました。\r次の項目にカンマか改行が含まれています。"
           "リストアすると列がずれますので、修正してください。");
    for (size_t i = 0; i < problems.size() && i < max_listed; ++i) {
        const BackupValueProblem& p = problems[i];
        text += "\r" + p.sales_date;
        if (!p.name.empty()) text += sj("　") + p.name;
        text += sj("　") + p.field;
    }
    if (problems.size() > max_listed)
        text += "\r" + sj("ほか") + std::to_string(problems.size() - max_listed) + sj("件");
    return text;
}

}  // namespace ravelto::exchange
