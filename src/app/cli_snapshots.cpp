/*
 * Reads the words after "snapshots" and hands the snapshot tool a single options value rooted at
 * the current directory. "--help" or "-h" prints usage to stdout. "list" must be the last word.
 * "restore" takes exactly one positive decimal number, which sets restore and number before the
 * tool runs. Every other shape of arguments prints usage to stderr and returns the bad-usage code.
 */
#include "app/cli_snapshots.h"

#include <filesystem>
#include <iostream>
#include <string_view>

#include "core/exchange/snapshot_tool.h"

namespace ravelto::app {

int SnapshotsCommand(int argc, char** argv, const exchange::TakeLedger& take_ledger) {
    namespace ex = ravelto::exchange;
    ex::SnapshotToolOptions options;
    options.start_dir = std::filesystem::current_path();
    // When no word follows "snapshots", this is empty, so it matches no branch and ends in the
    // usage error.
    const std::string_view what = argc > 2 ? argv[2] : "";
    if (what == "--help" || what == "-h") {
        std::cout << ex::SnapshotUsage();
        return ex::kSnapshotsDone;
    }
    if (what == "list" && argc == 3)
        return ex::RunSnapshotTool(options, std::cout, std::cerr, take_ledger);
    if (what == "restore" && argc == 4) {
        int number = 0;
        for (const char* c = argv[3]; *c != '\0'; ++c) {
            // The check runs before each multiply, so the largest number that can get through is
            // 1,000,009: "1000000" is accepted, but "10000000" becomes -1 on its eighth digit. Any
            // non-digit, including a sign, also gives -1.
            if (*c < '0' || *c > '9' || number > 100000) {
                number = -1;
                break;
            }
            number = number * 10 + (*c - '0');
        }
        // An empty argument leaves number at 0, so "0", "" and rejected text all fall through to
        // the usage error.
        if (number > 0) {
            options.restore = true;
            options.number = number;
            return ex::RunSnapshotTool(options, std::cout, std::cerr, take_ledger);
        }
    }
    std::cerr << ex::SnapshotUsage();
    return ex::kSnapshotsBadUsage;
}

}  // namespace ravelto::app
