#pragma once

// ravelto-cli snapshots list | restore N, in the current directory's ledger.

#include "core/exchange/ledger_check.h"

namespace ravelto::app {

int SnapshotsCommand(int argc, char** argv, const exchange::TakeLedger& take_ledger);

}  // namespace ravelto::app
