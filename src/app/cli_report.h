#pragma once

// ravelto-cli report …: argv as main has it, argv[1] being "report".
int Report(int argc, char** argv);
