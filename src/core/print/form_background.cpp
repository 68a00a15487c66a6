#include "core/print/form_background.h"

#include <system_error>

#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::print {

namespace fs = std::filesystem;

// File names on disk are UTF-8 (the native narrow encoding here).

namespace {

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// dir / (stem + ext), or a file of dir whose name differs from it only in
// the case of the extension.
std::optional<fs::path> Find(const fs::path& dir, const std::string& stem_utf8,
                             const std::string& ext) {
    std::error_code ec;
    const fs::path exact = dir / PathFromUtf8(stem_utf8 + ext);
    if (fs::is_regular_file(exact, ec)) return exact;
    const std::string wanted = stem_utf8 + ext;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = PathUtf8(it->path().filename());
        if (name.size() != wanted.size() || name.compare(0, stem_utf8.size(), stem_utf8) != 0)
            continue;
        if (SameIgnoringAsciiCase(name.substr(stem_utf8.size()), ext) &&
            fs::is_regular_file(it->path(), ec))
            return it->path();
    }
    return std::nullopt;
}

}  // namespace

const std::string& ImageFileFilter() {
    static const std::string s = sj("ｲﾒｰｼﾞﾌｧｲﾙ|*.jpg;*.bmp;");
    return s;
}

std::optional<fs::path> FormImageFile(const fs::path& dir, const std::string& base) {
    if (base.empty()) return std::nullopt;
    std::string stem;
    try {
        stem = Cp932ToUtf8(base);
    } catch (const TextError&) {
        return std::nullopt;  // no file can be named so
    }
    if (stem.find('/') != std::string::npos) return std::nullopt;  // a name, never a path
    if (auto jpg = Find(dir, stem, ".jpg")) return jpg;
    return Find(dir, stem, ".bmp");
}

fs::path BlankImageFile(const fs::path& dir) {
    return dir / PathFromUtf8("白地.jpg");
}

fs::path PreviewImageFile(const fs::path& dir, const std::string& base) {
    if (auto own = FormImageFile(dir, base)) return *own;
    return BlankImageFile(dir);
}

std::string ImageBaseName(const fs::path& chosen) {
    return Utf8ToCp932(PathUtf8(chosen.stem()));
}

}  // namespace ravelto::print
