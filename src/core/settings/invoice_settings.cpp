/*
 * Turns the invoice settings into the four lines of their file and back, and maps the rounding to
 * and from its shown name. It also works out the archive folder when none is chosen.
 */
#include "core/settings/invoice_settings.h"

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto {

const std::string& TaxRoundingName(TaxRounding rounding) {
    static const std::string down = sj("切り捨て");
    static const std::string half = sj("四捨五入");
    static const std::string up = sj("切り上げ");
    // Down, and any value outside the three cases, returns 切り捨て.
    switch (rounding) {
        case TaxRounding::HalfUp:
            return half;
        case TaxRounding::Up:
            return up;
        case TaxRounding::Down:
            break;
    }
    return down;
}

std::optional<TaxRounding> TaxRoundingOf(const std::string& cp932_name) {
    // This is the inverse of TaxRoundingName. Text matching none of the three names gives nothing,
    // and Read then keeps the current rounding.
    for (TaxRounding r : {TaxRounding::Down, TaxRounding::HalfUp, TaxRounding::Up})
        if (TaxRoundingName(r) == cp932_name) return r;
    return std::nullopt;
}

const std::string& HonorificCompany() {
    static const std::string s = sj("御中");
    return s;
}

const std::string& HonorificPerson() {
    static const std::string s = sj("様");
    return s;
}

InvoiceSettings::InvoiceSettings() : honorific(HonorificPerson()) {}

void InvoiceSettings::Read(const std::filesystem::path& start_dir) {
    const SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    if (!file.Exists()) return;
    if (auto r = TaxRoundingOf(file.Text(1))) rounding = *r;
    const std::string h = file.Text(2);
    if (h == HonorificCompany() || h == HonorificPerson()) honorific = h;
    const std::string dir = file.Text(3);
    // The file holds CP932; the folder's name is the file system's own.
    archive_dir = dir.empty() ? std::filesystem::path() : [&] {
        const std::string utf8 = Cp932ToUtf8Lenient(dir);
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }();
    rest_of_fees_is_advance = file.Bool(4, false);
}

void InvoiceSettings::Write(const std::filesystem::path& start_dir) const {
    std::string dir;
    try {
        const std::u8string utf8 = archive_dir.u8string();
        // A folder name that CP932 cannot hold throws here, before WriteSettingsFile runs, so the
        // old file stays.
        dir = Utf8ToCp932(std::string(utf8.begin(), utf8.end()));
    } catch (const TextError& e) {
        throw SettingsFileError(std::string("控えの保存先の名前を保存できません。") + e.what());
    }
    WriteSettingsFile(
        start_dir, kFileName,
        {TaxRoundingName(rounding), honorific, dir, BoolText(rest_of_fees_is_advance)});
}

std::filesystem::path InvoiceSettings::ArchiveRoot(const std::filesystem::path& data_dir) const {
    if (!archive_dir.empty()) return archive_dir;
    std::filesystem::path dir = data_dir;
    // A trailing separator leaves an empty filename. Stripping it first makes both C:/shop/DATA/
    // and C:/shop/DATA give C:/shop/ARCHIVE.
    if (dir.filename().empty()) dir = dir.parent_path();
    return dir.parent_path() / "ARCHIVE";
}

}  // namespace ravelto
