// The backup reminder at start.

#include "core/exchange/backup_reminder.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include "core/exchange/ledger_backup.h"
#include "core/ledger/questions.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace fs = std::filesystem;

namespace {

// Gives the path's UTF-8 bytes as a plain std::string, for byte-wise comparison and for conversion
// to CP932.
std::string Utf8Of(const fs::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

int DaysBetween(const Date& from, const Date& to) {
    using namespace std::chrono;
    const sys_days a{year{from.year} / month{static_cast<unsigned>(from.month)} /
                     day{static_cast<unsigned>(from.day)}};
    const sys_days b{year{to.year} / month{static_cast<unsigned>(to.month)} /
                     day{static_cast<unsigned>(to.day)}};
    // Counts calendar days, negative when `to` is earlier. From the 30th of a 31-day month to the
    // 2nd of the next gives 3.
    return static_cast<int>((b - a).count());
}

}  // namespace

fs::path BackupFolderOf(const std::string& backup_directory, const fs::path& start_dir) {
    // An empty setting means the start directory.
    if (backup_directory.empty()) return start_dir;
    const std::string utf8 = Cp932ToUtf8Lenient(backup_directory);
    fs::path text(std::u8string(utf8.begin(), utf8.end()));
    std::error_code ec;
    const char last = backup_directory.back();
    fs::path folder =
        last == '/' || last == '\\' || fs::is_directory(text, ec) ? text : text.parent_path();
    // A bare file name has no parent, so it falls back to the start directory.
    if (folder.empty()) return start_dir;
    // A relative folder is taken from the start directory, not from the working directory.
    return folder.is_absolute() ? folder : start_dir / folder;
}

std::optional<NewestBackup> FindNewestBackup(const fs::path& folder) {
    std::optional<NewestBackup> newest;
    fs::file_time_type newest_time{};
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::string ext = Utf8Of(entry.path().extension());
        for (char& c : ext)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (ext != ".CSV" || IsAddressBookFile(entry.path())) continue;
        const auto when = entry.last_write_time(ec);
        if (ec) continue;
        // Only a strictly newer file replaces the current choice, so among equal times the first
        // one met is kept.
        if (newest && when <= newest_time) continue;
        newest_time = when;
        // The file time is turned into a local calendar date for the message and the age count.
        const std::time_t t = std::chrono::system_clock::to_time_t(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(when)));
        std::tm tm{};
#ifdef _WIN32
        localtime_s(&tm, &t);
#else
        localtime_r(&t, &tm);
#endif
        newest = NewestBackup{entry.path(), {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}};
    }
    return newest;
}

std::optional<std::string> BackupReminder(const fs::path& folder, const Date& today, int days) {
    // A days value of zero or less turns the reminder off before the folder is read.
    if (days <= 0) return std::nullopt;
    const std::optional<NewestBackup> newest = FindNewestBackup(folder);
    const std::string how = sj("「ﾌｧｲﾙ」の「ﾊﾞｯｸｱｯﾌﾟ」で台帳を控えてください。");
    // No backup at all is no date to go by: the folder may be elsewhere.
    if (!newest) return std::nullopt;
    const int age = DaysBetween(newest->date, today);
    // A backup exactly `days` old still gets no reminder. With days 7, a backup 8 days old is the
    // first to get one.
    if (age <= days) return std::nullopt;
    char date[16];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", newest->date.year, newest->date.month,
                  newest->date.day);
    // The two lines of the message are split by a carriage return.
    return sj("最後のバックアップは") + date + sj("（") +
           Utf8ToCp932Lossy(Utf8Of(newest->file.filename())) + sj("）で、") + std::to_string(age) +
           sj("日たっています。\r") + how;
}

}  // namespace ravelto::exchange
