/*
 * Answers the core's questions with modal Qt dialogs: message boxes, text input, Qt's own file
 * dialog and the program's own forms. Each question fills a dialog from its request, runs exec()
 * and reads the result back, converting CP932 text with ToQ and FromQ. Most forms are created on
 * first request with the parent window current at that moment and kept in QPointer fields, so a
 * later question finds the same widget with its last state. The date picker, the table questions
 * and the progress window are built fresh for each call instead. SetParent moves the kept dialogs
 * listed by Dialogs under a new window, and the destructor deletes the ones left without a parent.
 */
#include "ui/qt_questions.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "ui/accounting/input_set_dlg.h"
#include "ui/accounting/settle_dlg.h"
#include "ui/application_setup.h"
#include "ui/components/color_dlg.h"
#include "ui/components/date_dialog.h"
#include "ui/components/list_edit_form.h"
#include "ui/components/m_set_dlg.h"
#include "ui/components/pass_dlg.h"
#include "ui/components/progress_window.h"
#include "ui/components/table_question_dlg.h"
#include "ui/components/user_set_form.h"
#include "ui/components/version_dlg.h"
#include "ui/exchange/c_form_dlg.h"
#include "ui/exchange/post_form.h"
#include "ui/exchange/put_set_dlg.h"
#include "ui/exchange/restore_pat_dlg.h"
#include "ui/ledgerwin/find_dlg.h"
#include "ui/print/date_select_dlg.h"
#include "ui/print/in_dt_len_form.h"
#include "ui/print/pr_date_sel_dlg.h"
#include "ui/print/print_pat_dlg.h"
#include "ui/print/print_slct_dlg.h"
#include "ui/print/select_dlg.h"
#include "ui/print/tool_edit_form.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

// Window title used when a message request has no caption of its own; the empty return after the
// switch covers a value outside the four kinds.
QString KindCaption(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QStringLiteral("情報");
        case MessageKind::Warning:
            return QStringLiteral("警告");
        case MessageKind::Error:
            return QStringLiteral("エラー");
        case MessageKind::Confirmation:
            return QStringLiteral("確認");
    }
    return {};
}

// Builds a Qt name-filter string: each filter becomes "description (patterns)" with its
// ';'-separated patterns turned into the space-separated form Qt expects, and filters are joined
// by ";;". For example {"CSV", "*.csv;*.txt"} gives "CSV (*.csv *.txt)".
QString FilterText(const std::vector<FileFilter>& filters) {
    QStringList parts;
    for (const auto& filter : filters) {
        QString patterns = ToQ(filter.patterns);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        parts << ToQ(filter.description) + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    return parts.join(QStringLiteral(";;"));
}

// Qt's own file dialog: Japanese like the rest of the program, whatever the desktop.
std::optional<std::filesystem::path> RunFileDialog(QWidget* parent,
                                                   const FileDialogRequest& request,
                                                   QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, ToQ(request.caption));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Opening must name a file that already exists; saving accepts any name, new or not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Empty request fields leave the dialog's own default in place.
    if (!request.directory.empty()) dialog.setDirectory(FromPath(request.directory));
    if (!request.file_name.empty()) dialog.selectFile(ToQ(request.file_name));
    if (!request.filters.empty()) dialog.setNameFilter(FilterText(request.filters));
    if (!request.default_extension.empty()) dialog.setDefaultSuffix(ToQ(request.default_extension));
    // Qt asks before overwriting by default, so the option is set only when a save request turns
    // that question off.
    if (mode == QFileDialog::AcceptSave && !request.confirm_overwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancel, or an accept with no file, gives nullopt; otherwise only the first selected file is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToPath(dialog.selectedFiles().first());
}

}  // namespace

// "\r\n" is replaced before lone '\r' so a Windows line end becomes one break, not two:
// "a\r\nb\rc" gives "a\nb\nc".
QString MessageText(std::string_view cp932) {
    QString text = ToQ(cp932);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// On Windows the path is built from the wide string so non-ASCII names keep their UTF-16 form;
// elsewhere toStdString gives UTF-8 bytes.
std::filesystem::path ToPath(const QString& file) {
#ifdef _WIN32
    return std::filesystem::path(file.toStdWString());
#else
    return std::filesystem::path(file.toStdString());
#endif
}

// Inverse of ToPath, through wstring on Windows and UTF-8 elsewhere.
QString FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QString::fromStdString(path.string());
#endif
}

QtQuestions::QtQuestions(QWidget* parent) : parent_(parent) {}

// QPointer fields read as null until the dialog is created and again once Qt has destroyed it, so
// callers must skip null entries. tool_edit_form_ is not in the list, so neither SetParent nor the
// destructor touches it.
std::vector<QWidget*> QtQuestions::Dialogs() const {
    return {user_set_form_,   color_dlg_,      pass_dlg_,       list_edit_form_,  version_dlg_,
            input_set_dlg_,   m_set_dlg_,      find_dlg_,       settle_dlg_,      restore_pat_dlg_,
            post_form_,       print_pat_dlg_,  in_dt_len_form_, pr_date_sel_dlg_, select_dlg_,
            date_select_dlg_, print_slct_dlg_, c_form_dlg_,     put_set_dlg_};
}

// Dialogs that do have a parent are left to Qt, which deletes them along with that parent window.
QtQuestions::~QtQuestions() {
    // Dialogs without a parent window are ours to delete.
    for (QWidget* dialog : Dialogs())
        if (dialog != nullptr && dialog->parent() == nullptr) delete dialog;
}

// Only dialogs already made are moved; later ones take parent_ when first created. The current
// window flags are passed back because setParent with a parent alone resets them, which would turn
// a top-level dialog into a child widget.
void QtQuestions::SetParent(QWidget* parent) {
    parent_ = parent;
    for (QWidget* dialog : Dialogs())
        if (dialog != nullptr) dialog->setParent(parent, dialog->windowFlags());
}

// The kind picks both the icon and, when no caption is given, the window title.
Answer QtQuestions::Message(const MessageRequest& request) {
    QMessageBox box(parent_);
    switch (request.kind) {
        case MessageKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            break;
    }
    box.setWindowTitle(request.caption.empty() ? KindCaption(request.kind) : ToQ(request.caption));
    // Dates named in a message read as the window shows them.
    if (request.utf8_text.empty()) {
        // Core CP932 text goes through ShowEra first, then conversion and line-break normalising
        // in MessageText.
        box.setText(MessageText(ShowEra(request.text)));
    } else {
        // utf8_text, when set, wins over text and is taken as UTF-8 without CP932 conversion.
        QString text = QString::fromStdString(request.utf8_text);
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(text);
    }
    switch (request.buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Yes/No boxes default to Yes, so Enter confirms.
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    int result = box.exec();
    // Cancel also lands in the default branch; with Cancel among the buttons it maps to
    // Answer::Cancel, an Ok-only box dismissed gives Ok, and a Yes/No box gives No.
    switch (result) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // Closed by the window's close box: the safe answer.
            return request.buttons == MessageButtons::YesNo ? Answer::No
                   : request.buttons == MessageButtons::Ok  ? Answer::Ok
                                                            : Answer::Cancel;
    }
}

// Loops until the user cancels or enters text FromQ can convert: a TextError shows a warning and
// the dialog reopens holding what was typed, so the entry is not lost. The prompt goes through
// MessageText, the caption through ToQ.
std::optional<std::string> QtQuestions::InputBox(const InputRequest& request) {
    QString text = ToQ(request.initial);
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(parent_, ToQ(request.caption), MessageText(request.prompt),
                                     QLineEdit::Normal, text, &ok);
        if (!ok) return std::nullopt;
        try {
            return FromQ(text);
        } catch (const TextError& error) {
            QMessageBox::warning(parent_, ToQ(request.caption), QString::fromUtf8(error.what()));
        }
    }
}

// Same dialog as SaveFile, but only existing files can be chosen.
std::optional<std::filesystem::path> QtQuestions::OpenFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<std::filesystem::path> QtQuestions::SaveFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptSave);
}

// Each accessor like this creates its dialog on first call with parent_ as it is then and returns
// the kept one afterwards; because the field is a QPointer, a dialog Qt has deleted meanwhile is
// created again.
TUserSetForm* QtQuestions::UserSetForm() {
    if (!user_set_form_) user_set_form_ = new TUserSetForm(parent_);
    return user_set_form_;
}

TColorDlg* QtQuestions::ColorDlg() {
    if (!color_dlg_) color_dlg_ = new TColorDlg(parent_);
    return color_dlg_;
}

TPassDlg* QtQuestions::PassDlg() {
    if (!pass_dlg_) pass_dlg_ = new TPassDlg(parent_);
    return pass_dlg_;
}

TListEditForm* QtQuestions::ListEditForm() {
    if (!list_edit_form_) list_edit_form_ = new TListEditForm(parent_);
    return list_edit_form_;
}

TVersionDlg* QtQuestions::VersionDlg() {
    if (!version_dlg_) version_dlg_ = new TVersionDlg(parent_);
    return version_dlg_;
}

// The password dialog is kept between calls, so Prepare sets it up with the caption each time;
// cancel gives nullopt.
std::optional<std::string> QtQuestions::AskPassword(const PasswordRequest& request) {
    TPassDlg* dialog = PassDlg();
    dialog->Prepare(ToQ(request.caption));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return FromQ(dialog->Text());
}

// Returns the dialog's values whether or not it was accepted, with ok telling the caller which.
CompanyInfoResult QtQuestions::EditCompanyInfo(const CompanyInfoRequest& request) {
    TUserSetForm* dialog = UserSetForm();
    dialog->SetValues(request.values);
    bool ok = dialog->exec() == QDialog::Accepted;
    return {ok, dialog->Values()};
}

std::optional<TitleColors> QtQuestions::EditTitleColors(const TitleColorsRequest& request) {
    TColorDlg* dialog = ColorDlg();
    dialog->SetValues(request.values);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->Values();
}

// The heading and lines are set on each call, replacing what the kept form showed last.
std::optional<std::vector<std::string>> QtQuestions::EditList(const ListEditRequest& request) {
    TListEditForm* dialog = ListEditForm();
    dialog->SetHeading(ToQ(request.heading));
    dialog->SetLines(request.lines);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->Lines();
}

TFindDlg* QtQuestions::FindDlg() {
    if (!find_dlg_) find_dlg_ = new TFindDlg(parent_);
    return find_dlg_;
}

// ok is assigned after Values is read, overwriting whatever Values put there; the values are
// returned even on cancel.
FindResult QtQuestions::Find(const FindRequest& request) {
    TFindDlg* dialog = FindDlg();
    dialog->SetValues(request);
    const bool ok = dialog->exec() == QDialog::Accepted;
    FindResult result = dialog->Values();
    result.ok = ok;
    return result;
}

void QtQuestions::ShowVersion() {
    VersionDlg()->exec();
}

std::optional<std::string> QtQuestions::PickDate(const DatePickRequest& request) {
    // The dialog opens on the field's date, whatever today is.
    const FixedClock shown(request.date);
    TDateSDlg dialog(shown, parent_);
    // Day 1 is set first so the year and month change while the day is one every month has; the
    // real day is set last, so e.g. the 31st is applied only once the month is known.
    dialog.SetCalendarDay(1);
    dialog.SetCalendarYear(request.date.year);
    dialog.SetCalendarMonth(request.date.month);
    dialog.SetCalendarDay(request.date.day);
    dialog.exec();
    // exec's result is ignored: an empty PickedText is what means no date was picked.
    std::string picked = dialog.PickedText();
    if (picked.empty()) return std::nullopt;
    return picked;
}

}  // namespace ravelto::ui

namespace ravelto::ui {

// The date callback is installed once, when the form is made; it captures this and routes back
// through PickDate.
TInputSetDlg* QtQuestions::InputSetDlg() {
    if (!input_set_dlg_) {
        input_set_dlg_ = new TInputSetDlg(parent_);
        input_set_dlg_->PickDate = [this](const DatePickRequest& request) {
            return PickDate(request);
        };
    }
    return input_set_dlg_;
}

TMSetDlg* QtQuestions::MSetDlg() {
    if (!m_set_dlg_) m_set_dlg_ = new TMSetDlg(parent_);
    return m_set_dlg_;
}

std::optional<BatchPaymentResult> QtQuestions::AskBatchPayment(const BatchPaymentRequest& request) {
    TInputSetDlg* dialog = InputSetDlg();
    dialog->SetValues(request);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->Values();
}

// Whether a period was chosen is read from MSetLabel, not from exec: an empty label means nothing
// was chosen, whatever closed the dialog.
std::optional<PeriodResult> QtQuestions::ChoosePeriod(const PeriodRequest& request) {
    TMSetDlg* dialog = MSetDlg();
    dialog->SetItems(request);
    dialog->exec();
    if (dialog->MSetLabel->text().isEmpty()) return std::nullopt;
    return dialog->Selection();
}

TSettleDlg* QtQuestions::SettleDlg() {
    if (!settle_dlg_) settle_dlg_ = new TSettleDlg(parent_);
    return settle_dlg_;
}

// A negative ItemIndex falls back to the request's method: method 2 with index -1 gives 2.
CarryOverResult QtQuestions::ChooseCarryOver(const CarryOverRequest& request) {
    TSettleDlg* dialog = SettleDlg();
    dialog->SetItemIndex(request.method);
    dialog->exec();
    const int chosen = dialog->ItemIndex();
    return {chosen >= 0 ? chosen : request.method};
}

TRestorePatDlg* QtQuestions::RestorePatDlg() {
    if (!restore_pat_dlg_) restore_pat_dlg_ = new TRestorePatDlg(parent_);
    return restore_pat_dlg_;
}

// The two column lists come back together with the ok flag, even on cancel.
RestoreColumnsResult QtQuestions::AssignRestoreColumns(const RestoreColumnsRequest& request) {
    TRestorePatDlg* dialog = RestorePatDlg();
    dialog->SetLists({request.left, request.right});
    const bool ok = dialog->exec() == QDialog::Accepted;
    const exchange::RestoreColumnLists lists = dialog->Lists();
    return {ok, lists.left, lists.right};
}

// A new window for each request; the caller owns it through the unique_ptr.
std::unique_ptr<ProgressReport> QtQuestions::BeginProgress(const ProgressRequest& request) {
    return std::make_unique<ProgressWindow>(parent_, request);
}

TPostForm* QtQuestions::PostForm() {
    if (!post_form_) post_form_ = new TPostForm(*this, user_settings_, parent_);
    return post_form_;
}

// A null table returns nullopt before the form is even created.
std::optional<PostFormResult> QtQuestions::ShowPostForm(const PostFormRequest& request) {
    if (request.table == nullptr) return std::nullopt;
    TPostForm* form = PostForm();
    form->Show(request);
    if (form->exec() != QDialog::Accepted) return std::nullopt;
    return form->Selection();
}

TPrintPatDlg* QtQuestions::PrintPatDlg() {
    if (!print_pat_dlg_) print_pat_dlg_ = new TPrintPatDlg(parent_);
    return print_pat_dlg_;
}

TInDTLenForm* QtQuestions::InDTLenForm() {
    if (!in_dt_len_form_) in_dt_len_form_ = new TInDTLenForm(user_settings_, parent_);
    return in_dt_len_form_;
}

TPrDateSelDlg* QtQuestions::PrDateSelDlg() {
    if (!pr_date_sel_dlg_) pr_date_sel_dlg_ = new TPrDateSelDlg(parent_);
    return pr_date_sel_dlg_;
}

std::optional<print::ListPrintSettings> QtQuestions::EditListPrintSettings(
    const print::ListPrintSettingsRequest& request) {
    TPrintPatDlg* dialog = PrintPatDlg();
    dialog->SetValues(request.settings);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->Values();
}

std::optional<print::WidthGrid> QtQuestions::EditPrintWidths(
    const print::PrintWidthsRequest& request) {
    TInDTLenForm* dialog = InDTLenForm();
    dialog->SetValues(request.fields, request.grid);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->Values();
}

// Accepting with a negative selection also counts as no choice.
std::optional<int> QtQuestions::ChoosePrintRange(const PrintRangeRequest& request) {
    TPrDateSelDlg* dialog = PrDateSelDlg();
    dialog->SetItems(request.items, request.label, request.selected);
    if (dialog->exec() != QDialog::Accepted || dialog->Selected() < 0) return std::nullopt;
    return dialog->Selected();
}

TSelectDlg* QtQuestions::SelectDlg() {
    if (!select_dlg_) select_dlg_ = new TSelectDlg(parent_);
    return select_dlg_;
}

std::optional<int> QtQuestions::ChooseForm(const FormChoiceRequest& request) {
    TSelectDlg* dialog = SelectDlg();
    dialog->FormShow(request.names);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->Chosen();
}

// Both table questions build a fresh dialog on the stack; the flag is false for a yes/no question
// and true for choosing a row.
bool QtQuestions::AskWithTable(const TableQuestionRequest& request) {
    TTableQuestionDlg dialog(request, false, parent_);
    return dialog.exec() == QDialog::Accepted;
}

// Rejecting, or accepting with no row chosen (negative Chosen), gives nullopt.
std::optional<int> QtQuestions::ChooseRow(const TableQuestionRequest& request) {
    TTableQuestionDlg dialog(request, true, parent_);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen() < 0) return std::nullopt;
    return dialog.Chosen();
}

TDateSelectDlg* QtQuestions::DateSelectDlg() {
    if (!date_select_dlg_) date_select_dlg_ = new TDateSelectDlg(parent_);
    return date_select_dlg_;
}

// Always returns an index: a negative selection falls back to request.selected.
int QtQuestions::ChooseDateWord(const DateChoiceRequest& request) {
    TDateSelectDlg* dialog = DateSelectDlg();
    dialog->SetItems(request.words, request.columns, request.selected);
    dialog->exec();
    const int selected = dialog->Selected();
    return selected >= 0 ? selected : request.selected;
}

// Null until ChangePrintOrder has run once; this getter never creates the dialog.
TPrintSlctDlg* QtQuestions::PrintSlctDlg() {
    return print_slct_dlg_;
}

// The form is made elsewhere; only a guarded pointer is kept, so it reads null once Qt deletes it.
void QtQuestions::SetToolEditForm(TToolEditForm* form) {
    tool_edit_form_ = form;
}

TToolEditForm* QtQuestions::ToolEditForm() {
    return tool_edit_form_;
}

void QtQuestions::ShowPrintFunctions() {
    if (tool_edit_form_) tool_edit_form_->exec();
}

// The dialog is created on the first call over the order given then and reused on later calls.
void QtQuestions::ChangePrintOrder(print::PrintOrder& order) {
    if (!print_slct_dlg_) print_slct_dlg_ = new TPrintSlctDlg(order, *this, parent_);
    print_slct_dlg_->exec();
}

TCFormDlg* QtQuestions::CFormDlg() {
    if (!c_form_dlg_) c_form_dlg_ = new TCFormDlg(*this, parent_);
    return c_form_dlg_;
}

// A null vehicles pointer gives a default result without creating the dialog; otherwise Result is
// read however the dialog was closed.
CarFormResult QtQuestions::ShowCarForm(const CarFormRequest& request) {
    if (request.vehicles == nullptr) return {};
    TCFormDlg* dialog = CFormDlg();
    dialog->Show(request);
    dialog->exec();
    return dialog->Result();
}

TPutSetDlg* QtQuestions::PutSetDlg() {
    if (!put_set_dlg_) put_set_dlg_ = new TPutSetDlg(parent_);
    return put_set_dlg_;
}

// exec's result is ignored: the loop ends only when the combo box text converts to CP932, so the
// dialog keeps reopening until it does.
std::string QtQuestions::EditRepairWriteItem(const RepairWriteItemRequest& request) {
    TPutSetDlg* dialog = PutSetDlg();
    dialog->ComboBox1->setEditText(ToQ(request.item));
    for (;;) {
        dialog->exec();
        try {
            return FromQ(dialog->ComboBox1->currentText());
        } catch (const std::exception& error) {
            // A character Shift-JIS lacks: said, and the text stays to be mended.
            ShowError(*this, error);
        }
    }
}

}  // namespace ravelto::ui
