#pragma once

// Who may read what the program writes. The ledger holds customers' names,
// addresses and telephone numbers, and so do its backups, printouts and
// settings: a file the program makes is its owner's alone, whatever the
// umask, unless the owner has shared its folder with a group (the folder is
// group-writable), where the group gets read and write too, so that a clerk
// of that group can keep the same ledger. A file that is rewritten keeps the
// permissions it had. On Windows the folder's access list decides, and
// these functions change nothing.

#include <filesystem>
#include <system_error>

namespace ravelto::store {

// The permissions a new file gets in `folder`: 0600, or 0660 in a folder
// its group may write. A new folder gets the same with the search bits.
std::filesystem::perms NewFileMode(const std::filesystem::path& folder);

// The permissions a write of `file` gives it: those it has, or those of a
// new file in its folder.
std::filesystem::perms WriteMode(const std::filesystem::path& file);

// Makes `folder` and the missing folders above it, each with the
// permissions of a new folder in its parent. A folder that is there keeps
// its permissions.
void MakeFolders(const std::filesystem::path& folder, std::error_code& ec);

// Creates `file` empty with the permissions of a new file in its folder,
// unless it is there, for a writer that would give it the umask's
// (SQLite, the PDF printer). True when it was created here.
bool MakeEmptyFile(const std::filesystem::path& file, std::error_code& ec);

#ifndef _WIN32
// Opens a new file for writing (O_EXCL: never over a file that is there)
// with `mode` exactly; -1 with errno on failure.
int OpenNewFile(const std::filesystem::path& file, std::filesystem::perms mode);
#endif

}  // namespace ravelto::store
