#pragma once

// ravelto-cli report: the reports of the ledger of the start directory,
// printed as text, or written as CSV. Reads only; writes nothing to the
// ledger (and records no reminder: letters are sent from the window).

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/text/eradate.h"

namespace ravelto::reports {

inline constexpr int kReportDone = 0;
inline constexpr int kReportUnreadable = 1;  // the ledger could not be read, or the CSV not written
inline constexpr int kReportBadUsage = 2;

// args: what follows "report". Output UTF-8.
int RunReportCommand(const std::vector<std::string>& args, const std::filesystem::path& start_dir,
                     const Clock& clock, std::ostream& out, std::ostream& err);

const char* ReportUsage();

}  // namespace ravelto::reports
