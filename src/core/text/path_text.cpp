/*
 * Converts between UTF-8 text and file system paths, with one pair for Windows and one for other
 * systems.
 */
#include "core/text/path_text.h"

namespace ravelto {

#ifdef _WIN32

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    // Building from a u8string makes the library read the bytes as UTF-8 rather than in the narrow
    // code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#else

// The file system takes the bytes as they are.
std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::string(utf8));
}

std::string PathUtf8(const std::filesystem::path& path) {
    return path.string();
}

#endif

}  // namespace ravelto
