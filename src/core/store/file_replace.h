#pragma once

// Writing a file whole: opened by its wide name on Windows, its bytes on the
// disk before its name, and put in place of the file it replaces in one step.
// On Windows a file that another program holds open (a virus scanner looking
// at the new file, a spreadsheet showing the old one) cannot be replaced for
// a while; the replacement is tried again for a short time before it gives up.

#include <cstdio>
#include <filesystem>
#include <string>

namespace ravelto::store {

// std::fopen of `file` by its own name (never the narrow code page's).
std::FILE* OpenFile(const std::filesystem::path& file, const char* mode);

// What was written through `f` is on the disk (fsync, FlushFileBuffers).
bool FlushToDisk(std::FILE* f);

// The file at `file`, written by another, is on the disk.
bool FlushFileToDisk(const std::filesystem::path& file);

// Replaces `target` by `temp` (renamed, or MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). Empty when done;
// otherwise why not, in the user's words with what to do, for a message that
// names the file. `temp` is left where it was.
std::string ReplaceByRename(const std::filesystem::path& temp, const std::filesystem::path& target);

// Puts `from` at `to` unless a file is there already: never over another
// file. False when `to` exists or the move failed; `from` is then left.
bool MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// How long ReplaceByRename keeps trying while the file is held: the number of
// tries and the pause between them (tests shorten it).
struct ReplaceRetry {
    int tries = 20;
    int pause_ms = 100;
};
void SetReplaceRetry(ReplaceRetry retry);

// The reason ReplaceByRename gives when another program holds the file.
std::string HeldFileReason();

}  // namespace ravelto::store
