/*
 * Carries out the ledger window's billing commands. StatementPrintClick refuses the personal-mode
 * tab and saves the form. It then picks either the current record's customer or all of the month's
 * customers, and asks for a destination that is forced to A4 portrait. It can show a preview that
 * assigns no numbers, then hands output to IssueStatements, which calls back into a per-customer
 * printer or PDF writer and returns the counts reported to the user. IssuedClick opens the list of
 * issued documents from the archive, and InvoiceSetClick edits the invoice settings and the
 * company registration number and writes both back.
 */
#include "ui/billing/billing_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <set>

#include "core/billing/statement_command.h"
#include "core/billing/statement_layout.h"
#include "core/ledger/questions.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/ledgerwin/settings_dialogs.h"
#include "core/print/invoice_files.h"
#include "core/settings/invoice_settings.h"
#include "core/settings/settings_file.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"
#include "platform/document_pdf.h"
#include "ui/billing/invoice_settings_dlg.h"
#include "ui/billing/issued_documents_window.h"
#include "ui/qtext.h"

namespace ravelto::ui {

namespace {

namespace fs = std::filesystem;

// The paint lambda holds pages by reference, so pages must outlive any printing of the job. Dots
// per mm come from the printer's dpi divided by 25.4; at 600 dpi that is about 23.6.
PrintJob DocumentJob(const billing::DocumentPages& pages) {
    PrintJob job;
    job.name = ToQ(pages.title);
    job.full_page = true;
    job.paint = [&pages](int, QPrinter& printer, QPainter& painter) {
        const double dots_per_mm = printer.resolution() / 25.4;
        return platform::PaintDocument(painter, printer, pages, dots_per_mm);
    };
    return job;
}

// The destination with A4 portrait paper, as the statement is laid out.
PrintDestination OnA4(PrintDestination d) {
    // With zero margins, the full page area is given to the painter, to match full_page.
    d.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    return d;
}

}  // namespace

PrintResult StatementPrintClick(ledgerwin::ReceiveDataForm& form, BillingServices& b) {
    Questions& questions = b.print.questions;
    const auto& view = form.View();
    // Static, so the CP932 caption is converted only once.
    static const std::string personal = sj("個人モード");
    // The bounds check keeps an index of -1 or one past the captions from being used before the
    // captions are compared.
    if (view.tab_index >= 0 && view.tab_index < static_cast<int>(view.tab_captions.size()) &&
        view.tab_captions[static_cast<size_t>(view.tab_index)] == personal) {
        questions.Error(sj("個人モードでは、印刷できません！"));
        return PrintResult::Cancelled;
    }
    // The form is saved first so the statement reads what is on screen; if saving fails, the
    // command is cancelled.
    if (!form.SaveForStatement()) return PrintResult::Cancelled;
    const std::string month = form.State().SelectedMonthLabel;
    if (month.empty()) {
        questions.Inform(sj("印刷するデータがありません。"));
        return PrintResult::Cancelled;
    }
    billing::StatementSource source;
    source.ledger = &form.Ledger();
    source.groups = b.groups;
    source.settle_day = form.State().SettleDay;
    source.company = form.State().Company;
    source.settings.Read(form.StartDir());
    source.clock = &b.clock;

    // The record's customer, or everyone of the month.
    std::vector<std::string> customers;
    // With an empty ledger there is no name, so no question is asked and the run covers everyone.
    const std::string name =
        form.Ledger().RecordCount() > 0 ? form.Ledger().Text(ledger::rcv::kName) : std::string();
    // Everyone is listed before the question so that the count can appear in it.
    const std::vector<std::string> everyone = billing::StatementCustomers(source, month);
    if (everyone.empty()) {
        questions.Inform(ShowEra(month) + sj("には、請求明細書を作る取引がありません。"));
        return PrintResult::Cancelled;
    }
    if (!name.empty()) {
        const std::string text = sj("請求明細書（") + ShowEra(month) +
                                 sj("）を発行します。\r\rはい：") + name +
                                 sj(" 様の分だけ\rいいえ：この月のお客様全員（") +
                                 std::to_string(everyone.size()) + sj(" 件、お客様ごとに1通）");
        // Yes keeps one customer. No leaves the list empty, which the code below treats as the
        // whole month. Cancel, or closing the question, stops the command.
        switch (questions.ConfirmYesNoCancel(text)) {
            case Answer::Yes:
                customers = {name};
                break;
            case Answer::No:
                break;
            default:
                return PrintResult::Cancelled;
        }
    }
    std::optional<PrintDestination> chosen = b.choose();
    if (!chosen) return PrintResult::Cancelled;
    // OnA4 replaces whatever paper the chosen destination had.
    PrintDestination destination = OnA4(*chosen);

    billing::IssuedDocuments issued(b.db, source.settings.ArchiveRoot(b.db.Directory()));
    if (destination.preview) {
        // The preview numbers nothing: the documents show the number they
        // already have, or none. Printing from it issues them.
        bool print = false;
        std::vector<billing::DocumentPages> shown;
        for (const std::string& c : customers.empty() ? everyone : customers) {
            billing::Statement s = billing::BuildStatement(source, month, c);
            // A statement with no names is left out of the preview.
            if (s.names.empty()) continue;
            // The issued number and date are reused only when the latest issued document's digest
            // equals this statement's digest; a statement whose content has changed shows no
            // number.
            if (auto last = issued.Latest(billing::KindStatement(), s.customer, s.period_label);
                last && last->digest == billing::StatementDigest(s)) {
                s.number = billing::DocumentNumberText(last->number);
                s.issue_date = last->issue_date;
            }
            shown.push_back(billing::LayOutStatement(s));
        }
        PrintJob job;
        job.name = QStringLiteral("請求明細書");
        job.full_page = true;
        job.documents = static_cast<int>(shown.size());
        job.paint = [&shown](int i, QPrinter& printer, QPainter& painter) {
            return platform::PaintDocument(painter, printer, shown[static_cast<size_t>(i)],
                                           printer.resolution() / 25.4);
        };
        PrintServices look = b.print;
        // The hook records whether the user chose to print and returns false, so Print does not
        // print from the preview. The real printing, with numbering, is done below by
        // IssueStatements.
        look.preview = [&](QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
            print = b.print.preview ? b.print.preview(printer, paint)
                                    : ShowPreview(printer, paint, b.print.parent);
            return false;
        };
        Print(job, destination, look);
        if (!print) return PrintResult::Cancelled;
        // Once the preview is approved, the output below goes straight to the destination.
        destination.preview = false;
    }

    // PDF: one file per customer in the folder chosen, as the fixed forms
    // save invoices; a single customer takes the name chosen.
    const QDir folder = QFileInfo(destination.pdf_file).absoluteDir();
    // taken holds the file names given out in this run, so two customers whose names would clash
    // get separate files even before either file exists.
    std::set<std::string> taken;
    int written = 0;
    auto output = [&](const billing::DocumentPages& pages, const billing::Statement& s) {
        PrintDestination one = destination;
        // A single customer keeps the file name the user chose.
        if (destination.kind == PrintDestination::Kind::Pdf && customers.size() != 1) {
            const auto files = print::InvoiceFilesPerCustomer(
                {s.customer}, ShowEra(s.period_label), [&](const std::string& file) {
                    return taken.count(file) > 0 || folder.exists(ToQ(file));
                });
            taken.insert(files.at(0).name);
            one.pdf_file = folder.filePath(ToQ(files.at(0).name));
        }
        // The result tells IssueStatements whether this customer's output succeeded, and written
        // counts the successes.
        const bool ok = Print(DocumentJob(pages), one, b.print) == PrintResult::Printed;
        written += ok ? 1 : 0;
        return ok;
    };
    billing::StatementRunResult run;
    // If an exception escapes here, the message shown says that no number was used.
    try {
        run = billing::IssueStatements(issued, source, month, customers, platform::WriteDocumentPdf,
                                       output);
    } catch (const std::exception& e) {
        questions.Error(Utf8ToCp932Lossy(std::string("請求明細書を発行できませんでした。\r") +
                                         e.what() + "\rこの請求書には番号を付けていません。"));
        return PrintResult::Failed;
    }
    // Customers without records are reported, but they do not make the run fail.
    if (!run.without_records.empty())
        questions.Inform(billing::WithoutRecordsMessage(run.without_records, month));
    // On failure, the message also gives the count of statements already issued or reprinted
    // before the failure.
    if (run.failed) {
        questions.Error(
            sj("請求明細書の印刷ができなかったため、その請求書は発行していません（番号も"
               "使っていません）。") +
            (run.issued + run.reprinted > 0
                 ? sj("\rそれまでの ") + std::to_string(run.issued + run.reprinted) +
                       sj(" 通は発行済みです。")
                 : std::string()));
        return PrintResult::Failed;
    }
    std::string numbers;
    for (const billing::IssueResult& r : run.results) {
        // The check runs before each append, so the list stops after passing 120 bytes, with an
        // ellipsis, and can overshoot by one number.
        if (numbers.size() > 120) {
            numbers += sj(" …");
            break;
        }
        numbers += (numbers.empty() ? "" : " ") + billing::DocumentNumberText(r.number);
    }
    questions.Inform(sj("請求明細書を発行しました。\r新しく発行：") + std::to_string(run.issued) +
                     sj(" 通　同じ内容の再印刷：") + std::to_string(run.reprinted) +
                     sj(" 通\r番号：") + numbers + sj("\r控えのPDFは「") +
                     Utf8ToCp932Lossy(issued.ArchiveRoot().string()) + sj("」にあります。"));
    return PrintResult::Printed;
}

void IssuedClick(ledgerwin::ReceiveDataForm& form, BillingServices& b) {
    InvoiceSettings settings;
    settings.Read(form.StartDir());
    // The archive root comes from the settings, taken relative to the database directory.
    billing::IssuedDocuments issued(b.db, settings.ArchiveRoot(b.db.Directory()));
    TIssuedForm window(issued.Table(), issued.ArchiveRoot(), b.print.questions, b.clock.Today(),
                       b.print.parent);
    window.exec();
}

void InvoiceSetClick(ledgerwin::ReceiveDataForm& form, Questions& questions, QWidget* parent) {
    TInvoiceSetDlg dialog(parent);
    TInvoiceSetDlg::Values values;
    // A settings read error is reported, and the dialog still opens with whatever values were
    // read.
    try {
        values.settings.Read(form.StartDir());
    } catch (const SettingsFileError& e) {
        questions.Error(Utf8ToCp932Lossy(e.what()));
    }
    values.registration_number = form.State().Company.RegistrationNumber;
    // A fresh InvoiceSettings gives the default archive location, so the dialog can show it beside
    // the configured one.
    values.default_archive =
        InvoiceSettings().ArchiveRoot(store::Database::DirectoryFor(form.StartDir()));
    dialog.SetValues(values);
    // Cancelling returns without saving anything. A refused registration number reopens the dialog
    // with the values as typed.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return;
        values = dialog.GetValues();
        // The number is checked as in 自社情報; a refused one is typed again.
        if (AcceptRegistrationNumber(questions, values.registration_number)) break;
        dialog.SetValues(values);
    }
    try {
        // Settings are written first; if writing them throws, the company update below is skipped.
        values.settings.Write(form.StartDir());
        CompanyInfo& company = form.MutableState().Company;
        // The company file is rewritten only when the number has changed.
        if (company.RegistrationNumber != values.registration_number) {
            company.RegistrationNumber = values.registration_number;
            company.Write(form.StartDir());
        }
    } catch (const SettingsFileError& e) {
        questions.Error(Utf8ToCp932Lossy(e.what()));
    }
}

}  // namespace ravelto::ui
