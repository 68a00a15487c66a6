/*
 * Settings dialogs asked through Questions: company info with a registration-number check, title
 * colours, setting and asking the startup password, and the payment kinds. Each edit writes its
 * settings file under start_dir. A SettingsFileError is shown and not rethrown, so company info,
 * colours and payment kinds still return the edited values when the write fails. Only
 * SetStartupPassword reports a failed write, by returning false.
 */
#include "core/ledgerwin/settings_dialogs.h"

#include "core/settings/registration_number.h"
#include "core/settings/settings_file.h"
#include "core/settings/startup_settings.h"
#include "core/text/cp932.h"

namespace ravelto {

// The number is normalized in place. A number that cannot be normalized is refused. An empty
// result is accepted without a check digit. A check digit that does not fit asks Yes/No, and Yes
// keeps the number.
bool AcceptRegistrationNumber(Questions& questions, std::string& number) {
    std::optional<std::string> normalized = NormalizeRegistrationNumber(number);
    if (!normalized) {
        questions.Error(
            sj("登録番号は「T」に続けて13桁の数字で入力してください（例：T1234567890123）。"));
        return false;
    }
    number = *normalized;
    if (number.empty() || RegistrationCheckDigitFits(number)) return true;
    return questions.Message({MessageKind::Warning,
                              sj("登録番号 ") + number +
                                  sj(" は検査用の数字（Tの次の1桁）が合いません。\r"
                                     "入力の誤りがないか確かめてください。\r"
                                     "このまま保存しますか？"),
                              MessageButtons::YesNo,
                              {},
                              {}}) == Answer::Yes;
}

// On OK, current takes the accepted values and true is returned even if the write failed. On
// cancel, the typed values still stay in current and false is returned.
bool EditCompanyInfo(Questions& questions, const std::filesystem::path& start_dir,
                     CompanyInfo& current) {
    const std::string kept_number = current.RegistrationNumber;
    CompanyInfoResult result = questions.EditCompanyInfo({current});
    // A number refused is asked again with everything else as typed.
    while (result.ok && !AcceptRegistrationNumber(questions, result.values.RegistrationNumber))
        result = questions.EditCompanyInfo({result.values});
    current = result.values;
    if (!result.ok) {
        // What was typed stays for printing, but only a number of the right shape.
        std::optional<std::string> typed = NormalizeRegistrationNumber(current.RegistrationNumber);
        // A typed number that cannot be normalized falls back to the number held before the
        // dialog.
        current.RegistrationNumber = typed ? *typed : kept_number;
        return false;
    }
    try {
        current.Write(start_dir);
    } catch (const SettingsFileError& error) {
        ShowError(questions, error);
    }
    return true;
}

void AskCompanyInfoWhenMissing(Questions& questions, const std::filesystem::path& start_dir,
                               CompanyInfo& current) {
    if (!CompanyInfo::FileExists(start_dir)) EditCompanyInfo(questions, start_dir, current);
}

// Cancel returns nullopt and leaves the file untouched.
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

// Both entries must match. Cancelling either one returns false with nothing written, and a write
// failure also returns false.
bool SetStartupPassword(Questions& questions, const std::filesystem::path& start_dir) {
    // Typed twice, as it cannot be read back: a slip of the finger would
    // otherwise lock the ledger at the next start.
    std::optional<std::string> typed;
    for (;;) {
        typed = questions.AskPassword({sj(dialog_text::kPassSetCaption)});
        if (!typed) return false;
        std::optional<std::string> again =
            questions.AskPassword({sj(dialog_text::kPassConfirmCaption)});
        if (!again) return false;
        if (*again == *typed) break;
        questions.Error(
            sj("パスワードが一致しません。\rもう一度、同じパスワードを2回入力してください。"));
    }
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

// An empty stored password means no password is asked. With kPasswordTries at 3, a first wrong
// entry says 2 tries remain, and a third wrong entry ends with false. Cancel returns false at
// once.
bool AskStartupPassword(Questions& questions, std::string_view startup_password) {
    if (startup_password.empty()) return true;
    for (int tried = 1;; ++tried) {
        std::optional<std::string> typed = questions.AskPassword({sj(dialog_text::kPassCaption)});
        if (!typed) return false;
        if (*typed == startup_password) return true;
        if (tried >= kPasswordTries) {
            questions.Error(sj("パスワードが違います。\rプログラムを終了します。"));
            return false;
        }
        questions.Error(sj("パスワードが違います。\rもう一度入力してください（あと") +
                        std::to_string(kPasswordTries - tried) + sj("回）。"));
    }
}

// Cancel returns nullopt; otherwise the edited lines are written as the payment kinds and
// returned.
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

}  // namespace ravelto
