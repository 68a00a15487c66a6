// The postal code data beside the command-line tools doing the same work on
// the same file in the same run: the load of a nationwide-size file (124,000
// lines) against `sqlite3 .import` of its lines, and PostRead of one address,
// on its first call (file read and parsed) against `grep -F` of the address's
// city over the file, and on later calls.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_ledgers.h"
#include "core/exchange/postal_generator.h"
#include "core/exchange/postal_load.h"
#include "core/exchange/postal_read.h"
#include "core/exchange/postal_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace {

using namespace ravelto;
namespace fs = std::filesystem;

constexpr int kLines = 124000;

void Run(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

// KEN_ALL.CSV of the run, in a start directory of its own.
const fs::path& StartDir() {
    static const fs::path dir = [] {
        const fs::path d = bench::BenchRoot() / "postal-start";
        fs::create_directories(d);
        exchange::WritePostalFile(d / "KEN_ALL.CSV", kLines);
        return d;
    }();
    return dir;
}
fs::path File() {
    return StartDir() / "KEN_ALL.CSV";
}

// An address in one of the file's last cities (the plain walk reads almost
// the whole file for it) and that city's name.
struct Sample {
    std::string address, city;
};
const Sample& LateAddress() {
    static const Sample sample = [] {
        std::ifstream in(File(), std::ios::binary);
        std::string line;
        std::vector<std::string> lines;
        while (std::getline(in, line))
            lines.push_back(line);
        // Columns 7, 8 and 9 of a line near the end.
        const std::string& l = lines[lines.size() - 20];
        std::vector<std::string> c;
        size_t from = 0;
        for (size_t comma; (comma = l.find(',', from)) != std::string::npos; from = comma + 1)
            c.push_back(l.substr(from, comma - from));
        auto unquote = [](const std::string& s) { return s.substr(1, s.size() - 2); };
        return Sample{unquote(c[6]) + unquote(c[7]) + unquote(c[8]) + sj("１－２－３"),
                      unquote(c[7])};
    }();
    return sample;
}

void BM_PostalLoad(benchmark::State& state) {
    const fs::path dir = bench::BenchRoot() / "postal-load";
    const exchange::PostColumns columns{3, 7, 8, 9};
    int records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        {
            store::Database db(dir);
            store::Table& table = db.Open(exchange::PostDataTable());
            state.ResumeTiming();
            records = exchange::LoadPostFile(File(), db, table, columns).records;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
    state.counters["records"] = records;
}
BENCHMARK(BM_PostalLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file whose lines all carry on one name opened and never closed (a foreign
// file, or one cut short): each line joined must cost the same.
void BM_PostalLoadOfOneOpenName(benchmark::State& state) {
    const fs::path dir = bench::BenchRoot() / "postal-load-open";
    const int lines = static_cast<int>(state.range(0));
    std::string bytes = "13101,\"100  \",\"1000001\",\"a\",\"b\",\"c\",\"" + sj("東京都") +
                        "\",\"" + sj("千代田区") + "\",\"" + sj("本町（") + "\",0,0,0,0,0,0\r\n";
    for (int i = 1; i < lines; ++i)
        bytes += "13101,\"100  \",\"1000001\",\"a\",\"b\",\"c\",\"" + sj("東京都") + "\",\"" +
                 sj("千代田区") + "\",\"" + sj("（一、") + "\",0,0,0,0,0,0\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        {
            store::Database db(dir);
            store::Table& table = db.Open(exchange::PostDataTable());
            state.ResumeTiming();
            exchange::LoadPostData(bytes, db, table, {3, 7, 8, 9});
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_PostalLoadOfOneOpenName)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same lines into a new file with a table of the file's 15 columns.
void BM_Sqlite3ImportOfTheSameLines(benchmark::State& state) {
    const fs::path db = bench::BenchRoot() / "postal-import.db";
    const fs::path script = bench::BenchRoot() / "postal-import.sql";
    std::ofstream(script) << "CREATE TABLE PostData(c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, "
                             "c12, c13, c14, c15);\n"
                          << ".import --csv '" << File().string() << "' PostData\n";
    const std::string command =
        "sqlite3 '" + db.string() + "' < '" + script.string() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(db);
        state.ResumeTiming();
        Run(state, command);
    }
}
BENCHMARK(BM_Sqlite3ImportOfTheSameLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// PostRead's first call: the file read and parsed, then the match.
void BM_PostReadFirstCall(benchmark::State& state) {
    const Sample& sample = LateAddress();
    for (auto _ : state) {
        exchange::PostReader reader(StartDir());
        benchmark::DoNotOptimize(reader.PostRead(sample.address));
    }
}
BENCHMARK(BM_PostReadFirstCall)->Unit(benchmark::kMillisecond)->UseRealTime();

// grep of the city's bytes over the same file, byte-wise as PostRead compares.
void BM_GrepOfTheCity(benchmark::State& state) {
    const std::string command =
        "LC_ALL=C grep -F '" + LateAddress().city + "' '" + File().string() + "' > /dev/null";
    for (auto _ : state)
        Run(state, command);
}
BENCHMARK(BM_GrepOfTheCity)->Unit(benchmark::kMillisecond)->UseRealTime();

// Later calls: the parsed file is kept while the file is unchanged.
void BM_PostReadLaterCall(benchmark::State& state) {
    const Sample& sample = LateAddress();
    exchange::PostReader reader(StartDir());
    reader.PostRead(sample.address);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.PostRead(sample.address));
}
BENCHMARK(BM_PostReadLaterCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The plain walk over the file's lines for the same address, the file
// already split into lines: what every call would cost without the kept file.
void BM_PostReadPlainWalk(benchmark::State& state) {
    std::ifstream in(File(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const exchange::SequentialPostRead walk(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(walk.Find(LateAddress().address));
}
BENCHMARK(BM_PostReadPlainWalk)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
