#pragma once

// ravelto-cli export …: argv as main has it, argv[1] being "export".
int Export(int argc, char** argv);
