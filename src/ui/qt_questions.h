#pragma once

// Questions answered by the user through real Qt dialogs: message boxes,
// QInputDialog, QFileDialog and the program's own dialogs. The program's
// dialogs are created on first use and kept until the program ends.

#include <QPointer>
#include <QWidget>

#include "core/ledger/questions.h"
#include "core/print/list_print_questions.h"

namespace ravelto::print {
class PrintOrder;
}
namespace ravelto::platform {
class UserSettings;
}

namespace ravelto::ui {

class TUserSetForm;
class TColorDlg;
class TPassDlg;
class TListEditForm;
class TVersionDlg;
class TInputSetDlg;
class TMSetDlg;
class TFindDlg;
class TSettleDlg;
class TRestorePatDlg;
class TPostForm;
class TPrintPatDlg;
class TInDTLenForm;
class TPrDateSelDlg;
class TSelectDlg;
class TDateSelectDlg;
class TPrintSlctDlg;
class TToolEditForm;
class TCFormDlg;
class TPutSetDlg;

class QtQuestions : public Questions, public print::ListPrintQuestions {
  public:
    explicit QtQuestions(QWidget* parent = nullptr);
    ~QtQuestions() override;
    QtQuestions(const QtQuestions&) = delete;
    QtQuestions& operator=(const QtQuestions&) = delete;

    // The window the dialogs belong to (the ledger window once it exists).
    void SetParent(QWidget* parent);
    // The per-user store where windows keep their placement (it outlives
    // this); without it they open where they were designed.
    void SetUserSettings(platform::UserSettings* settings) { user_settings_ = settings; }

    Answer Message(const MessageRequest& request) override;
    std::optional<std::string> InputBox(const InputRequest& request) override;
    std::optional<std::filesystem::path> OpenFile(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> SaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> AskPassword(const PasswordRequest& request) override;
    CompanyInfoResult EditCompanyInfo(const CompanyInfoRequest& request) override;
    std::optional<TitleColors> EditTitleColors(const TitleColorsRequest& request) override;
    std::optional<std::vector<std::string>> EditList(const ListEditRequest& request) override;
    void ShowVersion() override;
    // TDateSDlg, created for each date picked.
    std::optional<std::string> PickDate(const DatePickRequest& request) override;
    // TInputSetDlg (its double-click picks a date through PickDate) and TMSetDlg.
    std::optional<BatchPaymentResult> AskBatchPayment(const BatchPaymentRequest& request) override;
    std::optional<PeriodResult> ChoosePeriod(const PeriodRequest& request) override;
    TInputSetDlg* InputSetDlg();
    TMSetDlg* MSetDlg();
    // TFindDlg, created on first use and kept: it shows what was chosen last.
    FindResult Find(const FindRequest& request) override;

    // TSettleDlg: whatever way it is closed, the item selected.
    CarryOverResult ChooseCarryOver(const CarryOverRequest& request) override;
    TSettleDlg* SettleDlg();

    // TRestorePatDlg, created on first use and kept.
    RestoreColumnsResult AssignRestoreColumns(const RestoreColumnsRequest& request) override;
    TRestorePatDlg* RestorePatDlg();
    // A progress dialog over the window, shown once the command has run half
    // a second.
    std::unique_ptr<ProgressReport> BeginProgress(const ProgressRequest& request) override;
    // TSelectDlg, created on first use and kept.
    std::optional<int> ChooseForm(const FormChoiceRequest& request) override;
    TSelectDlg* SelectDlg();
    // TPostForm, created on first use and kept.
    std::optional<PostFormResult> ShowPostForm(const PostFormRequest& request) override;
    TPostForm* PostForm();

    // TPrintPatDlg, TInDTLenForm and TPrDateSelDlg, created on first use and kept.
    std::optional<print::ListPrintSettings> EditListPrintSettings(
        const print::ListPrintSettingsRequest& request) override;
    std::optional<print::WidthGrid> EditPrintWidths(
        const print::PrintWidthsRequest& request) override;
    std::optional<int> ChoosePrintRange(const PrintRangeRequest& request) override;
    TPrintPatDlg* PrintPatDlg();
    TInDTLenForm* InDTLenForm();
    TPrDateSelDlg* PrDateSelDlg();
    // TDateSelectDlg, created on first use and kept.
    int ChooseDateWord(const DateChoiceRequest& request) override;
    TDateSelectDlg* DateSelectDlg();
    // 印刷順序変更: TPrintSlctDlg over `order`, created on first use and kept.
    void ChangePrintOrder(print::PrintOrder& order);
    TPrintSlctDlg* PrintSlctDlg();
    // 印刷機能修正: TToolEditForm, made by the program at start (its values
    // are the calibration of the run) and shown from the layout designer.
    void SetToolEditForm(TToolEditForm* form);
    TToolEditForm* ToolEditForm();
    // Shows it modally; nothing without one.
    void ShowPrintFunctions();

    // TTableQuestionDlg, made for each question: はい／いいえ under the
    // table, いいえ the default; or a row of the table to choose.
    bool AskWithTable(const TableQuestionRequest& request) override;
    std::optional<int> ChooseRow(const TableQuestionRequest& request) override;

    // TCFormDlg and TPutSetDlg, created on first use and kept.
    CarFormResult ShowCarForm(const CarFormRequest& request) override;
    std::string EditRepairWriteItem(const RepairWriteItemRequest& request) override;
    TCFormDlg* CFormDlg();
    TPutSetDlg* PutSetDlg();

    // The dialogs (created on first call).
    TUserSetForm* UserSetForm();
    TColorDlg* ColorDlg();
    TPassDlg* PassDlg();
    TListEditForm* ListEditForm();
    TVersionDlg* VersionDlg();
    TFindDlg* FindDlg();

  private:
    // Every dialog made so far (null where none was).
    std::vector<QWidget*> Dialogs() const;
    QPointer<QWidget> parent_;
    QPointer<TUserSetForm> user_set_form_;
    QPointer<TColorDlg> color_dlg_;
    QPointer<TPassDlg> pass_dlg_;
    QPointer<TListEditForm> list_edit_form_;
    QPointer<TVersionDlg> version_dlg_;
    QPointer<TInputSetDlg> input_set_dlg_;
    QPointer<TMSetDlg> m_set_dlg_;
    QPointer<TFindDlg> find_dlg_;
    QPointer<TSettleDlg> settle_dlg_;
    QPointer<TRestorePatDlg> restore_pat_dlg_;
    QPointer<TPostForm> post_form_;
    QPointer<TPrintPatDlg> print_pat_dlg_;
    QPointer<TInDTLenForm> in_dt_len_form_;
    QPointer<TPrDateSelDlg> pr_date_sel_dlg_;
    QPointer<TSelectDlg> select_dlg_;
    QPointer<TDateSelectDlg> date_select_dlg_;
    QPointer<TPrintSlctDlg> print_slct_dlg_;
    QPointer<TToolEditForm> tool_edit_form_;
    QPointer<TCFormDlg> c_form_dlg_;
    QPointer<TPutSetDlg> put_set_dlg_;
    platform::UserSettings* user_settings_ = nullptr;
};

// Message text of the core ("\r" breaks a line) for a Qt label.
QString MessageText(std::string_view cp932);

// A path chosen in a file dialog, and back.
std::filesystem::path ToPath(const QString& file);
QString FromPath(const std::filesystem::path& path);

}  // namespace ravelto::ui
