#pragma once

// ravelto-cli export: the ledger's journal entries of a period written for an
// accounting program, for a scheduled job.
//
//   export --format yayoi|freee|mf --from MONTH --to MONTH FILE [--mapping FILE]
//
// MONTH is a month label (令和０７年０４月, 令和7年4月) or YYYYMM. Without
// --mapping the mapping is RcJournal.INI of the start directory.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/text/eradate.h"

namespace ravelto::journal {

inline constexpr int kExportWritten = 0;
inline constexpr int kExportNotWritten = 1;
inline constexpr int kExportBadUsage = 2;

int RunExportCommand(const std::vector<std::string>& args, const std::filesystem::path& start_dir,
                     const Clock& clock, std::ostream& out, std::ostream& err);

}  // namespace ravelto::journal
