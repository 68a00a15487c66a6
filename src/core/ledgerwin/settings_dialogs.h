#pragma once

// What the ledger window does with its five settings dialogs: the company
// information, the title colours, the start-up password, the payment-kind
// list and the version. Each asks through Questions and writes its settings
// file through the settings structures; a file that cannot be written ends
// the OK with the file's error shown, and what was typed stays in memory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/questions.h"
#include "core/settings/company_info.h"
#include "core/settings/title_colors.h"

namespace ravelto {

// Texts of the dialogs, UTF-8 as the windows show them.
namespace dialog_text {
inline constexpr const char* kUserSetCaption = "自社情報";
inline constexpr const char* kColorCaption = "ﾀｲﾄﾙ色変更";
inline constexpr const char* kColorLabels[3] = {"ﾀｲﾄﾙの色", "境界線の色", "書き込み不可部分の色"};
inline constexpr const char* kPassCaption = "パスワード";
inline constexpr const char* kPassSetCaption = "パスワードの設定";
inline constexpr const char* kPassPrompt = "パスワードを入力してください。";
inline constexpr const char* kPassConfirmCaption = "パスワードの確認";
inline constexpr const char* kPassConfirmPrompt = "確認のため、もう一度入力してください。";
inline constexpr const char* kListEditCaption = "ﾘｽﾄ修正";
inline constexpr const char* kPaymentKindsHeading = "”入金種別”の修正";
inline constexpr const char* kVersionCaption = "ﾊﾞｰｼﾞｮﾝ情報";
inline constexpr const char* kProductTitle = "ラヴェルト For Win32";
inline constexpr const char* kVersionLine = "Version 1.20";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kListOk = "OK(&Y)";
inline constexpr const char* kCancel = "ｷｬﾝｾﾙ";
}  // namespace dialog_text

// 自社情報(&J): shows the company information. What was typed becomes
// `current` whether the dialog ends with OK or ｷｬﾝｾﾙ (printing uses it until
// the program ends); OK also writes User.INI. The registration number is
// checked on OK (AcceptRegistrationNumber); a refused one shows the dialog
// again. Returns true for OK.
bool EditCompanyInfo(Questions& questions, const std::filesystem::path& start_dir,
                     CompanyInfo& current);

// Checks the registration number typed in the company information and puts
// it in its stored form. A text that is no "T" + 13 digits is refused with a
// message; a number whose check digit does not fit is kept only when the user
// says so. True when the number may be saved.
bool AcceptRegistrationNumber(Questions& questions, std::string& number);

// The start-up step: without User.INI in the start directory, ask for the
// company information once.
void AskCompanyInfoWhenMissing(Questions& questions, const std::filesystem::path& start_dir,
                               CompanyInfo& current);

// ﾀｲﾄﾙ色変更(&T): shows the colour dialog with `current`. After OK the new
// names are returned (the caller applies them) and RcTitleColor.INI is
// written; otherwise nothing changes.
std::optional<TitleColors> EditTitleColors(Questions& questions,
                                           const std::filesystem::path& start_dir,
                                           const TitleColors& current);

// パスワードの設定: asks for the new password twice; two texts that differ are
// refused with a message and asked for again. After OK RcPass.INI holds the
// text as typed (empty removes the password from the next start). Returns
// true when the file was written.
bool SetStartupPassword(Questions& questions, const std::filesystem::path& start_dir);

// Tries the start-up prompt gives before the program ends.
inline constexpr int kPasswordTries = 3;

// The start-up prompt. True when no password is set or the text typed is
// exactly the password; a wrong text is said so and asked again, up to
// kPasswordTries in all. Closing the prompt without OK refuses at once.
bool AskStartupPassword(Questions& questions, std::string_view startup_password);

// リスト修正 ▸ 入金種別: edits the payment kinds. After OK the memo's lines
// are returned (the caller gives them to the three payment-kind boxes) and
// RcInType.INI is written; ｷｬﾝｾﾙ returns nothing.
std::optional<std::vector<std::string>> EditPaymentKinds(Questions& questions,
                                                         const std::filesystem::path& start_dir,
                                                         const std::vector<std::string>& current);

}  // namespace ravelto
