#pragma once

// RcCarFont.INI: one line, the font face of every item of every print form,
// on screen and on paper.

#include <filesystem>
#include <string>

namespace ravelto::print {

inline constexpr const char* kItemFontFile = "RcCarFont.INI";

// "ＪＳゴシック" (CP932), the face without the file.
const std::string& DefaultItemFont();

// The face on the file's first line; the default when the file is missing or
// its first line is empty.
std::string ReadItemFont(const std::filesystem::path& dir);

// Writes the face as the file's single line. Throws SettingsFileError.
void WriteItemFont(const std::filesystem::path& dir, const std::string& face);

}  // namespace ravelto::print
