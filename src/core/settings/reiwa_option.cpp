/*
 * Reads and writes the one-line 令和 option. Reading gives on unless the file exists and its first
 * line reads as false.
 */
#include "core/settings/reiwa_option.h"

#include "core/settings/settings_file.h"

namespace ravelto {

bool ReadReiwaOption(const std::filesystem::path& start_dir) {
    const SettingsFile file = SettingsFile::Read(start_dir, kReiwaOptionFile);
    return file.Bool(1, true) || !file.Exists();
}

void WriteReiwaOption(const std::filesystem::path& start_dir, bool on) {
    WriteSettingsFile(start_dir, kReiwaOptionFile, {on ? "True" : "False"});
}

}  // namespace ravelto
