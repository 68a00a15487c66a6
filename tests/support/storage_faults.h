#pragma once

// Storage errors on demand: a SQLite trigger in a table file refuses a kind of
// write (UPDATE, INSERT, DELETE) as a full or broken disk would, until it is
// dropped ("DROP TRIGGER refuse").

#include <filesystem>
#include <functional>
#include <string>

namespace ravelto::testing {

// table: the records' table in the file, named like the file (receive, RcivTotal…).
void RefuseWrites(const std::filesystem::path& file, const std::string& table,
                  const std::string& what);

// Runs fn in a forked child once enter() succeeded there, and gives back
// what fn returned ("unexpected: …" when it threw); "skip" when enter()
// failed or no child could be started.
std::string InChildProcess(const std::function<bool()>& enter,
                           const std::function<std::string()>& fn);

// Runs fn in a child process that cannot write into `dir` and gives back what
// fn returned (an escaped exception as "unexpected: …"). Root ignores file
// modes: as root the child gets a read-only bind mount of the folder in a
// mount namespace of its own; otherwise the folder's write bits are taken
// away for the run. "skip" when the folder could not be made read-only here.
std::string InReadOnlyFolder(const std::filesystem::path& dir,
                             const std::function<std::string()>& fn);

}  // namespace ravelto::testing
