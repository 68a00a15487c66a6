#pragma once

// The ledger window's search: the search dialog TFindDlg as the window keeps
// it between searches (its field list from RcFind.INI, the method from
// RcFType.INI), and the handlers of its search text. The three commands are
// the window's (ReceiveDataForm::Find2Click …). Text is CP932.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/questions.h"
#include "core/text/eradate.h"

namespace ravelto::ledgerwin {

// Texts of the search dialog, UTF-8 as the window shows them.
namespace find_text {
inline constexpr const char* kCaption = "検索";
inline constexpr const char* kFieldLabel = "検索項目";
inline constexpr const char* kTextLabel = "検索内容";
inline constexpr const char* kMethodCaption = "検索方法";
inline constexpr const char* kMethods[3] = {"全件", "全件（確認有）", "指定月のみ"};
inline constexpr const char* kOk = "OK";
}  // namespace find_text

inline constexpr int kFindAll = 0;         // 全件
inline constexpr int kFindAllAsking = 1;   // 全件（確認有）
inline constexpr int kFindShownMonth = 2;  // 指定月のみ

// The search dialog between searches.
struct FindSettings {
    bool created = false;
    std::vector<std::string> fields;  // FindComboBox's items
    std::string field;
    std::string text;
    int method = kFindAll;
    bool last_ok = false;   // last closed with OK: 次を検索 and 前を検索 may search
    int saved_method = -1;  // what RcFType.INI holds; -1 when it is missing
};

enum class SearchStart { First, Next, Back };

// The field list without RcFind.INI.
std::vector<std::string> DefaultFindFields();

// The dialog's creation: the lines of RcFind.INI (when it holds any) replace
// the field list, whose first item is shown; line 1 of RcFType.INI selects
// the method (0 when it is not 0, 1 or 2); the search text is empty.
FindSettings CreateFindDialog(const std::filesystem::path& start_dir);

// OK: the method is kept in RcFType.INI for the next start (the file is
// written only when it does not hold it yet).
void WriteFindMethod(const std::filesystem::path& start_dir, FindSettings& settings);

// Leaving the search text: "$DATE" becomes today's era date string, in 令和
// while dates are shown in 令和.
std::string FindEditExitText(std::string_view text, Date today);

// The text a date field is searched for: a date typed in 令和 (its digits
// full-width or not) in the 平成 form the ledger stores; other text as typed.
std::string DateSearchText(std::string_view text);

// A double-click in the search text: for the date items (売上日, 入庫日,
// 出庫日, お預り日, 入金日1, 入金日2) the date dialog's request, opened on the
// date of the text (its missing parts today's); nothing for another item.
std::optional<DatePickRequest> FindEditDateRequest(std::string_view field_item,
                                                   std::string_view text, Date today);

// The ledger field an item of the list searches: 車種 stands for the vehicle
// name 車名; every other item is the field of its own name.
std::string FindFieldOf(std::string_view field_item);

}  // namespace ravelto::ledgerwin
