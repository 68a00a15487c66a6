#pragma once

// The reminder at start: when the newest backup in the backup folder is older
// than a number of days, one message says so with the backup's date. Text is
// CP932.

#include <filesystem>
#include <optional>
#include <string>

#include "core/text/eradate.h"

namespace ravelto::exchange {

// The folder the backups go to: BackupDirectory (INIDIR.INI, CP932) names a
// folder when it ends in a separator or is one, else the folder of the name
// it begins; empty is the start directory.
std::filesystem::path BackupFolderOf(const std::string& backup_directory,
                                     const std::filesystem::path& start_dir);

struct NewestBackup {
    std::filesystem::path file;
    Date date;
};
// The newest .CSV file of `folder` that a restore takes (no 住所録).
std::optional<NewestBackup> FindNewestBackup(const std::filesystem::path& folder);

// The reminder, or nothing when none is due. days 0: never.
std::optional<std::string> BackupReminder(const std::filesystem::path& folder, const Date& today,
                                          int days);

}  // namespace ravelto::exchange
