#pragma once

// File names as text. The core keeps a name the user typed, or a message
// shows, in UTF-8; a path is made from it, and turned back into it, through
// these two, never through the system's narrow code page (on Japanese
// Windows that is CP932, which cannot carry every name a folder may have).

#include <filesystem>
#include <string>
#include <string_view>

namespace ravelto {

// The path named by UTF-8 text.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// The path's name as UTF-8 text.
std::string PathUtf8(const std::filesystem::path& path);

}  // namespace ravelto
