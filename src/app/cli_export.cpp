// ravelto-cli export: see core/journal/export_command.h.
#include "app/cli_export.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/journal/export_command.h"

// Passes the arguments after the command name to RunExportCommand, with the current directory as
// the start directory, the system clock and the standard streams.
int Export(int argc, char** argv) {
    std::vector<std::string> args(argv + 2, argv + argc);
    ravelto::SystemClock clock;
    return ravelto::journal::RunExportCommand(args, std::filesystem::current_path(), clock,
                                              std::cout, std::cerr);
}
