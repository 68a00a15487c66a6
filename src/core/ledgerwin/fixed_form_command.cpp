// 定型印刷 (Print1Click … Print10Click) from the ledger window: the form of a
// menu entry laid out for the record shown, or for the whole view.

#include <string>

#include "core/ledgerwin/receive_data_form.h"
#include "core/print/fixed_form_print.h"
#include "core/print/print_forms.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/to_half_width.h"

namespace ravelto::ledgerwin {

// Reads the dialog's entries and columns from start_dir_ on the first call only, so later edits to
// that file go unseen. date_choice_ carries the last choice into the next dialog as its default.
void ReceiveDataForm::AskDateWord() {
    // The dialog's entries are read once, when it is first needed.
    if (!date_words_) {
        print::DateChoices choices = print::ReadDateChoices(start_dir_);
        date_words_ = std::move(choices.words);
        date_columns_ = choices.columns;
    }
    const int count = static_cast<int>(date_words_->size());
    // With no entries the dialog is not shown, and date_word_ keeps its earlier value.
    if (count == 0) return;
    const int chosen = questions_.ChooseDateWord({*date_words_, date_columns_, date_choice_});
    // A result outside the list keeps the earlier choice. For example, with three entries, an
    // earlier choice of 1 and a result of -1, entry 1 still gives the word.
    if (chosen >= 0 && chosen < count) date_choice_ = chosen;
    if (date_choice_ >= count) date_choice_ = 0;
    date_word_ = print::DateWordOf((*date_words_)[static_cast<size_t>(date_choice_)]);
}

// Refuses in this order: a personal-mode tab, a 1-based k beyond the name list, a form number that
// is missing or above forms.Count(), a pending record that cannot be saved, and an empty view. The
// printer dialog comes last, so it opens only when there is something to print.
std::optional<print::FixedFormRun> ReceiveDataForm::BeginPrint(
    int k, print::PrintForms& forms, const std::function<bool()>& printer_setup) {
    static const std::string personal = sj("個人モード");
    const int tab = view_.tab_index;
    if (tab >= 0 && tab < static_cast<int>(view_.tab_captions.size()) &&
        view_.tab_captions[static_cast<size_t>(tab)] == personal) {
        questions_.Error(sj("個人モードでは、印刷できません！"));
        return std::nullopt;
    }
    const std::vector<print::FormNameEntry> entries = print::ReadFormNames(start_dir_);
    if (k < 1 || k > static_cast<int>(entries.size())) return std::nullopt;
    // A name list out of step with the forms (edited or copied by hand) must
    // not print some other form or an empty one.
    const std::optional<int> number = print::EntryFormNumber(entries[static_cast<size_t>(k - 1)]);
    if (!number || *number > forms.Count()) {
        questions_.Error(sj("印刷フォーム「") + entries[static_cast<size_t>(k - 1)].name +
                         sj("」が見つかりません。\r印刷設定で確かめてください。"));
        return std::nullopt;
    }
    // A form still being edited prints as it was typed.
    if (forms.Data().GetState() != store::State::Browse) forms.Data().Post();
    forms.Select(*number);
    print::FixedFormRun run;
    run.form = forms.Read(*number);
    run.uses = print::PrintCheck(run.form);
    // A failed save calls Notify and stops the print before any page is laid out.
    if (!SavePendingRecord()) {
        Notify();
        return std::nullopt;
    }
    if (ledger_.RecordCount() == 0) {
        questions_.Inform(sj("印刷するデータがありません。"));
        return std::nullopt;
    }
    // A cancelled printer dialog stops the print without any message.
    if (!printer_setup()) return std::nullopt;

    PrepareInvoice(invoice_, false);
    run.pages = print::FixedFormPages(ledger_, groups_, run.form.header.continuous, run.uses.total,
                                      ledger_.RecNo(), invoice_);
    run.date_words.resize(run.pages.size());
    print::FixedFormPrintout& printout = run.printout;
    printout.header = run.form.header;
    printout.font = forms.ItemFont();
    // Images come from start_dir_ when the forms give no directory of their own.
    printout.image_dir = forms.Directory().empty() ? start_dir_ : forms.Directory();
    // Tab 0 gives no month. A later tab's caption is the month, converted to half width.
    if (tab > 0 && tab < static_cast<int>(view_.tab_captions.size()))
        printout.month = ToHalfWidth(view_.tab_captions[static_cast<size_t>(tab)]);
    // Each page's customer is the total invoice's name when the form uses totals and that name is
    // set. Otherwise it is the name field of the page's ledger record.
    for (const print::FixedFormPage& page : run.pages)
        printout.page_customers.push_back(
            run.uses.total && !page.invoice.name.empty()
                ? page.invoice.name
                : ledger_.ReadAt(page.position).Text(ledger::rcv::kName));
    return run;
}

// The record and fields are locals, so the pointers in sources are valid only during PlaceItems.
// at() throws std::out_of_range for a page beyond run.date_words.
std::vector<print::PlacedItem> ReceiveDataForm::ExpandPage(print::FixedFormRun& run, size_t page,
                                                           const print::TotalInvoice& invoice) {
    // The date is asked once a page, however often the page is laid out.
    std::optional<std::string>& word = run.date_words.at(page);
    if (run.uses.date && !word) {
        AskDateWord();
        word = date_word_;
    }
    const store::Record record = ledger_.ReadAt(run.pages[page].position);
    print::RecordFields fields(ledger_.Def());
    fields.SetRecord(&record);
    print::ItemSources sources;
    sources.record = &fields;
    sources.total_invoice = &invoice;
    // A form without date items leaves the slot empty, so the page falls back to the window's
    // current word.
    sources.date_word = word.value_or(date_word_);
    sources.company = &state_.Company;
    sources.clock = &clock_;
    sources.questions = &questions_;
    print::ItemExpansion expansion(sources);
    return print::PlaceItems(run.form, expansion);
}

// Collects every page's invoice and passes the list to ShowIssuedNumbers before any page is
// expanded. Then each page's items are appended, in page order, to a copy of the run's printout.
print::FixedFormPrintout ReceiveDataForm::ExpandPrint(print::FixedFormRun& run) {
    std::vector<print::TotalInvoice> invoices;
    for (const print::FixedFormPage& page : run.pages)
        invoices.push_back(page.invoice);
    ShowIssuedNumbers(run, invoices);
    print::FixedFormPrintout printout = run.printout;
    for (size_t i = 0; i < run.pages.size(); ++i)
        printout.pages.push_back(ExpandPage(run, i, invoices[i]));
    Notify();
    return printout;
}

// Returns nullopt when BeginPrint refuses; otherwise returns the fully expanded printout.
std::optional<print::FixedFormPrintout> ReceiveDataForm::CallPrint(
    int k, print::PrintForms& forms, const std::function<bool()>& printer_setup) {
    std::optional<print::FixedFormRun> run = BeginPrint(k, forms, printer_setup);
    if (!run) return std::nullopt;
    return ExpandPrint(*run);
}

}  // namespace ravelto::ledgerwin
