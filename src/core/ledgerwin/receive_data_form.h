#pragma once

// The ledger window's core: its state, the month tabs, creation, the delayed
// start-up, the month view of a selected tab and closing. The Qt window
// renders `View()` and forwards its events here.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/exchange/inspection_lookup.h"
#include "core/exchange/restore_columns.h"
#include "core/ledger/questions.h"
#include "core/ledgerwin/ledger_search.h"
#include "core/ledgerwin/main_window_state.h"
#include "core/ledgerwin/record_events.h"
#include "core/print/item_expansion.h"
#include "core/text/eradate.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::print {
struct ListPrintout;
struct FixedFormPrintout;
struct FixedFormRun;
struct PlacedItem;
class PrintForms;
struct PreviewSources;
struct PrintForm;
}  // namespace ravelto::print
namespace ravelto::exchange {
class Snapshots;
struct SnapshotInfo;
enum class SnapshotCommand;
struct InvoicingTables;
struct InspectionTables;
class PostReader;
}  // namespace ravelto::exchange

namespace ravelto::ledgerwin {

// Where the pages of an issued total invoice go, from the window's Qt side.
struct FixedFormSend {
    // Writes a document's page (a printout of one page) as the PDF file
    // `file`; throws (what() Japanese UTF-8) when it could not.
    std::function<void(const print::FixedFormPrintout& page, const std::filesystem::path& file)>
        archive;
    // Sends the pages of batch `batch` where the user asked; false when that
    // failed, after saying so.
    std::function<bool(const print::FixedFormPrintout& pages, size_t batch)> output;
};

// What IssueTotalInvoices did.
struct TotalInvoiceIssue {
    bool failed = false;           // stopped by a failure (said)
    int issued = 0;                // new numbers
    int reprinted = 0;             // the same documents again
    int unnumbered = 0;            // pages that are no one's invoice, printed as they are
    std::vector<int32_t> numbers;  // of the documents printed, in order
    std::filesystem::path archive;
};
// The message after a print that issued total invoices (CP932).
std::string TotalInvoiceSummary(const TotalInvoiceIssue& issue);

// What the window needs of the platform.
struct FormPlatform {
    std::function<void(bool on)> set_caps_lock;
    std::function<std::vector<std::string>()> printer_names;
};

class ReceiveDataForm {
  public:
    ReceiveDataForm(store::Table& ledger, store::Table& totals, const Clock& clock,
                    std::filesystem::path start_dir, Questions& questions, FormPlatform platform);

    // Creation: settings files, sibling programs, Caps Lock, month tabs, order.
    void FormCreate();
    // The one-shot delayed start-up. False: the password was refused and the
    // window must close; nothing of the ledger has been shown.
    bool Timer1Timer();
    bool StartupDone() const { return startup_done_; }

    // RcTotalName.DB, where the personal view looks the customer's name group
    // up. Without it every customer stands alone.
    void SetNameGroups(store::Table* groups) { groups_ = groups; }

    // The record events of the ledger, on the database both tables belong
    // to. Installed before the delayed start-up; without them the window
    // only shows the ledger.
    void UseRecordEvents(store::Database& db);
    LedgerRecordEvents* RecordEvents() { return events_.get(); }

    // The month tabs.
    void TabSet();
    // Selects and runs the tab change. When the tab change fails or is
    // refused (a pending record that cannot be saved) the tab that was shown
    // stays selected.
    void SelectTab(int index);
    // False: a pending record could not be saved and nothing changed.
    bool TabControl1Change();
    // Saves a record still being edited or inserted before a tab change, the
    // record and its month's totals together (the record events' own post);
    // false when the save was refused with a message. Unset, the ledger is
    // posted directly.
    std::function<bool()> PostPendingRecord;
    // The sort box: 売上日, 入庫日, 出庫日 or ふりがな (CP932). Another text
    // changes nothing. A record being entered is saved first; when that is
    // refused the order stays.
    void ComboBox1Change(std::string_view item);
    // The balance filter box: 全て or 残金のみ (CP932). A record being
    // entered is saved first; when that is refused the filter stays.
    void ComboBox2Change(std::string_view item);
    // The mode of the current record in a month tab of an open month:
    // 入力モード with every group open, or 引用モード for a record taken over
    // from elsewhere (書込モード not 0). Elsewhere nothing changes.
    void ApplyRecordMode();
    // The synchronisation with the invoicing program, run by the tab change of
    // an open month while InvoicingLink is 1 or 2.
    void InvoicingSync();

    // The personal view's commands (kojinPanel). Button2Click, 一括入金:
    // the payment of the dialog spread over the customer's open records of
    // the newest month, counted into the newest month's totals, all in one
    // transaction; the view, its filters, order and flags as they were.
    // Button3Click, 期間限定: the months of the personal view from the period
    // dialog. Both need the record events; elsewhere they do nothing.
    void Button2Click();
    void Button3Click();

    // Closing: false keeps the window open. Caps Lock goes off and Receive.INI
    // is written whatever the answer.
    bool FormCloseQuery();

    // Menu entries owned by the window.
    void Furigana1Click();
    void Pr1Click();                // 当月のみ
    void DisplayItemsOnlyClick();   // 取り込み設定 ▸ 表示項目のみ
    void BackupPeriodLimitClick();  // バックアップ方法 ▸ 期間限定
    void N14Click();                // リスト修正 ▸ 入金種別
    void User1Click();              // 自社情報
    void T1Click();                 // ﾀｲﾄﾙ色変更
    void N4Click();                 // パスワードの設定
    void Var1Click();               // ﾊﾞｰｼﾞｮﾝ情報
    // 令和を使う: dates from 2019-05-01 shown in 令和 or in 平成 (stored in 平成
    // either way); kept in its own settings file.
    void ReiwaClick();
    // ﾊﾞｯｸｱｯﾌﾟ: the ledger (its view's order; the chosen period when 期間限定
    // is checked) and every totals record into the file of the save dialog.
    // The filters, flags and view are as they were afterwards, on every way
    // out; values the file cannot carry are named in a message.
    void Back1Click();
    // ﾘｽﾄｱ: the file of the open dialog into both tables (replacing them,
    // or added when its name holds 分割), in one transaction; then the tabs
    // and the selected month's view are rebuilt. A file error, an unfit
    // header line or a cancel leaves the tables and the view as they were,
    // with a message; rows that could not be stored are listed at the end.
    void ReSt1Click();
    // Double-clicks on 住所 and 郵便番号: the postal code window, over
    // PostData.db opened on first use on a connection of its own.
    void PostalDblClick(int field_index);
    // Double-clicks on ふりがな, 氏名, 登録番号, 車名 and 電話番号 while the
    // inspection program is there and the field takes entry: TCFormDlg over
    // INDATA.db (opened with Expense.DB on first use, on a connection of
    // their own). A choice in its lists writes the two bound fields; OK
    // copies the chosen vehicle's customer and vehicle fields, with the
    // postal code PostRead finds for its address.
    void InspectionDblClick(int field_index);
    // 書き込み設定: TPutSetDlg for RepairWriteItem, kept in RcPutData.INI.
    void PutSetClick();
    // 修理明細書書込: the carried-over balances of the newest month into the
    // matching repair statements of Request.DB, in one transaction; the
    // ledger's view as it was afterwards.
    void Put1Click();
    const exchange::RestoreColumnLists& RestoreColumns() const { return restore_columns_; }

    // 一覧印刷 (PrintBClick): a record being entered is saved first (when that
    // is refused nothing is printed), then the list print of the view with
    // the widths of `widths` (RcivLen.db), `printer_setup` asked for the
    // destination. The pages to draw; nothing when nothing is to be printed.
    std::optional<print::ListPrintout> PrintBClick(const store::Table& widths,
                                                   const std::function<bool()>& printer_setup);

    // 定型印刷 (Print1Click … Print10Click, k 1 … 10): the form of name list
    // entry k selected on `forms` and laid out for the current record, or
    // with continuous printing for every record of the view not already in
    // an earlier page's total invoice. Refused with a message on the
    // personal-mode tab; a record being entered is saved first;
    // `printer_setup` is asked for the destination (false: nothing printed).
    // The date question is asked for every page of a form that prints a
    // date word. Nothing when nothing is to be printed.
    std::optional<print::FixedFormPrintout> CallPrint(int k, print::PrintForms& forms,
                                                      const std::function<bool()>& printer_setup);
    // The same in steps, for a total invoice that is numbered before its
    // items are expanded: BeginPrint chooses the form and the pages (the
    // checks and the print dialog as above) and gathers their total
    // invoices; ExpandPage lays one page out with `invoice`, asking its date
    // word the first time; ExpandPrint lays out every page as it stands,
    // issuing nothing (a total invoice issued before as it is shows its
    // number: what a preview shows).
    std::optional<print::FixedFormRun> BeginPrint(int k, print::PrintForms& forms,
                                                  const std::function<bool()>& printer_setup);
    std::vector<print::PlacedItem> ExpandPage(print::FixedFormRun& run, size_t page,
                                              const print::TotalInvoice& invoice);
    print::FixedFormPrintout ExpandPrint(print::FixedFormRun& run);
    // A total invoice printed (to a printer or a PDF file, not a preview) is
    // issued: each page that totals a customer gets its number and 発行日
    // (a reprint its own again), is laid out with them, written to the
    // archive through `send.archive` and sent out with its batch through
    // `send.output`; then its number and row are committed, as the
    // statements are issued. `batches` are the pages sent out together (one
    // print job, one PDF file), each issued all or nothing; a failure stops
    // the print there, said in a message, the batches before it issued. An
    // archive folder that cannot be written stops it before any number.
    TotalInvoiceIssue IssueTotalInvoices(print::FixedFormRun& run,
                                         const std::vector<std::vector<size_t>>& batches,
                                         const FixedFormSend& send);
    // The total invoice and the date word of the last print (the designer's
    // preview shows them).
    const print::TotalInvoice& LastInvoice() const { return invoice_; }
    const std::string& LastDateWord() const { return date_word_; }
    // 印刷設定, once `form` is chosen: what its preview expands. A record
    // being entered is saved first; the date is asked when an item prints
    // the date word, and the total invoice of the current record's customer
    // is gathered when an item begins with 合計. The ledger's record stays.
    std::unique_ptr<print::PreviewSources> DesignerSources(const print::PrintForm& form);
    // 請求明細書印刷 reads the ledger's tables, not the window: the record
    // being typed is saved first. False when it was refused (said then).
    bool SaveForStatement();

    // Search: 検索(&F) and the button FindSpeed, 次を検索(&S) (FindNextSpeed)
    // and 前を検索(&B) (FindBackSpeed). A search that ends in another month
    // shows that month as a tab change does, with the record found current;
    // one that finds nothing leaves the tab and record where it began.
    void Find2Click();
    void FindNext1Click();
    void FindBack1Click();
    const FindSettings& FindState() const { return find_; }
    // The ledger field in which the last search found the current record;
    // -1 when it found nothing or did not search.
    int FoundField() const { return found_field_; }
    // 再計算: the selected month's totals record rebuilt from its records,
    // in one transaction. Refused with a message on the personal-mode tab
    // and under 残金のみ. A record being entered is saved first.
    void N7Click();
    // データ整理: deletes the ledger and totals records of a range of months
    // chosen in the period dialog, all in one transaction, then rebuilds the
    // tabs and the view. On an error nothing is deleted, the view is rebuilt
    // as it was and the error propagates; BulkUpdate gets its value back on
    // every way out.
    void N8Click();

    // ---- The invoicing program (InvoicingLink not 0) ----------------------
    // RecordDelete: the undo of the previous import over the ledger view
    // (opening Request.DB and ReExpense.db the first time). RecordInsert:
    // the invoices of the selected tab's month into the ledger view. Both
    // write without a transaction of their own: the commands below run them
    // in theirs.
    void RecordDelete();
    void RecordInsert();
    // 取り込み設定 ▸ 不取込名称: the word asked for; on OK it is kept and the
    // selected open month imported again (on another tab the next view of
    // an open month does it).
    void N12Click();
    // 決済日 ▸ 月末, ５日 … ２５日 (0, 5, 10, 15, 20, 25): the newest month's
    // import undone, the periods rebuilt under the new day and the month
    // imported again, in one transaction; on an error the day, the tabs and
    // the view stay as they were and the error is shown.
    void SettleDayClick(int settle_day);
    void Settle1Click() { SettleDayClick(0); }
    void Settle2Click() { SettleDayClick(5); }
    void Settle3Click() { SettleDayClick(10); }
    void Settle4Click() { SettleDayClick(15); }
    void Settle5Click() { SettleDayClick(20); }
    void Settle6Click() { SettleDayClick(25); }
    // 確定 (Button1): closes the open month and carries every open balance of
    // it into the next month, all in one transaction, then shows the next
    // month. On an error nothing changes, the view, flags and filters stay as
    // they were and the error propagates; a refused amount is shown.
    void Button1Click();
    // 確定設定: the carry-over method from TSettleDlg.
    void N10Click();

    // ---- The safety net ---------------------------------------------------------
    // 確定, ﾘｽﾄｱ, データ整理, 決済日 and 再計算 first copy the ledger's own
    // tables into CARDATA/SNAPSHOTS; a command whose snapshot cannot be made
    // does not run and says why.
    // 元に戻す: the snapshots listed (time, command, records, months); the one
    // chosen is put back after a question that names the records typed since,
    // a snapshot of the present taken first, all tables in one transaction;
    // then the tabs and the view show the ledger put back.
    void Undo1Click();
    // 確定の取り消し: the newest closed month reopened by putting back the
    // snapshot its closing took; what was written since is said first and
    // the records typed since are listed. Refused when there is no such
    // snapshot.
    void KakuteiUndo1Click();
    // At start: the newest backup of the backup folder older than the days of
    // RcSnapshot.INI is said once, with its date.
    void RemindBackup();
    // The time of a snapshot (tests set it); empty: the machine's clock.
    std::function<std::time_t()> SnapshotClock;
    // The snapshots of the ledger (nothing before the record events are
    // installed).
    exchange::Snapshots* LedgerSnapshots();

    // ---- The list print's settings -------------------------------------------
    // RcivLen.db, the print widths. Without it 印刷等桁数設定 does nothing.
    void SetPrintWidths(store::Table* widths) { widths_ = widths; }
    store::Table* PrintWidths() { return widths_; }
    // 一覧印刷設定: TPrintPatDlg with the settings of RcPrint.INI and
    // RcPrintPat.INI; on OK both files are written. A box that holds no fit
    // number, or a file that cannot be written, is said in a message and the
    // dialog comes back with what was typed.
    void PrintSBClick();
    // 印刷等桁数設定: TInDTLenForm over the current record of RcivLen.db,
    // posted on OK. A value that is not fit is named in a message and the
    // window comes back with what was typed; nothing is written until all fit.
    void S1Click();

    // The ledger view's record count (FormPaint).
    int RecordCount() const;

    const MainWindowState& State() const { return state_; }
    MainWindowState& MutableState() { return state_; }
    const WindowView& View() const { return view_; }
    const std::vector<ledger::MonthTab>& Tabs() const { return tabs_; }
    const std::filesystem::path& StartDir() const { return start_dir_; }
    store::Table& Ledger() { return ledger_; }
    store::Table& Totals() { return totals_; }

    // Called whenever the view changed, so the window re-renders.
    std::function<void()> Changed;

    // Settings files, read at creation and written on close.
    void ReadSettingsFiles();
    void WriteReceiveIni() const;

  private:
    // PostPendingRecord, or without record events a plain post.
    bool SavePendingRecord();
    void BuildTabs();
    void MonthBranch(int index);
    void PersonalBranch();
    void CommonEnd();
    void ShowLedgerFilter(const std::string& filter);
    bool MonthClosed() const;
    void Notify();

    void RunSearch(SearchStart start);
    std::string SearchMonthFilter(int tab) const;
    FindSettings find_;
    int found_field_ = -1;

    store::Table& ledger_;
    store::Table& totals_;
    store::Table* groups_ = nullptr;
    store::Table* widths_ = nullptr;
    const Clock& clock_;
    std::filesystem::path start_dir_;
    Questions& questions_;
    FormPlatform platform_;
    MainWindowState state_;
    WindowView view_;
    std::vector<ledger::MonthTab> tabs_;
    bool startup_done_ = false;
    // RcInType.INI held more than the boxes offer; said once at start-up.
    bool payment_kinds_left_out_ = false;
    std::unique_ptr<LedgerRecordEvents> events_;
    // The undo, re-total and import of the selected open month in one
    // transaction, over the whole month whatever 残金のみ shows; the
    // filters, order and current record as they were afterwards. An error
    // is shown and nothing of the cycle stays.
    void RunImportCycle(bool recalculate);
    std::string MonthFilterOf(int tab) const;
    // The first and last 売上日 of the tab's month or period.
    std::pair<std::string, std::string> PeriodOf(int tab) const;
    // Request.DB and ReExpense.db, open once the first import ran, and
    // RcImport.DB beside the ledger. Opened outside any transaction; on a
    // failure of the sibling tables InvoicingLink goes to 0.
    void OpenInvoicing();
    std::shared_ptr<exchange::InvoicingTables> invoicing_;
    store::Table* import_memo_ = nullptr;
    // PostData.db and its connection, once a lookup needed them.
    std::unique_ptr<store::Database> postal_db_;
    store::Table* postal_ = nullptr;
    // INDATA.db and Expense.DB once the lookup dialog was made, and its
    // second list as RcCarForm.INI set it then.
    std::shared_ptr<exchange::InspectionTables> inspection_;
    exchange::LookupBinding second_lookup_;
    // KEN_ALL.CSV, parsed once for the lookup's postal codes.
    std::shared_ptr<exchange::PostReader> post_reader_;
    // The column-assignment dialog's lists, kept while the program runs.
    exchange::RestoreColumnLists restore_columns_ = exchange::InitialRestoreColumns();

    // Fixed-form printing's values kept between prints: the total invoice,
    // the date word and the date dialog's entries and selection.
    print::TotalInvoice invoice_;
    // 日付選択: the date word of the next page (TDateSelectDlg, the last
    // choice preselected), kept in date_word_.
    void AskDateWord();
    // The qualified invoice's part of the total invoice: the tax settings, the
    // selected month's period and today as 発行日; a sample number for the
    // designer's preview, which issues nothing.
    void PrepareInvoice(print::TotalInvoice& invoice, bool sample) const;
    // The numbers of the total invoices of `run` issued before as they are,
    // on their invoices (a preview shows them).
    void ShowIssuedNumbers(const print::FixedFormRun& run,
                           std::vector<print::TotalInvoice>& invoices);
    std::string date_word_;
    std::optional<std::vector<std::string>> date_words_;
    int date_columns_ = 0;
    int date_choice_ = 0;

    // The database of both tables, for the commands that write in one
    // transaction (known once the record events are installed).
    store::Database* db_ = nullptr;

    // The snapshot before a command: false when it could not be made (said
    // in a message), and the command must not run. Inside another command's
    // transaction none is taken (the outer command took it).
    bool SnapshotBefore(exchange::SnapshotCommand command,
                        std::optional<exchange::SnapshotInfo>& taken,
                        const std::string& closed_month = {});
    // After the command: what it left is recorded, or, when it changed
    // nothing, the snapshot goes again.
    void SnapshotAfter(const std::optional<exchange::SnapshotInfo>& taken, bool changed);
    // Puts `info` back after the question `question` (CP932, asked here with
    // the records typed since appended); a snapshot of the present first.
    void PutSnapshotBack(const exchange::SnapshotInfo& info, const std::string& question);
    std::shared_ptr<exchange::Snapshots> snapshots_;
};

}  // namespace ravelto::ledgerwin
