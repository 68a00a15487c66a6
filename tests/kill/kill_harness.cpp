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
    "          settle posts snapshot undo（省略するとすべて）\n";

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
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFileBytes(out)};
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

// What a command may leave and when it commits, learned from uncut runs.
struct Learned {
    CheckResult base_check;                // of the ledger as made
    std::vector<FolderState> allowed;      // before, after each commit point, after
    Clock::duration command_time{};        // the quickest uncut run's
    std::vector<Clock::duration> commits;  // when its commits began, from the beginning
};

class Harness {
  public:
    fs::path cli, work;
    int runs = 20;
    PrepareOptions prepare;
    std::mt19937_64 random;

    Tally Run(const std::string& command) {
        Tally tally{command};
        const Paths p{work / command};
        fs::remove_all(p.dir);
        fs::create_directories(p.dir);
        const auto prepared = Clock::now();
        PrepareCommand(command, p.base, p.inputs, prepare);
        Learned learned;
        if (std::string why = Learn(command, p, learned); !why.empty()) {
            std::cerr << command << ": " << why;
            tally.failed = 1;
            return tally;
        }
        tally.command_ms = std::chrono::duration<double, std::milli>(learned.command_time).count();
        std::cout << command << ": " << learned.commits.size() << " commits";
        if (learned.commits.size() == 1)
            std::cout
                << " (at "
                << std::chrono::duration_cast<std::chrono::milliseconds>(learned.commits[0]).count()
                << " ms)";
        std::cout
            << "; ready in "
            << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - prepared).count()
            << " s, the command takes " << static_cast<int>(tally.command_ms) << " ms, "
            << learned.allowed.size() << " allowed states\n"
            << std::flush;

        for (int n = 1; n <= runs; ++n) {
            const std::string why = KillOnce(command, p, learned, tally);
            if (!why.empty()) Fail(tally, n, p.dir, why);
            // Long runs tell how far they are.
            if (n % 100 == 0 && n < runs)
                std::cout << command << ": " << n << " kills, " << tally.failed << " failed\n"
                          << std::flush;
        }
        fs::remove_all(p.run);
        return tally;
    }

  private:
    struct Paths {
        explicit Paths(fs::path d)
            : dir(std::move(d)),
              base(dir / "base"),
              inputs(dir / "inputs"),
              run(dir / "run"),
              reference(dir / "states") {}
        fs::path dir, base, inputs, run, reference;
    };

    // The states the command may leave, from a run left to its end, and its
    // time from uncut runs (the quickest of three, so that a busy machine
    // does not stretch the span the kills fall in), each ending as the first.
    // Empty, or why the command cannot be tested.
    std::string Learn(const std::string& command, const Paths& p, Learned& learned) {
        learned.base_check = RunCheck(cli, p.base);
        CopyTree(p.base, p.run);
        fs::create_directories(p.reference);
        Child ref = Spawn(command, p.run, p.inputs, p.reference, p.dir / "reference.err");
        while (ReadReport(ref.from_child) != 0) {
        }
        close(ref.from_child);
        const int ref_status = Wait(ref.pid);
        for (int k = 0; fs::exists(p.reference / std::to_string(k)); ++k)
            learned.allowed.push_back(ParseState(ReadFileBytes(p.reference / std::to_string(k))));
        if (!WIFEXITED(ref_status) || WEXITSTATUS(ref_status) != 0 || learned.allowed.size() < 2 ||
            learned.allowed.front() == learned.allowed.back())
            return "the command did not run to its end or changed nothing:\n" +
                   ReadFileBytes(p.dir / "reference.err");

        learned.command_time = Clock::duration::max();
        for (int uncut = 0; uncut < 3; ++uncut) {
            CopyTree(p.base, p.run);
            Child timed = Spawn(command, p.run, p.inputs, {}, p.dir / "child.err");
            ReadReport(timed.from_child);
            const auto began = Clock::now();
            std::vector<Clock::duration> seen;
            char c;
            while ((c = ReadReport(timed.from_child)) != 0 && c != 'E')
                if (c == 'K') seen.push_back(Clock::now() - began);
            const auto took = Clock::now() - began;
            close(timed.from_child);
            Wait(timed.pid);
            if (RunCheck(cli, p.run).status != 0) return "an uncut run's check failed\n";
            if (const FolderState state = ReadFolderState(p.run, StateWithSnapshots(command));
                state != learned.allowed.back())
                return "an uncut run ends otherwise than the first:" +
                       StateDifference(learned.allowed.back(), state) + "\n";
            if (took < learned.command_time) {
                learned.command_time = took;
                learned.commits = std::move(seen);
            }
        }
        return {};
    }

    // Half the kills fall anywhere in the command (and a little after); the
    // other half into a commit: from just before it begins to 40 ms on, or to
    // the command's end when that comes first.
    int64_t NextDelay(const Learned& learned) {
        using std::chrono::nanoseconds;
        const int64_t whole = std::chrono::duration_cast<nanoseconds>(learned.command_time).count();
        if (learned.commits.empty() || random() % 2 == 0)
            return std::uniform_int_distribution<int64_t>(0, whole * 23 / 20)(random);
        const int64_t at = std::chrono::duration_cast<nanoseconds>(
                               learned.commits[random() % learned.commits.size()])
                               .count();
        const int64_t until = std::min(whole, at + 40'000'000);
        return std::uniform_int_distribution<int64_t>(std::max<int64_t>(0, at - 200'000),
                                                      std::max(at, until))(random);
    }

    // One kill and what it left. Empty, or why the run failed.
    std::string KillOnce(const std::string& command, const Paths& p, const Learned& learned,
                         Tally& tally) {
        CopyTree(p.base, p.run);
        Child child = Spawn(command, p.run, p.inputs, {}, p.dir / "child.err");
        if (ReadReport(child.from_child) != 'B') {
            Wait(child.pid);
            close(child.from_child);
            return "the child ended before the command began: " +
                   ReadFileBytes(p.dir / "child.err");
        }
        const int64_t ns = NextDelay(learned);
        const timespec pause{static_cast<time_t>(ns / 1000000000),
                             static_cast<long>(ns % 1000000000)};
        nanosleep(&pause, nullptr);
        kill(child.pid, SIGKILL);
        Wait(child.pid);
        close(child.from_child);
        ++tally.runs;

        try {
            AfterKill(command, p.run);
        } catch (const std::exception& e) {
            return std::string("after the kill: ") + e.what();
        }
        const CheckResult check = RunCheck(cli, p.run);
        FolderState state;
        try {
            state = ReadFolderState(p.run, StateWithSnapshots(command));
        } catch (const std::exception& e) {
            return e.what();
        }
        const auto& allowed = learned.allowed;
        int index = -1;
        for (size_t k = allowed.size(); k-- > 0;)
            if (allowed[k] == state) index = static_cast<int>(k);
        if (index < 0)
            return "killed " + std::to_string(ns / 1000) +
                   " µs into the command: neither before nor after; against before:" +
                   StateDifference(allowed.front(), state) +
                   " against after:" + StateDifference(allowed.back(), state);
        // Before the command the check says what it said of the ledger as
        // made (the recalculation's ledger is made out of step); otherwise it
        // must find nothing.
        const CheckResult& base = learned.base_check;
        const bool check_fits = index == 0 && base.status != 0
                                    ? check.status == base.status && check.output == base.output
                                    : check.status == 0;
        if (!check_fits) return "the check: " + check.output;
        if (index == 0)
            ++tally.before;
        else if (index + 1 == static_cast<int>(allowed.size()))
            ++tally.after;
        else
            ++tally.between;
        return {};
    }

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
                << FormatState(ReadFolderState(start, StateWithSnapshots(command)));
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
