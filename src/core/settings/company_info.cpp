/*
 * Loads and saves the seven company lines of User.INI and the registration number, which is kept
 * in its own file. Read fills only what the files hold. Write saves User.INI first, so a failure
 * there leaves the number's file unwritten.
 */
#include "core/settings/company_info.h"

#include "core/settings/registration_number.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto {

const std::array<std::string, CompanyInfo::kLineCount>& CompanyInfo::Labels() {
    static const std::array<std::string, kLineCount> labels = {
        sj("自　住　所　："),  sj("自　社　名　："),  sj("自 社 名 付："),   sj("自電話番号："),
        sj("追　  加   １："), sj("追　  加   ２："), sj("追　  加   ３："),
    };
    return labels;
}

const std::array<std::string, CompanyInfo::kLineCount>& CompanyInfo::ItemNames() {
    static const std::array<std::string, kLineCount> names = {
        sj("自住所"),         sj("自社名"),         sj("自社名付"),       sj("自電話番号"),
        sj("自社情報追加１"), sj("自社情報追加２"), sj("自社情報追加３"),
    };
    return names;
}

bool CompanyInfo::FileExists(const std::filesystem::path& start_dir) {
    // Passing an error code instead of allowing an exception means a start directory that cannot
    // be checked counts as having no file.
    std::error_code ec;
    return std::filesystem::exists(start_dir / kFileName, ec);
}

void CompanyInfo::Read(const std::filesystem::path& start_dir) {
    SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    if (file.Exists()) {
        for (int i = 0; i < kLineCount; ++i)
            Lines[static_cast<size_t>(i)] = file.Text(i + 1);
    }
    SettingsFile number = SettingsFile::Read(start_dir, kRegistrationNumberFile);
    if (number.Exists()) RegistrationNumber = number.Text(1);
}

void CompanyInfo::Write(const std::filesystem::path& start_dir) const {
    WriteSettingsFile(start_dir, kFileName, std::vector<std::string>(Lines.begin(), Lines.end()));
    std::error_code ec;
    if (!RegistrationNumber.empty() ||
        std::filesystem::exists(start_dir / kRegistrationNumberFile, ec))
        WriteSettingsFile(start_dir, kRegistrationNumberFile, {RegistrationNumber});
}

}  // namespace ravelto
