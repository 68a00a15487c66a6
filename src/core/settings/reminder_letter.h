#pragma once

// The payment reminder's own settings, kept in RcReminder.INI in the start
// directory (never in User.INI, which other installations read):
//   1 the days from the day of sending to the payment deadline (1..365)
//   2 the bank account the customer pays into (one line)
//   3 the age that counts as overdue: 1..3 month periods (default 2)
//   4 the overdue amount a reminder is sent from, in yen
//   5… the letter's text, one line each, as the user edited it
// CP932.

#include <filesystem>
#include <string>
#include <vector>

namespace ravelto {

inline constexpr const char* kReminderLetterFile = "RcReminder.INI";

struct ReminderLetter {
    int deadline_days = 14;
    std::string bank_account;  // CP932
    int overdue_months = 2;
    int minimum = 1;                // yen: from this overdue amount on
    std::vector<std::string> text;  // CP932, one line each

    // The polite standard text a new installation starts with.
    static std::vector<std::string> StandardText();

    // A missing file (or one without text lines) gives the defaults and the
    // standard text. Throws SettingsFileError only for a file that cannot be read.
    void Read(const std::filesystem::path& start_dir);
    // Throws SettingsFileError; the old file is then untouched. A text line
    // holding a line break is refused.
    void Write(const std::filesystem::path& start_dir) const;
};

}  // namespace ravelto
