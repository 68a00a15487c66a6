/*
 * Makes storage fail on demand for tests. RefuseWrites puts a SQLite trigger into a table file so
 * that one kind of write aborts. InChildProcess runs a function in a forked child and carries its
 * string result back to the parent over a pipe. InReadOnlyFolder runs such a child against a
 * folder it cannot write: as root through a read-only bind mount in the child's own mount
 * namespace, otherwise by taking away the folder's write bits and putting the old modes back after
 * the child ends. On Windows both process helpers give "skip" at once.
 */
#include "support/storage_faults.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <exception>

#include "core/text/path_text.h"

namespace ravelto::testing {

// `what` and `table` go into the SQL text as they are. The trigger is always named refuse, so a
// second call on the same file makes CREATE TRIGGER fail and the EXPECT below report it.
void RefuseWrites(const std::filesystem::path& file, const std::string& table,
                  const std::string& what) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(PathUtf8(file).c_str(), &db), SQLITE_OK);
    // For example, what "UPDATE" and table "receive" give "CREATE TRIGGER refuse BEFORE UPDATE ON
    // receive …". RAISE(ABORT) then makes each such statement fail with the message 'disk error'.
    const std::string sql = "CREATE TRIGGER refuse BEFORE " + what + " ON " + table +
                            " BEGIN SELECT RAISE(ABORT, 'disk error'); END";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

#ifdef _WIN32

// Windows starts no copy of a running process, and a folder is made
// read-only by its access list, which Wine does not keep.
std::string InChildProcess(const std::function<bool()>&, const std::function<std::string()>&) {
    return "skip";
}

std::string InReadOnlyFolder(const std::filesystem::path&, const std::function<std::string()>&) {
    return "skip";
}

#else

std::string InChildProcess(const std::function<bool()>& enter,
                           const std::function<std::string()>& fn) {
    // out[0] is the pipe's read end, which the parent uses; out[1] is its write end, which the
    // child uses.
    int out[2];
    if (::pipe(out) != 0) return "skip";
    // fork gives 0 in the child, the child's pid in the parent, and -1 when no child could be
    // started.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        // The result stays "skip" when enter() fails. Only std::exception is turned into text
        // here.
        std::string said = "skip";
        if (enter()) {
            try {
                said = fn();
            } catch (const std::exception& e) {
                said = std::string("unexpected: ") + e.what();
            }
        }
        // write may take fewer bytes than asked, so the loop keeps going from `done`. It stops on
        // an error or when nothing was written.
        for (size_t done = 0; done < said.size();) {
            const ssize_t n = ::write(out[1], said.data() + done, said.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buf[512];
    // The loop reads until end of file (0) or an error (-1).
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    // The child is reaped only when it exists. When fork failed, read above saw end of file at
    // once and the result is "skip".
    if (pid > 0) ::waitpid(pid, &status, 0);
    return pid > 0 ? said : "skip";
}

std::string InReadOnlyFolder(const std::filesystem::path& dir,
                             const std::function<std::string()>& fn) {
    namespace fs = std::filesystem;
    // Root may write whatever the mode bits say, so for root the bits are left alone and a mount
    // is used instead.
    const bool root = ::geteuid() == 0;
    std::error_code ec;
    // The folder's modes are kept so that they can be put back after the run.
    const fs::perms was = fs::status(dir, ec).permissions();
    if (!root)
        fs::permissions(dir,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    // The path is taken as a narrow string once, because the mount calls and access in the child
    // need a C string.
    const std::string path = dir.string();
    std::string said = InChildProcess(
        [&] {
            // As root, the child gets a mount namespace of its own. / is made recursively private
            // so nothing it mounts reaches the parent. The folder is then bound onto itself and
            // remounted read-only.
            const bool mounted =
                !root || (::unshare(CLONE_NEWNS) == 0 &&
                          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                          ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                          ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                                  nullptr) == 0);
            // The child counts as entered only when access confirms it cannot write. Where the
            // mode bits or the mount still leave the folder writable, the result is "skip".
            return mounted && ::access(path.c_str(), W_OK) != 0;
        },
        fn);
    // The old modes are restored after the child has ended, whatever it returned.
    if (!root) fs::permissions(dir, was, ec);
    return said;
}

#endif

}  // namespace ravelto::testing
