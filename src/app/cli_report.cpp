// ravelto-cli report: see core/reports/report_command.h.
#include "app/cli_report.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/reports/report_command.h"

// The caller must pass argc of at least 2, since argv[1] is taken to be "report" and is not
// checked here.
int Report(int argc, char** argv) {
    // Drops the program name and "report", so the report command gets only the words after the
    // subcommand.
    std::vector<std::string> args(argv + 2, argv + argc);
    ravelto::SystemClock clock;
    // The report runs against the current working directory and the real clock, and its return
    // value becomes the process exit code.
    return ravelto::reports::RunReportCommand(args, std::filesystem::current_path(), clock,
                                              std::cout, std::cerr);
}
