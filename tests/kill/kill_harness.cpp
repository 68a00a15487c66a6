// ravelto-killtest: runs one bulk command at a time in a child process on a
// generated ledger, kills it with SIGKILL at a random moment of the command,
// then runs `ravelto-cli check` on the directory and compares every table and
// settings file with the states the command allows: as before it, or as after
// it (the hand posts: after any number of whole posts). Anything between is a
// failure, kept in the work folder for a look.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "folder_state.h"
#include "kill_commands.h"

namespace fs = std::filesystem;
using namespace ravelto::killtest;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kUsage =
    "使い方: ravelto-killtest --cli ravelto-cliのパス [--runs 回数] [--records 件数]\n"
    "        [--seed 数] [--work 作業フォルダ] [コマンド…]\n"
    "コマンド: close0 close1 close2 import batch recalc cleanup restore postal repair\n"
    "          settle posts（省略するとすべて）\n";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

struct CheckResult {
    int status = -1;
    std::string output;
};

// `ravelto-cli check` in the start directory, as a user would run it there.
CheckResult RunCheck(const fs::path& cli, const fs::path& start) {
    const fs::path out = start.parent_path() / "check.out";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(start.c_str()) != 0) _exit(126);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        execl(cli.c_str(), cli.c_str(), "check", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(out)};
}

struct Child {
    pid_t pid = -1;
    int from_child = -1;  // 'B' at the command's beginning, 'C' per commit, 'E' at its end
};

Child Spawn(const std::string& command, const fs::path& start, const fs::path& inputs,
            const fs::path& reference, const fs::path& err) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 3);  // dup2 clears close-on-exec
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(e, 2);
        std::vector<std::string> args = {"ravelto-killtest", "child", command, start.string(),
                                         inputs.string()};
        if (!reference.empty()) args.push_back(reference.string());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// The next report byte, or 0 at the end of the pipe.
char ReadReport(int fd) {
    char c = 0;
    while (true) {
        const ssize_t n = read(fd, &c, 1);
        if (n == 1) return c;
        if (n == 0 || errno != EINTR) return 0;
    }
}

int Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

struct Tally {
    std::string command;
    int runs = 0, before = 0, after = 0, between = 0, failed = 0;
    double command_ms = 0;
};

class Harness {
  public:
    fs::path cli, work;
    int runs = 20;
    PrepareOptions prepare;
    std::mt19937_64 random;

    Tally Run(const std::string& command) {
        Tally tally{command};
        const fs::path dir = work / command, base = dir / "base", inputs = dir / "inputs",
                       run = dir / "run", reference = dir / "states";
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto prepared = Clock::now();
        PrepareCommand(command, base, inputs, prepare);
        const CheckResult base_check = RunCheck(cli, base);

        // The states the command may leave, from a run left to its end.
        CopyTree(base, run);
        fs::create_directories(reference);
        Child ref = Spawn(command, run, inputs, reference, dir / "reference.err");
        while (ReadReport(ref.from_child) != 0) {
        }
        close(ref.from_child);
        const int ref_status = Wait(ref.pid);
        std::vector<FolderState> allowed;
        for (int k = 0; fs::exists(reference / std::to_string(k)); ++k)
            allowed.push_back(ParseState(ReadFile(reference / std::to_string(k))));
        if (!WIFEXITED(ref_status) || WEXITSTATUS(ref_status) != 0 || allowed.size() < 2 ||
            allowed.front() == allowed.back()) {
            std::cerr << command << ": the command did not run to its end or changed nothing:\n"
                      << ReadFile(dir / "reference.err");
            tally.failed = 1;
            return tally;
        }

        // Uncut runs: how long the command takes (the quickest of three, so
        // that a busy machine does not stretch the span the kills fall in),
        // and that each ends as the reference did.
        std::vector<Clock::duration> commits;  // when each commit began, from the beginning
        Clock::duration command_time = Clock::duration::max();
        Clock::time_point began;
        for (int uncut = 0; uncut < 3; ++uncut) {
            CopyTree(base, run);
            Child timed = Spawn(command, run, inputs, {}, dir / "child.err");
            ReadReport(timed.from_child);
            began = Clock::now();
            std::vector<Clock::duration> seen;
            char c;
            while ((c = ReadReport(timed.from_child)) != 0 && c != 'E')
                if (c == 'K') seen.push_back(Clock::now() - began);
            const auto took = Clock::now() - began;
            close(timed.from_child);
            Wait(timed.pid);
            if (RunCheck(cli, run).status != 0 || ReadFolderState(run) != allowed.back()) {
                std::cerr << command << ": an uncut run ends otherwise than the reference\n";
                tally.failed = 1;
                return tally;
            }
            if (took < command_time) {
                command_time = took;
                commits = std::move(seen);
            }
        }
        tally.command_ms = std::chrono::duration<double, std::milli>(command_time).count();
        std::cout << command << ": " << commits.size() << " commits";
        if (commits.size() == 1)
            std::cout << " (at "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(commits[0]).count()
                      << " ms)";
        std::cout << "; ready in "
                  << std::chrono::duration_cast<std::chrono::seconds>(began - prepared).count()
                  << " s, the command takes " << static_cast<int>(tally.command_ms) << " ms, "
                  << allowed.size() << " allowed states\n"
                  << std::flush;

        // Half the kills fall anywhere in the command (and a little after);
        // the other half into a commit: from just before it begins to 40 ms
        // on, or to the command's end when that comes first.
        using std::chrono::nanoseconds;
        const int64_t whole = std::chrono::duration_cast<nanoseconds>(command_time).count();
        auto next_delay = [&]() -> int64_t {
            if (commits.empty() || random() % 2 == 0)
                return std::uniform_int_distribution<int64_t>(0, whole * 23 / 20)(random);
            const int64_t at =
                std::chrono::duration_cast<nanoseconds>(commits[random() % commits.size()]).count();
            const int64_t until = std::min(whole, at + 40'000'000);
            return std::uniform_int_distribution<int64_t>(std::max<int64_t>(0, at - 200'000),
                                                          std::max(at, until))(random);
        };
        for (int n = 1; n <= runs; ++n) {
            CopyTree(base, run);
            Child child = Spawn(command, run, inputs, {}, dir / "child.err");
            if (ReadReport(child.from_child) != 'B') {
                Wait(child.pid);
                close(child.from_child);
                Fail(tally, n, dir,
                     "the child ended before the command began: " + ReadFile(dir / "child.err"));
                continue;
            }
            const int64_t ns = next_delay();
            const timespec pause{static_cast<time_t>(ns / 1000000000),
                                 static_cast<long>(ns % 1000000000)};
            nanosleep(&pause, nullptr);
            kill(child.pid, SIGKILL);
            Wait(child.pid);
            close(child.from_child);
            ++tally.runs;

            const CheckResult check = RunCheck(cli, run);
            FolderState state;
            try {
                state = ReadFolderState(run);
            } catch (const std::exception& e) {
                Fail(tally, n, dir, e.what());
                continue;
            }
            int index = -1;
            for (size_t k = 0; k < allowed.size(); ++k)
                if (allowed[k] == state) index = static_cast<int>(k);
            if (allowed.front() == state) index = 0;
            if (index < 0) {
                Fail(tally, n, dir,
                     "killed " + std::to_string(ns / 1000) +
                         " µs into the command: neither before nor after; against before:" +
                         StateDifference(allowed.front(), state) +
                         " against after:" + StateDifference(allowed.back(), state));
                continue;
            }
            // Before the command the check says what it said of the ledger as
            // made (the recalculation's ledger is made out of step); otherwise
            // it must find nothing.
            const bool check_fits =
                index == 0 && base_check.status != 0
                    ? check.status == base_check.status && check.output == base_check.output
                    : check.status == 0;
            if (!check_fits) {
                Fail(tally, n, dir, "the check: " + check.output);
                continue;
            }
            if (index == 0)
                ++tally.before;
            else if (index + 1 == static_cast<int>(allowed.size()))
                ++tally.after;
            else
                ++tally.between;
            // Long runs tell how far they are.
            if (n % 100 == 0 && n < runs)
                std::cout << command << ": " << n << " kills, " << tally.failed << " failed\n"
                          << std::flush;
        }
        fs::remove_all(run);
        return tally;
    }

  private:
    void Fail(Tally& tally, int n, const fs::path& dir, const std::string& why) {
        ++tally.failed;
        std::cerr << tally.command << " run " << n << ": " << why << "\n";
        // The first failures are kept as they were found.
        if (tally.failed <= 3) {
            std::error_code ec;
            fs::rename(dir / "run", dir / ("failed-" + std::to_string(n)), ec);
        }
    }
};

int ChildMain(int argc, char** argv) {
    const std::string command = argv[2];
    const fs::path start = argv[3], inputs = argv[4];
    const fs::path reference = argc > 5 ? fs::path(argv[5]) : fs::path();
    int state_no = 0;
    bool began = false;
    auto tell = [&](char what) {
        began = true;
        if (!reference.empty()) {
            std::ofstream(reference / std::to_string(state_no++))
                << FormatState(ReadFolderState(start));
        }
        while (write(3, &what, 1) < 0 && errno == EINTR) {
        }
    };
    try {
        return RunCommand(command, start, inputs,
                          {[&] { tell('B'); }, [&] { tell('C'); }, [&] { tell('E'); },
                           [&] {
                               const char k = 'K';
                               if (began) (void)!write(3, &k, 1);
                           }});
    } catch (const std::exception& e) {
        std::cerr << command << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The database directory is the start directory's CARDATA, whatever the caller has.
    unsetenv("CARDATA");
    if (argc >= 5 && std::strcmp(argv[1], "child") == 0) return ChildMain(argc, argv);

    Harness h;
    std::vector<std::string> commands;
    uint64_t seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--cli" && has_value) {
            h.cli = fs::absolute(argv[++i]);
        } else if (arg == "--runs" && has_value) {
            h.runs = std::atoi(argv[++i]);
        } else if (arg == "--records" && has_value) {
            h.prepare.records = std::atoi(argv[++i]);
        } else if (arg == "--seed" && has_value) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--work" && has_value) {
            h.work = fs::absolute(argv[++i]);
        } else if (IsCommand(arg)) {
            commands.push_back(arg);
        } else {
            std::cerr << "「" << arg << "」は使えません。\n" << kUsage;
            return 2;
        }
    }
    if (h.cli.empty() || h.runs < 1 || h.prepare.records < 100) {
        std::cerr << kUsage;
        return 2;
    }
    if (commands.empty()) commands = CommandNames();
    if (h.work.empty())
        h.work = fs::temp_directory_path() / ("ravelto-kill-" + std::to_string(getpid()));
    h.random.seed(seed);
    std::cout << "kill harness: " << h.runs << " kills per command on " << h.prepare.records
              << " records, seed " << seed << ", work folder " << h.work.string() << "\n"
              << std::flush;

    std::vector<Tally> tallies;
    int failed = 0;
    for (const std::string& command : commands) {
        try {
            tallies.push_back(h.Run(command));
        } catch (const std::exception& e) {
            std::cerr << command << ": " << e.what() << "\n";
            tallies.push_back({command, 0, 0, 0, 0, 1});
        }
        const Tally& t = tallies.back();
        std::cout << t.command << ": " << t.runs << " kills, " << t.before << " before, " << t.after
                  << " after, " << t.between << " after some posts, " << t.failed << " failed\n"
                  << std::flush;
        failed += t.failed;
    }
    std::printf("\n%-8s %10s %6s %6s %6s %7s %6s\n", "command", "command ms", "kills", "before",
                "after", "partly", "failed");
    for (const Tally& t : tallies)
        std::printf("%-8s %10.0f %6d %6d %6d %7d %6d\n", t.command.c_str(), t.command_ms, t.runs,
                    t.before, t.after, t.between, t.failed);
    if (failed == 0) fs::remove_all(h.work);
    return failed == 0 ? 0 : 1;
}
