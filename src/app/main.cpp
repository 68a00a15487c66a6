// ravelto: the receivables ledger of the shop.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/accounting/name_groups.h"
#include "core/ledgerwin/sales_date_key_mend.h"
#include "core/print/print_order.h"
#include "core/print/print_widths.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "platform/caps_lock.h"
#include "platform/help_viewer.h"
#include "platform/ledger_lock.h"
#include "platform/print_jobs.h"
#include "platform/printers.h"
#include "platform/single_instance.h"
#include "platform/user_settings.h"
#include "ui/accounting/flist_form.h"
#include "ui/application_setup.h"
#include "ui/billing/billing_commands.h"
#include "ui/guarded_application.h"
#include "ui/journal/account_mapping_dlg.h"
#include "ui/journal/journal_commands.h"
#include "ui/journal/journal_export_dlg.h"
#include "ui/ledgerwin/receive_data_form.h"
#include "ui/print/car_print_form.h"
#include "ui/print/fixed_form_command.h"
#include "ui/print/list_print_command.h"
#include "ui/print/print_destination.h"
#include "ui/print/print_set_command.h"
#include "ui/print/tool_edit_form.h"
#include "ui/qt_questions.h"
#include "ui/reports/report_windows.h"

namespace {

using namespace ravelto;
using Steady = std::chrono::steady_clock;

struct Options {
    bool quit_after_first_view = false;  // timing: end once the first month view is shown
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-first-view") == 0) o.quit_after_first_view = true;
    }
    return o;
}

long long Ms(Steady::time_point from, Steady::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = Steady::now();
    const Options options = ParseOptions(argc, argv);

    // One running copy per user; a second one ends silently.
    std::unique_ptr<platform::SingleInstanceLock> lock = platform::MakeInstanceLock("EX_Ravelto");
    if (!lock->Acquire()) return 0;

    ui::GuardedApplication app(argc, argv);
    ui::SetUpApplication(app);
    const QString title = QString::fromUtf8(ui::kApplicationTitle);

    const std::filesystem::path start_dir = std::filesystem::current_path();
    const std::filesystem::path data_dir = store::Database::DirectoryFor(start_dir);
    ui::QtQuestions questions;
    // One program per ledger, whoever started it: the per-user lock above
    // cannot see another user's copy on the same folder. Held until the
    // tables are closed.
    platform::LedgerLock ledger_lock(data_dir);
    if (!platform::TakeLedger(ledger_lock, questions)) return 1;
    std::unique_ptr<store::Database> db;
    store::Table* ledger = nullptr;
    store::Table* totals = nullptr;
    store::Table* groups = nullptr;
    store::Table* widths = nullptr;
    // The four tables of the print forms: with the four above, eight of the
    // ten files one connection can attach.
    std::unique_ptr<print::PrintForms> forms;
    try {
        db = std::make_unique<store::Database>(data_dir);
        ledger = &db->Open(ledger::ReceiveTable());
        totals = &db->Open(ledger::TotalsTable());
        groups = &db->Open(accounting::TotalNameTable());
        widths = &db->Open(print::PrintWidthTable());
        forms = std::make_unique<print::PrintForms>(*db);
        forms->FormCreate(start_dir);
    } catch (const store::BrokenTableError& error) {
        // The broken file is kept for a rescue; the ledger comes back from a backup.
        QMessageBox::critical(
            nullptr, title,
            QStringLiteral("台帳の表のファイルが壊れているため、起動できません。\n\n%1\n\n"
                           "壊れたファイルは書き換えずにそのまま残してあります。そのファイルを"
                           "別のフォルダへ移してから起動し、ﾌｧｲﾙ ▸ ﾘｽﾄｱ でバックアップから戻して"
                           "ください。")
                .arg(QString::fromUtf8(error.what())));
        return 1;
    } catch (const std::exception& error) {
        QMessageBox::critical(
            nullptr, title,
            QStringLiteral(
                "データのフォルダを作成または開くことができません。\n\n%1\n\n"
                "フォルダの場所と書き込みの権限を確かめてから、もう一度起動してください。")
                .arg(QString::fromUtf8(error.what())));
        return 1;
    }

    ledgerwin::MendSalesDateKeysAtStart(*db, *ledger, questions);

    SystemClock clock;
    std::unique_ptr<platform::CapsLock> caps_lock = platform::MakeCapsLock();
    platform::SystemPrinterList printers;
    platform::QtHelpViewer help;
    platform::QtUserSettings user_settings;

    std::unique_ptr<ui::TReceiveDataForm> form;
    try {
        form = std::make_unique<ui::TReceiveDataForm>(
            *ledger, *totals, clock, start_dir, questions,
            ui::WindowPlatform{*caps_lock, printers, help, user_settings});
    } catch (const std::exception& error) {
        // The ledger window could not be set up (a settings file or a table
        // that cannot be read): say why and end.
        ShowError(questions, error);
        return 1;
    }
    form->Core().SetNameGroups(groups);
    form->Core().SetPrintWidths(widths);
    questions.SetUserSettings(&user_settings);
    form->UseRecordEvents(*db);
    // 編集 ▸ 合計請求書氏名設定 (N3Click): the name-group window, made once like the other dialogs.
    // A child of the ledger window, so it goes with that window and is freed by it.
    auto* name_groups =
        new ui::TFListForm(*groups, questions, user_settings, start_dir, form.get());
    if (auto* action = form->findChild<QAction*>(QStringLiteral("TotalName1")))
        QObject::connect(action, &QAction::triggered, name_groups,
                         [name_groups] { ui::N3Click(*name_groups); });
    questions.SetParent(form.get());
    // ﾌｧｲﾙ ▸ 一覧印刷: the print dialog, then the pages to its printer or PDF file.
    ui::PrintDestinationDialog print_dialog(start_dir, questions, form.get());
    std::unique_ptr<platform::PrintJobs> print_jobs = platform::MakePrintJobs();
    ui::PrintServices print_services{questions, *print_jobs, form.get()};
    form->UseListPrint(
        [&] { ui::PrintBClick(form->Core(), *widths, print_dialog.Chooser(), print_services); });
    // ﾌｧｲﾙ ▸ 定型印刷 with the calibration of 印刷機能修正, read once at start:
    // the window's values are the calibration of the run.
    auto* tool_edit = new ui::TToolEditForm(start_dir, printers.Names(), questions, form.get());
    questions.SetToolEditForm(tool_edit);
    form->UseFixedFormPrint([&](int k) {
        ui::CallPrint(
            form->Core(), *forms, k, print_dialog.Chooser(), [&] { return tool_edit->Values(); },
            print_services);
    });
    // 編集 ▸ 印刷順序変更: the order dialog, kept for the run (it shows its
    // last list when the file has gone).
    print::PrintOrder print_order(start_dir);
    form->UsePrintOrder([&] { questions.ChangePrintOrder(print_order); });
    // 編集 ▸ 印刷設定: the chooser, then the layout designer, made once and kept
    // for the run like the other windows.
    auto* designer = new ui::TCarPrintForm(*forms, questions, &user_settings, form.get());
    designer->ShowPrintFunctions = [&questions] { questions.ShowPrintFunctions(); };
    form->UsePrintDesigner([&] { ui::PrintS1Click(form->Core(), *forms, *designer, questions); });
    // ﾌｧｲﾙ ▸ 請求明細書印刷 and 発行済み請求書, 編集 ▸ インボイス設定: the
    // qualified invoices, their numbers and their archive.
    ui::BillingServices billing{*db, groups, clock, print_dialog.Chooser(), print_services};
    form->UseBillingCommand("StatementPrint1",
                            [&] { ui::StatementPrintClick(form->Core(), billing); });
    form->UseBillingCommand("Issued1", [&] { ui::IssuedClick(form->Core(), billing); });
    form->UseBillingCommand("InvoiceSet1",
                            [&] { ui::InvoiceSetClick(form->Core(), questions, form.get()); });
    // ﾌｧｲﾙ ▸ 会計ソフトへの書き出し: its two dialogs made once and kept.
    auto* journal_dialog = new ui::TJournalExportDlg(form.get());
    auto* mapping_dialog = new ui::TAccountMappingDlg(journal_dialog);
    form->UseBillingCommand("JournalExport1", [&] {
        const auto& core = form->Core();
        const auto& captions = core.View().tab_captions;
        ui::JournalExportContext context{
            *db,
            start_dir,
            core.State().SettleDay,
            {captions.size() > 1 ? captions.begin() + 1 : captions.end(), captions.end()},
            core.State().BackupDirectory,
            clock,
            questions};
        ui::JournalExportClick(context, *journal_dialog, *mapping_dialog);
    });
    // 集計(&R): the report windows, made on first use and kept for the run.
    ui::ReportWindows reports(
        ui::ReportContext{*db, start_dir, [&] { return form->Core().State().SettleDay; }, clock,
                          questions, print_services, print_dialog.Chooser()},
        form.get());
    form->UseReports([&](int kind) { reports.Open(static_cast<ui::ReportKind>(kind)); });
    QObject::connect(form.get(), &ui::TReceiveDataForm::Closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    const auto created = Steady::now();
    // The windows of the later steps join the creation order here, after the ledger window.

    if (options.quit_after_first_view) {
        form->FirstViewShown = [&] {
            const auto shown = Steady::now();
            std::printf(
                "start-up: window created in %lld ms; first month view built in %lld ms after "
                "the one-second timer fired; shown %lld ms after start; %d records in the view\n",
                Ms(started, created), form->StartupMs(), Ms(started, shown),
                form->Core().RecordCount());
            std::fflush(stdout);
            QTimer::singleShot(0, form.get(), [&] { form->close(); });
        };
    }
    form->show();
    const int rc = QApplication::exec();
    form.reset();
    lock->Release();
    return rc;
}
