// 定型印刷 of a total invoice (a form with 合計 items) to a printer or a PDF
// file: each customer's page is issued as the statements are, numbered before
// its items are expanded so that 請求書番号 and 発行日 print.

#include <exception>
#include <string>
#include <vector>

#include "core/billing/issued_documents.h"
#include "core/billing/total_invoice.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/print/fixed_form_print.h"
#include "core/settings/invoice_settings.h"
#include "core/settings/settings_file.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/path_text.h"

namespace ravelto::ledgerwin {

namespace {

// Only SettingsFileError falls back to the defaults; other exceptions reach the caller.
InvoiceSettings ReadInvoiceSettings(const std::filesystem::path& start_dir) {
    InvoiceSettings settings;
    try {
        settings.Read(start_dir);
    } catch (const SettingsFileError&) {
        // Unreadable: the defaults, as the items are made with them.
    }
    return settings;
}

}  // namespace

// For a preview only: it numbers nothing. Document i is paired with invoice i, up to the shorter
// list. When Reprint finds an earlier issue of the same document, that issue's number, date,
// correction and file are put on the invoice. Pages without a document are skipped.
void ReceiveDataForm::ShowIssuedNumbers(const print::FixedFormRun& run,
                                        std::vector<print::TotalInvoice>& invoices) {
    if (!run.uses.total || db_ == nullptr) return;
    try {
        billing::IssuedDocuments issued(
            *db_, ReadInvoiceSettings(start_dir_).ArchiveRoot(db_->Directory()));
        const std::vector<std::optional<billing::DocumentToIssue>> documents =
            billing::TotalInvoiceDocuments(ledger_, run.pages, state_.SelectedMonthLabel,
                                           state_.SettleDay, clock_);
        for (size_t i = 0; i < documents.size() && i < invoices.size(); ++i) {
            if (!documents[i]) continue;
            if (const auto last = issued.Reprint(*documents[i]))
                billing::NumberTotalInvoice(invoices[i], {true, last->number, last->issue_date,
                                                          last->corrects, last->file});
        }
    } catch (const std::exception&) {
        // Only what a preview shows: it shows no number then.
    }
}

// Works batch by batch: it numbers the batch's documents, lays the batch's pages out with those
// numbers, then calls Issue. Issue gets one callback that archives each document's single page and
// one that outputs the whole batch. A failure stops at that batch, and the batches before it stay
// issued.
TotalInvoiceIssue ReceiveDataForm::IssueTotalInvoices(
    print::FixedFormRun& run, const std::vector<std::vector<size_t>>& batches,
    const FixedFormSend& send) {
    TotalInvoiceIssue result;
    // Marks the result failed and names how many were issued or reprinted before it; for example,
    // 3 issued and 1 reprinted add "それまでの 4 通". Returns the result as it stands.
    auto fail = [&](const std::string& text) {
        result.failed = true;
        const int done = result.issued + result.reprinted;
        questions_.Error(text + (done > 0 ? sj("\r（それまでの ") + std::to_string(done) +
                                                sj(" 通は発行済みです。）")
                                          : std::string()));
        Notify();
        return result;
    };
    if (db_ == nullptr)
        return fail(sj("発行した請求書を記録する表が開けないため、合計請求書を発行できません。"));
    try {
        billing::IssuedDocuments issued(
            *db_, ReadInvoiceSettings(start_dir_).ArchiveRoot(db_->Directory()));
        result.archive = issued.ArchiveRoot();
        // Every amount is checked before the first number.
        const std::vector<std::optional<billing::DocumentToIssue>> documents =
            billing::TotalInvoiceDocuments(ledger_, run.pages, state_.SelectedMonthLabel,
                                           state_.SettleDay, clock_);
        for (size_t b = 0; b < batches.size(); ++b) {
            std::vector<billing::DocumentToIssue> to_issue;
            for (size_t p : batches[b])
                if (documents.at(p)) to_issue.push_back(*documents[p]);
            const billing::IssuePlan plan = issued.Number(to_issue, clock_);

            // The pages of the batch laid out with their numbers.
            print::FixedFormPrintout pages = run.printout;
            pages.page_customers.clear();
            // plan.numbers follows to_issue's order, so the count of documents already placed
            // picks the number. Example: batch pages {4, 5, 6} with no document for 5 give page 4
            // numbers[0] and page 6 numbers[1], and page_of becomes {0, 2}.
            std::vector<size_t> page_of;  // the page of each document to issue
            for (size_t p : batches[b]) {
                print::TotalInvoice invoice = run.pages.at(p).invoice;
                if (documents[p]) {
                    billing::NumberTotalInvoice(invoice, plan.numbers[page_of.size()]);
                    page_of.push_back(pages.pages.size());
                }
                pages.pages.push_back(ExpandPage(run, p, invoice));
                pages.page_customers.push_back(run.printout.page_customers.at(p));
            }
            // Counts the batch's pages that had no document.
            result.unnumbered += static_cast<int>(batches[b].size() - to_issue.size());

            const std::string not_printed =
                sj("合計請求書の印刷ができなかったため、その請求書は発行していません（番号も"
                   "使っていません）。");
            // A batch with nothing to number is only printed; a failed print still ends the whole
            // run.
            if (to_issue.empty()) {
                if (!send.output(pages, b)) return fail(not_printed);
                continue;
            }
            const std::vector<billing::IssueResult> issued_now = issued.Issue(
                to_issue, plan,
                [&](size_t i, const std::filesystem::path& file) {
                    // i indexes to_issue, and page_of turns it into the page inside this batch,
                    // archived as a one-page printout.
                    print::FixedFormPrintout page = run.printout;
                    page.pages = {pages.pages.at(page_of.at(i))};
                    page.page_customers = {pages.page_customers.at(page_of.at(i))};
                    send.archive(page, file);
                },
                [&] { return send.output(pages, b); });
            for (const billing::IssueResult& r : issued_now) {
                // Any Failed outcome ends the run. Every other outcome counts as a new issue or a
                // reprint and keeps its number.
                if (r.outcome == billing::IssueOutcome::Failed) return fail(not_printed);
                (r.outcome == billing::IssueOutcome::Issued ? result.issued : result.reprinted)++;
                result.numbers.push_back(r.number);
            }
        }
    } catch (const billing::IssueError& e) {
        // An IssueError's message is shown as it is; any other exception is framed with the note
        // that this invoice got no number.
        return fail(Utf8ToCp932Lossy(e.what()));
    } catch (const std::exception& e) {
        return fail(sj("合計請求書を発行できませんでした。\r") + Utf8ToCp932Lossy(e.what()) +
                    sj("\rこの請求書には番号を付けていません。"));
    }
    Notify();
    return result;
}

std::string TotalInvoiceSummary(const TotalInvoiceIssue& issue) {
    std::string numbers;
    for (int32_t n : issue.numbers) {
        // Checked before each number is added, so the list can run a little past 120 bytes before
        // " …" ends it.
        if (numbers.size() > 120) {
            numbers += sj(" …");
            break;
        }
        numbers += (numbers.empty() ? "" : " ") + billing::DocumentNumberText(n);
    }
    std::string text = sj("合計請求書を発行しました。\r新しく発行：") +
                       std::to_string(issue.issued) + sj(" 通　同じ内容の再印刷：") +
                       std::to_string(issue.reprinted) + sj(" 通\r番号：") + numbers +
                       sj("\r控えのPDFは「") + Utf8ToCp932Lossy(PathUtf8(issue.archive)) +
                       sj("」にあります。");
    // Counts only the pages that had no document, as added up in IssueTotalInvoices.
    if (issue.unnumbered > 0)
        text += sj("\r氏名のない ") + std::to_string(issue.unnumbered) +
                sj(" 枚は請求書ではないため、番号を付けずに印刷しました。");
    return text;
}

}  // namespace ravelto::ledgerwin
