#pragma once

// インボイス設定: how the shop's qualified invoices are made, kept in
// RcInvoice.INI in the start directory (four lines, CP932): the rounding of
// the tax (切り捨て, 四捨五入 or 切り上げ), the honorific after the customer's
// name (御中 or 様), the archive folder (empty: ARCHIVE beside the database
// directory), and whether the 諸費用 that are no statutory fee are 立替金
// ("True") or taxable ("False"). User.INI is not touched.

#include <filesystem>
#include <optional>
#include <string>

namespace ravelto {

// How the tax of a document is rounded to the yen.
enum class TaxRounding { Down = 0, HalfUp = 1, Up = 2 };

// 切り捨て, 四捨五入, 切り上げ (CP932), as the settings and the documents say.
const std::string& TaxRoundingName(TaxRounding rounding);
std::optional<TaxRounding> TaxRoundingOf(const std::string& cp932_name);

struct InvoiceSettings {
    static constexpr const char* kFileName = "RcInvoice.INI";

    TaxRounding rounding = TaxRounding::Down;
    std::string honorific;              // 御中 or 様 (CP932); the default is 様
    std::filesystem::path archive_dir;  // empty: the default folder
    bool rest_of_fees_is_advance = false;

    InvoiceSettings();
    // A missing file or line keeps the default; a value not offered reads as
    // its default.
    void Read(const std::filesystem::path& start_dir);
    // Throws SettingsFileError; the old file is then untouched.
    void Write(const std::filesystem::path& start_dir) const;

    // ARCHIVE beside the database directory, or the folder chosen.
    std::filesystem::path ArchiveRoot(const std::filesystem::path& data_dir) const;

    bool operator==(const InvoiceSettings&) const = default;
};

// The two honorifics offered (CP932).
const std::string& HonorificCompany();  // 御中
const std::string& HonorificPerson();   // 様

}  // namespace ravelto
