#pragma once

// データ読込 of the postal code window (ReadBtnClick): the column numbers of
// PostData.INI, the open dialog, and the load with its progress. The window
// calls it and shows the table again afterwards.

#include <filesystem>
#include <optional>

#include "core/exchange/postal_load.h"

namespace ravelto {
class Questions;
}
namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// Nothing when the dialog was cancelled, the load was stopped or failed (its
// message shown, the table as it was); else what was stored.
std::optional<PostLoadResult> ReadBtnClick(Questions& questions,
                                           const std::filesystem::path& start_dir,
                                           store::Database& db, store::Table& post_data);

}  // namespace ravelto::exchange
