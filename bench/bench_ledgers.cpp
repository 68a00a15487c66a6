/*
 * Generates the synthetic ledgers the benchmarks run on and hands them out by record count, each
 * size made at most once per process. GeneratedLedgerOf builds into BenchRoot, a per-process
 * folder under the temporary directory that an exit handler removes. CachedLedgerOf builds into a
 * cache folder kept across runs, named by size and kCacheVersion, with a small text file holding
 * the generator's summary so a later run can reuse the folder without generating again. Both
 * return references into function-local maps, which stay valid because std::map never moves its
 * entries.
 */
#include "bench_ledgers.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

#include "core/store/record_store.h"

namespace ravelto::bench {

namespace fs = std::filesystem;

const fs::path& BenchRoot() {
    static const fs::path root = [] {
        // The process id in the name keeps two concurrent runs from sharing or deleting each
        // other's folder; a leftover folder of the same name is cleared first.
        fs::path p = fs::temp_directory_path() / ("ravelto-bench-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    // Ledgers of 100,000 records are large: leave nothing behind. Registered
    // once root exists, so it runs before root is destroyed.
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            // Calling BenchRoot() here only returns the static already built; the error_code keeps
            // a failed removal from throwing during exit.
            fs::remove_all(BenchRoot(), ec);
        });
        return true;
    }();
    (void)cleanup;
    return root;
}

const BenchLedger& GeneratedLedgerOf(int records) {
    static std::map<int, BenchLedger> made;
    auto it = made.find(records);
    if (it != made.end()) return it->second;
    BenchLedger l;
    l.start_dir = BenchRoot() / ("ledger-" + std::to_string(records));
    l.data_dir = l.start_dir / "CARDATA";
    fs::create_directories(l.start_dir);
    std::ofstream(l.start_dir / "User.INI") << "a\r\n";
    store::Database db(l.data_dir);
    ledger::GeneratorOptions o;
    o.records = records;
    l.info = ledger::GenerateLedger(db, o);
    // The generator has finished writing before the entry is stored, so a later lookup of the same
    // size never sees a half-made ledger.
    return made.emplace(records, std::move(l)).first->second;
}

namespace {

// Bump when the generator makes different ledgers: older caches are then left
// aside and a new one is made.
constexpr int kCacheVersion = 3;
constexpr const char* kInfoFile = "ledger.txt";

// The format is the record count on the first line, then one "label<TAB>count" line per month;
// month_counts must be at least as long as month_labels.
void WriteInfo(const fs::path& file, const ledger::GeneratedLedger& info) {
    std::ofstream out(file, std::ios::binary);
    out << info.records << "\n";
    for (size_t i = 0; i < info.month_labels.size(); ++i)
        out << info.month_labels[i] << "\t" << info.month_counts[i] << "\n";
}

bool ReadInfo(const fs::path& file, ledger::GeneratedLedger& info) {
    std::ifstream in(file, std::ios::binary);
    if (!(in >> info.records)) return false;
    // Skips the newline after the count, so getline starts at the first month line.
    in.ignore(1);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        // A line without a tab makes the whole file count as unreadable, and so does a count with
        // no month lines.
        if (tab == std::string::npos) return false;
        info.month_labels.push_back(line.substr(0, tab));
        info.month_counts.push_back(std::atoi(line.c_str() + tab + 1));
    }
    return !info.month_labels.empty();
}

}  // namespace

const BenchLedger& CachedLedgerOf(int records) {
    static std::map<int, BenchLedger> made;
    auto it = made.find(records);
    if (it != made.end()) return it->second;
    const fs::path cache = fs::temp_directory_path() / "ravelto-bench-cache";
    const std::string name =
        "ledger-" + std::to_string(records) + "-v" + std::to_string(kCacheVersion);
    BenchLedger l;
    l.start_dir = cache / name;
    l.data_dir = l.start_dir / "CARDATA";
    // A missing or unreadable info file means there is no usable cache, so the ledger is generated
    // again.
    if (!ReadInfo(l.start_dir / kInfoFile, l.info)) {
        fs::create_directories(cache);
        const fs::path making = cache / (name + ".making-" + std::to_string(::getpid()));
        fs::remove_all(making);
        fs::create_directories(making);
        std::ofstream(making / "User.INI") << "a\r\n";
        ledger::GeneratedLedger info;
        {
            store::Database db(making / "CARDATA");
            ledger::GeneratorOptions o;
            o.records = records;
            info = ledger::GenerateLedger(db, o);
        }
        // The info file is written last, so a folder that has one was generated to the end.
        WriteInfo(making / kInfoFile, info);
        std::error_code ec;
        fs::rename(making, l.start_dir, ec);
        // Another run may have put its own in place first: theirs is as good.
        if (ec) fs::remove_all(making);
        // The info is read back from the final folder, so it describes whichever copy ended up in
        // place; this run's own info is used only if that read fails.
        l.info = ledger::GeneratedLedger();
        if (!ReadInfo(l.start_dir / kInfoFile, l.info)) l.info = info;
    }
    return made.emplace(records, std::move(l)).first->second;
}

}  // namespace ravelto::bench
