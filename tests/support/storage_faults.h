#pragma once

// Storage errors on demand: a SQLite trigger in a table file refuses a kind of
// write (UPDATE, INSERT, DELETE) as a full or broken disk would, until it is
// dropped ("DROP TRIGGER refuse").

#include <filesystem>
#include <string>

namespace ravelto::testing {

// table: the records' table in the file, named like the file (receive, RcivTotal…).
void RefuseWrites(const std::filesystem::path& file, const std::string& table,
                  const std::string& what);

}  // namespace ravelto::testing
