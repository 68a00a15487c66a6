/*
 * Reads and writes the print forms' item font face as the single line of a settings file, giving a
 * fixed default face when no face is stored.
 */
#include "core/print/item_font.h"

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::print {

const std::string& DefaultItemFont() {
    static const std::string s = sj("ＪＳゴシック");
    return s;
}

std::string ReadItemFont(const std::filesystem::path& dir) {
    const SettingsFile file = SettingsFile::Read(dir, kItemFontFile);
    std::string face = file.Text(1);
    return face.empty() ? DefaultItemFont() : face;
}

void WriteItemFont(const std::filesystem::path& dir, const std::string& face) {
    WriteSettingsFile(dir, kItemFontFile, {face});
}

}  // namespace ravelto::print
