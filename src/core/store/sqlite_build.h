#pragma once

// What the record store needs of the SQLite it runs on: Debian's library in
// the Linux build, the amalgamation in third_party/sqlite in the Windows one.
// A library built otherwise would open the ledger and lose it later (a
// commit not yet on the disk when the power goes, a command refused for one
// table too many), so a Database refuses to open on it.

#include <sqlite3.h>

#include <string>

namespace ravelto::store {

// Empty when the connection has all the store needs; otherwise a message
// naming what it lacks.
std::string MissingSqliteOptions(sqlite3* db);

}  // namespace ravelto::store
