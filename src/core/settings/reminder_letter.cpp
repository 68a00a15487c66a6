/*
 * Reads and writes the reminder settings: four values followed by the letter text, with the
 * standard text as the fallback.
 */
#include "core/settings/reminder_letter.h"

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto {

std::vector<std::string> ReminderLetter::StandardText() {
    return {sj("拝啓　時下ますますご清栄のこととお喜び申し上げます。"),
            sj("平素は格別のお引き立てを賜り、厚く御礼申し上げます。"),
            sj("さて、下記のご請求につきまして、本日現在ご入金の確認ができておりません。"),
            sj("ご多用中のところ誠に恐縮ではございますが、お支払期限までに下記口座へ"),
            sj("お振込みくださいますよう、お願い申し上げます。"),
            sj("なお、本状と行き違いにご入金いただいております場合は、何卒ご容赦ください。"),
            sj("敬具")};
}

void ReminderLetter::Read(const std::filesystem::path& start_dir) {
    const SettingsFile file = SettingsFile::Read(start_dir, kReminderLetterFile);
    // For a missing file only the text is set; the four numbers keep their current values.
    if (!file.Exists()) {
        text = StandardText();
        return;
    }
    deadline_days = file.Int(1, 14, 1, 365);
    bank_account = file.Text(2);
    overdue_months = file.Int(3, 2, 1, 3);
    minimum = file.Int(4, 1, 0, 2147483647);
    text.clear();
    for (int line = 5; line <= file.LineCount(); ++line)
        text.push_back(file.Text(line));
    // Trailing blank lines are dropped, so a text of only blank lines becomes the standard text.
    while (!text.empty() && text.back().empty())
        text.pop_back();
    if (text.empty()) text = StandardText();
}

void ReminderLetter::Write(const std::filesystem::path& start_dir) const {
    std::vector<std::string> lines = {std::to_string(deadline_days), bank_account,
                                      std::to_string(overdue_months), std::to_string(minimum)};
    lines.insert(lines.end(), text.begin(), text.end());
    WriteSettingsFile(start_dir, kReminderLetterFile, lines);
}

}  // namespace ravelto
