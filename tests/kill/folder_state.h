#pragma once

// What a kill may not leave half-done: every table file of a start directory
// and of its CARDATA (the records with their row ids, in row-id order, and the
// file's schema) and every settings file's bytes, each reduced to a hash.
// Reading a table file rolls back a journal left by a killed program, as the
// program's next start would.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace ravelto::killtest {

// "CARDATA/receive.DB" → hash of its tables; "Receive.INI" → hash of its bytes.
using FolderState = std::map<std::string, uint64_t>;

// Throws std::runtime_error (Japanese) when a table file cannot be read.
// with_snapshots: the complete snapshots of CARDATA/SNAPSHOTS as well
// ("CARDATA/SNAPSHOTS/restore-1/receive.DB", numbered per command, oldest
// first, so that the time in their folder names plays no part); a folder
// still being made (its name begins with a dot) is none.
FolderState ReadFolderState(const std::filesystem::path& start_dir, bool with_snapshots = false);

// A file's bytes as they are on disk ("" when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& file);

// One line per entry, "name hash".
std::string FormatState(const FolderState& state);
FolderState ParseState(const std::string& text);

// The entries that differ, for a failure report.
std::string StateDifference(const FolderState& expected, const FolderState& found);

}  // namespace ravelto::killtest
