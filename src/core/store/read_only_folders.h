#pragma once

// Ledger folders this program only reads: one whose lock it could not take
// (another copy may be writing it) or whose folder it cannot write. Every
// Database opened on such a folder reads its tables and refuses every write,
// a new table file too, as to read-only files.

#include <filesystem>

namespace ravelto::store {

void SetOnlyRead(const std::filesystem::path& dir, bool only_read = true);
bool OnlyRead(const std::filesystem::path& dir);

}  // namespace ravelto::store
