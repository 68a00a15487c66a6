#pragma once

// ravelto-cli snapshots: the snapshots of the ledger of a start directory
// listed (number, time, command, records, months), or one put back by its
// number (1 the newest), a snapshot of the present taken first.

#include <filesystem>
#include <iosfwd>

#include "core/exchange/ledger_check.h"

namespace ravelto::exchange {

inline constexpr int kSnapshotsDone = 0;
inline constexpr int kSnapshotsNotDone = 1;   // nothing changed
inline constexpr int kSnapshotsBadUsage = 2;  // wrong arguments
inline constexpr int kSnapshotsInUse = 4;     // the program holds the ledger

struct SnapshotToolOptions {
    std::filesystem::path start_dir;
    bool restore = false;
    int number = 0;  // restore: 1 the newest
};

// Writes the list or what was put back (Japanese, UTF-8) to out; errors and
// the records typed since the snapshot, which the put-back loses, to err.
int RunSnapshotTool(const SnapshotToolOptions& options, std::ostream& out, std::ostream& err,
                    const TakeLedger& take_ledger);

// The usage text of `snapshots --help` (Japanese and English).
const char* SnapshotUsage();

// A CP932 message ("\r" between lines) as UTF-8 lines for a terminal.
std::string TerminalText(std::string_view cp932);

}  // namespace ravelto::exchange
