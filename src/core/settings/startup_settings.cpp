/*
 * Loads and saves the start directory's small settings files, each struct mapping fixed line
 * numbers to its fields through SettingsFile and WriteSettingsFile. Each Read either resets its
 * fields to their defaults first or sets them straight from what the file gives, so a missing file
 * or a bad line ends in defaults. StartupSettings::Read calls the readers in a fixed order, and a
 * SettingsFileError from one stops those after it.
 */
#include "core/settings/startup_settings.h"

#include <algorithm>
#include <string_view>

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto {

std::vector<std::string> PaymentKindsIni::DefaultKinds() {
    return {sj("口座振込み"), sj("持参")};
}

namespace {

// The first `limit` bytes of CP932 text, never half a double-byte character.
std::string_view CutAt(std::string_view text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
        // A lead byte is counted together with its trail byte, so the cut always falls between
        // characters; with limit 255 and a two-byte character at offsets 254 and 255, next is 256
        // and end stays 254.
        size_t next = end + (IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
        if (next > limit) break;
        end = next;
    }
    // end can pass the text's size by one when the last byte is a lead byte with no trail byte;
    // min keeps substr within the text.
    return text.substr(0, std::min(end, text.size()));
}

}  // namespace

void PaymentKindsIni::Read(const std::filesystem::path& start_dir) {
    const SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    Kinds = DefaultKinds();
    LeftOut = false;
    if (!file.Exists()) return;
    const std::vector<std::string>& lines = file.Lines();
    std::vector<std::string> kinds;
    // More than kMaxKinds lines, or any line shortened by CutAt, sets LeftOut; lines past
    // kMaxKinds are not read at all.
    bool left_out = lines.size() > static_cast<size_t>(kMaxKinds);
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kMaxKinds); ++i) {
        std::string_view kind = CutAt(lines[i], kMaxKindBytes);
        if (kind.size() < lines[i].size()) left_out = true;
        kinds.emplace_back(kind);
    }
    // A list is taken whole or not at all: a line that is not Shift-JIS means
    // the file is not ours.
    for (const auto& kind : kinds)
        if (!IsSettingsValue(kind)) return;
    // Reached only when every kept kind is valid, so Kinds and LeftOut change together; otherwise
    // the defaults set above stay.
    Kinds = std::move(kinds);
    LeftOut = left_out;
}

void PaymentKindsIni::Write(const std::filesystem::path& start_dir) const {
    WriteSettingsFile(start_dir, kFileName, Kinds);
}

std::string ReceiveIni::DefaultNoImportTitle() {
    return sj("見積");
}

bool ReceiveIni::IsSettleDay(int day) {
    return day == 0 || day == 5 || day == 10 || day == 15 || day == 20 || day == 25;
}

void ReceiveIni::Read(const std::filesystem::path& start_dir) {
    *this = ReceiveIni();
    SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    if (!file.Exists()) return;
    // Bool gives false for a missing line, so a file shorter than seven lines turns off the
    // switches past its end, whatever their initial value.
    FuriganaShown = file.Bool(1, true);
    SettleDay = file.Int(2, 0, 0, 25);
    // Int accepts 0 to 25; IsSettleDay then drops the values between the allowed days, so 7
    // becomes 0.
    if (!IsSettleDay(SettleDay)) SettleDay = 0;
    CarryOverMethod = file.Int(3, 0, 0, 2);
    NoImportTitle = file.Text(4);
    // Text gives empty text for both a missing and an invalid line, and each then falls back to
    // the default title.
    if (NoImportTitle.empty()) NoImportTitle = DefaultNoImportTitle();
    DisplayItemsOnly = file.Bool(5, true);
    CurrentMonthOnly = file.Bool(6, false);
    BackupPeriodLimited = file.Bool(7, false);
}

void ReceiveIni::Write(const std::filesystem::path& start_dir) const {
    // The line order matches Read, and std::to_string writes plain decimals that Int reads back.
    WriteSettingsFile(start_dir, kFileName,
                      {BoolText(FuriganaShown), std::to_string(SettleDay),
                       std::to_string(CarryOverMethod), NoImportTitle, BoolText(DisplayItemsOnly),
                       BoolText(CurrentMonthOnly), BoolText(BackupPeriodLimited)});
}

std::string BackupNameIni::DefaultPrefix() {
    return sj("入金");
}

void BackupNameIni::Read(const std::filesystem::path& start_dir) {
    *this = BackupNameIni();
    SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    if (!file.Exists()) return;
    BackupNamePrefix = file.Text(1);
    // An empty or missing first line gives the default prefix; the suffix may stay empty.
    if (BackupNamePrefix.empty()) BackupNamePrefix = DefaultPrefix();
    BackupNameSuffix = file.Text(2);
}

void BackupNameIni::Write(const std::filesystem::path& start_dir) const {
    WriteSettingsFile(start_dir, kFileName, {BackupNamePrefix, BackupNameSuffix});
}

void RepairWriteIni::Read(const std::filesystem::path& start_dir) {
    // No Exists check is needed: a missing or empty file has no lines, and Text(1) then gives
    // empty text.
    RepairWriteItem = SettingsFile::Read(start_dir, kFileName).Text(1);
}

void RepairWriteIni::Write(const std::filesystem::path& start_dir) const {
    WriteSettingsFile(start_dir, kFileName, {RepairWriteItem});
}

void PasswordIni::Read(const std::filesystem::path& start_dir) {
    // Kept byte for byte, valid Shift-JIS or not: a damaged line still locks
    // the ledger (nothing typed matches it) instead of silently opening it.
    const SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    // Lines() returns the stored bytes unchecked, where Text would give empty text for an invalid
    // line.
    StartupPassword = file.LineCount() >= 1 ? file.Lines().front() : std::string();
}

void PasswordIni::Write(const std::filesystem::path& start_dir) const {
    WriteSettingsFile(start_dir, kFileName, {StartupPassword});
}

void BackupDirectoryIni::Read(const std::filesystem::path& start_dir) {
    BackupDirectory = SettingsFile::Read(start_dir, kFileName).Text(1);
}

void BackupDirectoryIni::Write(const std::filesystem::path& start_dir) const {
    WriteSettingsFile(start_dir, kFileName, {BackupDirectory});
}

void StartupSettings::Read(const std::filesystem::path& start_dir) {
    // The order of these calls is the order the ledger window reads its files.
    PaymentKinds.Read(start_dir);
    Receive.Read(start_dir);
    BackupName.Read(start_dir);
    RepairWrite.Read(start_dir);
    Password.Read(start_dir);
    BackupDir.Read(start_dir);
}

}  // namespace ravelto
