#pragma once

// Everything the program asks the user goes through Questions: message boxes,
// the one-line input box, the file dialogs and the program's own dialogs
// ("show dialog X with these values and give me its result"). The Qt layer
// answers with real dialogs, tests with scripted answers, the command-line
// tool from its flags. Text is CP932 throughout.
//
// A dialog kind is one virtual with its own request and result types; a new
// dialog adds its own virtual and leaves the others as they are. Dialogs over
// the values of a room above this one are asked through a small interface of
// that room (print::ListPrintQuestions), which the same classes implement.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/company_info.h"
#include "core/settings/title_colors.h"
#include "core/text/eradate.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    std::string text;  // "\r" breaks a line
    MessageButtons buttons = MessageButtons::Ok;
    std::string caption;  // empty: the caption of its kind (情報, 警告, エラー, 確認)
    // The text in UTF-8 when it names a character CP932 lacks (`text` holds
    // "?" there): a box that can show it shows this instead.
    std::string utf8_text;
};

struct InputRequest {
    std::string caption;
    std::string prompt;
    std::string initial;
};

struct FileFilter {
    std::string description;  // "CSV ファイル"
    std::string patterns;     // "*.csv" or "*.csv;*.txt"
};

struct FileDialogRequest {
    std::string caption;
    std::filesystem::path directory;  // first folder shown; empty: the current one
    std::string file_name;            // proposed name
    std::vector<FileFilter> filters;
    std::string default_extension;  // added to a typed name without one ("csv")
    bool confirm_overwrite = true;  // save dialog: ask before choosing an existing file
};

// TPassDlg: the start-up prompt (caption "パスワード") and the setting
// (caption "パスワードの設定"). Result: the text typed, or nothing when the
// dialog was closed without OK.
struct PasswordRequest {
    std::string caption;
};

// TUserSetForm. The fields keep what was typed also when the dialog is left
// with ｷｬﾝｾﾙ, so the result carries the values either way.
struct CompanyInfoRequest {
    CompanyInfo values;
};
struct CompanyInfoResult {
    bool ok = false;
    CompanyInfo values;
};

// TColorDlg. Result: the three names of the boxes after OK, or nothing.
struct TitleColorsRequest {
    TitleColors values;
};

// TListEditForm. Result: the lines of the memo after OK, or nothing.
struct ListEditRequest {
    std::string heading;
    std::vector<std::string> lines;
};

// TDateSDlg on a date field: the calendar is set to day 1, then to the
// year, month and day of `date` (CharToDate of the field's text), in that
// order. Result: the picked date as the dialog leaves it (ChangeChar is
// applied by the caller), or nothing when no date was picked.
struct DatePickRequest {
    std::string field_text;
    Date date;
};

// ---- Batch payment and the period ------------------------------------------

// TInputSetDlg (一括入金): the date box, the amount box and the payment-kind
// box as the dialog shows them, the date box holding today's date. `today`
// is what the date dialog opens on for a date box it cannot read. Result: the
// three texts after OK, or nothing when the dialog was closed otherwise.
struct BatchPaymentRequest {
    std::string date_text;
    std::string amount_text;
    std::vector<std::string> kinds;
    Date today;
};
struct BatchPaymentResult {
    std::string date_text;
    std::string amount_text;
    std::string kind_text;
};

// TMSetDlg (期間設定): the month labels of both lists (item 0 the newest
// month) and the items selected at first. Result: the items selected after
// OK (-1 for a list whose typed text is none of its items), or nothing.
struct PeriodRequest {
    std::vector<std::string> items;
    int from = -1;
    int to = -1;
};
struct PeriodResult {
    int from = -1;
    int to = -1;
};

// TFindDlg (caption 検索): its field list, the field, text and method
// (0 全件, 1 全件（確認有）, 2 指定月のみ) it shows, and today (for "$DATE" and
// the date dialog of a date field). Its controls keep what was chosen however
// it is closed, so the result carries the values either way.
struct FindRequest {
    std::vector<std::string> fields;
    std::string field;
    std::string text;
    int method = 0;
    Date today;
};
struct FindResult {
    bool ok = false;
    std::string field;
    std::string text;
    int method = 0;
};

// TSettleDlg (確定時の設定): the carry-over method preselected (0
// 登録番号でまとめる, 1 名前でまとめる, 2 すべて別々にする). It has no cancel:
// however it is closed, the item selected is the result.
struct CarryOverRequest {
    int method = 0;
};
struct CarryOverResult {
    int method = 0;
};

// TRestorePatDlg (リストア選択): both lists as they stand; the dialog keeps
// them from one use to the next. Result: both lists as the dialog leaves them
// however it is closed, ok when it was closed with OK(&Y).
struct RestoreColumnsRequest {
    std::vector<std::string> left;
    std::vector<std::string> right;
};
struct RestoreColumnsResult {
    bool ok = false;
    std::vector<std::string> left;
    std::vector<std::string> right;
};

// A long command's progress, shown once it has run for half a second.
struct ProgressRequest {
    std::string caption;
    std::string label;
    bool can_cancel = true;
};
class ProgressReport {
  public:
    virtual ~ProgressReport() = default;
    // false once the user asked to cancel.
    virtual bool Step(size_t done, size_t total) = 0;
};

// TPrDateSelDlg (印刷範囲指定): the month labels of the combo box, its label
// and the entry selected when shown. Result: the entry selected after OK,
// or nothing.
struct PrintRangeRequest {
    std::vector<std::string> items;
    std::string label;
    int selected = 0;
};

// TPostForm (郵便番号変換) over the postal code table, opened on its current
// record; its search panel shown holding `search_text` when `search_panel`.
// データ読込 loads the table through `db` (a connection of the postal table's
// own). Result: the selected record's code and address after OK(&Y), or
// nothing.
struct PostFormRequest {
    store::Database* db = nullptr;
    store::Table* table = nullptr;
    std::filesystem::path start_dir;
    bool search_panel = false;
    std::string search_text;
};
struct PostFormResult {
    std::string code;
    std::string address;
};

// TSelectDlg (印刷名), the form chooser: the names of RcPrintName.INI's
// entries, the trailer included, or nothing when the file is missing (the
// list keeps what it showed). Result after OK: the entry picked from the list,
// -1 when none was (the text left as 新規追加 or typed); nothing after
// ｷｬﾝｾﾙ.
struct FormChoiceRequest {
    std::optional<std::vector<std::string>> names;
};

// TDateSelectDlg (日付選択): the date words, the number of columns they are
// laid out in and the entry selected when shown. Result: the entry selected
// when OK closed it (the dialog has no cancel).
struct DateChoiceRequest {
    std::vector<std::string> words;
    int columns = 0;
    int selected = 0;
};

// TCFormDlg (車検管理表からの呼び出し) over INDATA.db: Label1 captioned with
// the double-clicked ledger field, Label3 with the second list's field; the
// lists show first_key and second_key and begin with the ledger's values of
// their bound fields. The dialog filters and moves `vehicles` itself.
// Result: whether it was closed with OK, whether an entry was chosen in a
// list, and the INDATA.db record current when it closed (0: none).
struct CarFormRequest {
    store::Table* vehicles = nullptr;
    std::string label1;
    std::string label3;
    std::string first_key, second_key;
    std::string first_value, second_value;
};
struct CarFormResult {
    bool ok = false;
    bool chosen = false;
    int64_t row_id = 0;
};

// TPutSetDlg (修理明細書書込設定): the item name shown in its drop-down.
// Result: the drop-down's text, however the dialog was closed.
struct RepairWriteItemRequest {
    std::string item;
};

// A question over a small table: the rows under their column headings, and
// the text below them (warnings, the question itself). The restore's
// comparison of the ledger with its file asks it as はい／いいえ; the list of
// snapshots of 元に戻す offers its rows to choose from.
struct TableQuestionRequest {
    std::string caption;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::string text;  // "\r" breaks a line
    // The row chosen at first (ChooseRow).
    int selected = 0;
};
// The table and the text as plain lines, the columns padded to their widest
// cell (CP932 bytes stand for the width), "\r" between lines: for a message
// box without a table, and for the command-line tool.
std::string TableQuestionText(const TableQuestionRequest& request);

class Questions {
  public:
    virtual ~Questions() = default;

    virtual Answer Message(const MessageRequest& request) = 0;
    virtual std::optional<std::string> InputBox(const InputRequest& request) = 0;
    virtual std::optional<std::filesystem::path> OpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::filesystem::path> SaveFile(const FileDialogRequest& request) = 0;

    virtual std::optional<std::string> AskPassword(const PasswordRequest& request) = 0;
    virtual CompanyInfoResult EditCompanyInfo(const CompanyInfoRequest& request) = 0;
    virtual std::optional<TitleColors> EditTitleColors(const TitleColorsRequest& request) = 0;
    virtual std::optional<std::vector<std::string>> EditList(const ListEditRequest& request) = 0;
    virtual void ShowVersion() = 0;
    // Without a dialog nothing is picked.
    virtual std::optional<std::string> PickDate(const DatePickRequest& request) {
        (void)request;
        return std::nullopt;
    }

    // Without a dialog nothing is paid and no period is chosen.
    virtual std::optional<BatchPaymentResult> AskBatchPayment(const BatchPaymentRequest& request) {
        (void)request;
        return std::nullopt;
    }
    virtual std::optional<PeriodResult> ChoosePeriod(const PeriodRequest& request) {
        (void)request;
        return std::nullopt;
    }
    // Without a dialog nothing is searched.
    virtual FindResult Find(const FindRequest& request) {
        return {false, request.field, request.text, request.method};
    }

    // Without a dialog the method stays.
    virtual CarryOverResult ChooseCarryOver(const CarryOverRequest& request) {
        return {request.method};
    }

    // Without a dialog no column is assigned.
    virtual RestoreColumnsResult AssignRestoreColumns(const RestoreColumnsRequest& request) {
        return {false, request.left, request.right};
    }
    // Without a window no postal code is chosen.
    virtual std::optional<PostFormResult> ShowPostForm(const PostFormRequest& request) {
        (void)request;
        return std::nullopt;
    }
    // Without a dialog no form is chosen.
    virtual std::optional<int> ChooseForm(const FormChoiceRequest& request) {
        (void)request;
        return std::nullopt;
    }
    // Without a window nothing is shown and nothing cancels.
    virtual std::unique_ptr<ProgressReport> BeginProgress(const ProgressRequest& request) {
        (void)request;
        return nullptr;
    }
    // Without a dialog nothing is printed.
    virtual std::optional<int> ChoosePrintRange(const PrintRangeRequest& request) {
        (void)request;
        return std::nullopt;
    }

    // Without a dialog the selection stays.
    virtual int ChooseDateWord(const DateChoiceRequest& request) { return request.selected; }

    // Without a dialog nothing is chosen.
    virtual CarFormResult ShowCarForm(const CarFormRequest& request) {
        (void)request;
        return {};
    }
    // Without a dialog the item stays.
    virtual std::string EditRepairWriteItem(const RepairWriteItemRequest& request) {
        return request.item;
    }

    // Without a table dialog: the table and text in a confirmation box.
    virtual bool AskWithTable(const TableQuestionRequest& request) {
        return Message({MessageKind::Confirmation,
                        TableQuestionText(request),
                        MessageButtons::YesNo,
                        request.caption,
                        {}}) == Answer::Yes;
    }
    // Without a window no row is chosen.
    virtual std::optional<int> ChooseRow(const TableQuestionRequest& request) {
        (void)request;
        return std::nullopt;
    }

    // Shorthands for the message boxes.
    void Inform(std::string_view text) {
        Message({MessageKind::Information, std::string(text), MessageButtons::Ok, {}, {}});
    }
    void Warn(std::string_view text) {
        Message({MessageKind::Warning, std::string(text), MessageButtons::Ok, {}, {}});
    }
    void Error(std::string_view text) {
        Message({MessageKind::Error, std::string(text), MessageButtons::Ok, {}, {}});
    }
    bool ConfirmYesNo(std::string_view text) {
        return Message(
                   {MessageKind::Confirmation, std::string(text), MessageButtons::YesNo, {}, {}}) ==
               Answer::Yes;
    }
    Answer ConfirmYesNoCancel(std::string_view text) {
        return Message(
            {MessageKind::Confirmation, std::string(text), MessageButtons::YesNoCancel, {}, {}});
    }
};

// Shows the text of an error (what() in UTF-8, as every error of the program
// carries it) in an error box. A character Shift-JIS lacks (one the user typed
// and the error names) is shown as itself where the box can show it, else "?".
void ShowError(Questions& questions, const std::exception& error);

// UTF-8 to CP932, never failing: characters CP932 lacks become "?".
std::string Utf8ToCp932Lossy(std::string_view utf8);

}  // namespace ravelto
