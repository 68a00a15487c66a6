#pragma once

// A table's file copied whole while the program holds it open (SQLite's online
// backup), and a table's records put back from such a copy inside a
// transaction, so that several tables go back together or not at all.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace ravelto::store {

class Table;

// Pages of the table's file, for a progress over several copies.
int64_t TablePages(Table& table);

// Copies the table's file into `dest`, a new file, `step_pages` pages at a
// time; `progress` gets the pages copied after each step, and false from it
// stops the copy. The copy is on the disk (synced) when this returns. Not
// inside a Transaction. Throws StoreError in Japanese (a full disk says so);
// what was written of `dest` is then removed.
void CopyTableFile(Table& table, const std::filesystem::path& dest,
                   const std::function<bool(int64_t pages_done)>& progress = {},
                   int step_pages = 256);

// Replaces every record of `table` by the records of the same table in the
// copy `source`, their row ids and every field as stored (fields the copy does
// not have hold nothing). Only inside a Transaction of the table's Database;
// the view is read again. Throws StoreError.
void ReplaceTableFrom(Table& table, const std::filesystem::path& source);

}  // namespace ravelto::store
