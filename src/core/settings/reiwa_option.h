#pragma once

// Whether dates are shown in 令和, as the start directory keeps it in
// RcReiwa.INI: one line, "True" or "False". The conversion itself is text's
// (core/text/reiwa.h).

#include <filesystem>

namespace ravelto {

inline constexpr const char* kReiwaOptionFile = "RcReiwa.INI";

// The option as the start directory keeps it: on when the file is missing.
bool ReadReiwaOption(const std::filesystem::path& start_dir);
// Throws SettingsFileError.
void WriteReiwaOption(const std::filesystem::path& start_dir, bool on);

}  // namespace ravelto
