/*
 * Runs the settings dialogs through Questions and saves each accepted result to its file in the
 * start directory. A save failure is shown to the user. Only SetStartupPassword then reports
 * failure; the other editors still return the accepted values, so the session goes on with them.
 */
#include "core/settings/settings_dialogs.h"

#include "core/settings/settings_file.h"
#include "core/settings/startup_settings.h"
#include "core/text/cp932.h"

namespace ravelto {

bool EditCompanyInfo(Questions& questions, const std::filesystem::path& start_dir,
                     CompanyInfo& current) {
    CompanyInfoResult result = questions.EditCompanyInfo({current});
    // current takes the dialog's values before the ok check, whichever way the dialog closed.
    current = result.values;
    if (!result.ok) return false;
    try {
        current.Write(start_dir);
    } catch (const SettingsFileError& error) {
        ShowError(questions, error);
    }
    return true;
}

void AskCompanyInfoWhenMissing(Questions& questions, const std::filesystem::path& start_dir,
                               CompanyInfo& current) {
    // Nothing is written on cancel, so the question comes again at the next start.
    if (!CompanyInfo::FileExists(start_dir)) EditCompanyInfo(questions, start_dir, current);
}

std::optional<TitleColors> EditTitleColors(Questions& questions,
                                           const std::filesystem::path& start_dir,
                                           const TitleColors& current) {
    std::optional<TitleColors> result = questions.EditTitleColors({current});
    if (!result) return std::nullopt;
    try {
        result->Write(start_dir);
    } catch (const SettingsFileError& error) {
        ShowError(questions, error);
    }
    return result;
}

bool SetStartupPassword(Questions& questions, const std::filesystem::path& start_dir) {
    std::optional<std::string> typed = questions.AskPassword({sj(dialog_text::kPassSetCaption)});
    if (!typed) return false;
    // A new PasswordIni with only StartupPassword set is written. An empty typed password makes
    // AskStartupPassword let everyone in.
    PasswordIni ini;
    ini.StartupPassword = *typed;
    try {
        ini.Write(start_dir);
    } catch (const SettingsFileError& error) {
        ShowError(questions, error);
        return false;
    }
    return true;
}

bool AskStartupPassword(Questions& questions, std::string_view startup_password) {
    if (startup_password.empty()) return true;
    std::optional<std::string> typed = questions.AskPassword({sj(dialog_text::kPassCaption)});
    // Cancelling the prompt, which gives no value, counts as a wrong password.
    return typed && *typed == startup_password;
}

std::optional<std::vector<std::string>> EditPaymentKinds(Questions& questions,
                                                         const std::filesystem::path& start_dir,
                                                         const std::vector<std::string>& current) {
    std::optional<std::vector<std::string>> lines =
        questions.EditList({sj(dialog_text::kPaymentKindsHeading), current});
    if (!lines) return std::nullopt;
    PaymentKindsIni ini;
    ini.Kinds = *lines;
    try {
        ini.Write(start_dir);
    } catch (const SettingsFileError& error) {
        ShowError(questions, error);
    }
    return lines;
}

std::vector<std::string> MemoLines(std::string_view text) {
    return SplitLines(text);
}

std::string MemoText(const std::vector<std::string>& lines, std::string_view line_end) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += line_end;
        text += lines[i];
    }
    // A last empty line adds one more line end: {"a", ""} with CR LF gives a, CR LF, CR LF. No
    // lines give an empty string.
    if (!lines.empty() && lines.back().empty()) text += line_end;
    return text;
}

std::pair<int, int> ListEditButtonLefts(int width) {
    int third = width / 3;
    // For example, width 300 gives third 100 and lefts 63 and 163.
    return {third - 37, third * 2 - 37};
}

}  // namespace ravelto
