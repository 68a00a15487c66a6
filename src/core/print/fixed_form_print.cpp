/*
 * Builds the fixed-form print menu from the name list, finds which items a form uses, gathers
 * total invoices over the ledger view, lists the pages of a print, and maps layout positions to
 * printer pixels under a calibration. FixedFormPages calls PrintTotal once per page and shares one
 * `included` mark per record, so continuous printing skips records already counted in an earlier
 * page's total. PrintTotal uses Amounts for the seven summed values and TaxTotals for the
 * document's tax figures. Records are read by view position through ReadAt.
 */
#include "core/print/fixed_form_print.h"

#include "core/accounting/name_groups.h"
#include "core/accounting/tax_figures.h"
#include "core/print/form_name_list.h"
#include "core/settings/settings_file.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::print {

namespace rcv = ledger::rcv;

namespace {

// Flag fields hold text, and only the exact string "True" counts as set.
const std::string& True() {
    static const std::string t = "True";
    return t;
}

// The values of one ledger record a total invoice adds.
std::array<int64_t, 7> Amounts(const store::Record& r) {
    // The fifth value sums the deposit and both payments; its first operand is made int64_t so the
    // additions are done in 64 bits.
    return {r.Int(rcv::kPrevTotal),
            r.Int(rcv::kFees),
            r.Int(rcv::kSales),
            r.Int(rcv::kBilled),
            int64_t{r.Int(rcv::kDeposit)} + r.Int(rcv::kPayment1) + r.Int(rcv::kPayment2),
            r.Int(rcv::kAdjustment),
            r.Int(rcv::kBalance)};
}

// The qualified invoice's own items that do not begin with 合計: they are
// made with the total invoice too.
bool IsInvoiceItem(const std::string& item) {
    static const std::array<std::string, 3> words = {sj("請求期間"), sj("請求書番号"),
                                                     sj("発行日")};
    for (const std::string& w : words)
        if (item.starts_with(w)) return true;
    return false;
}

void TaxTotals(TotalInvoice& invoice, const std::vector<accounting::JobTaxFigures>& jobs) {
    const accounting::DocumentTaxFigures d = accounting::DocumentFigures(jobs, invoice.rounding);
    // Of the document figures, which are computed with the invoice's rounding, only the taxable
    // amount, the tax and the advance are kept.
    invoice.tax_totals = {d.taxable, d.tax, d.advance};
}

}  // namespace

std::array<PrintMenuEntry, kPrintMenuEntries> PrintSet(const std::filesystem::path& dir) {
    std::array<PrintMenuEntry, kPrintMenuEntries> entries;
    const std::vector<FormNameEntry> names = ReadFormNames(dir);
    static const std::string suffix = sj("印刷");
    // Skips the last name-list entry and reads at most ten entries. Entry k fills menu slot k, so
    // a skipped name leaves its slot hidden rather than moving later names up; with four names,
    // only slots 1 to 3 can show.
    for (size_t k = 0; k < entries.size() && k + 1 < names.size(); ++k) {
        const std::string& name = names[k].name;
        if (name.empty() || name == NewFormEntryName()) continue;
        entries[k] = {true, name + suffix};
    }
    return entries;
}

FormUses PrintCheck(const PrintForm& form) {
    static const std::string date = sj("日付設定");
    static const std::string total = sj("合計");
    FormUses uses;
    for (const FormSlot& slot : form.slots) {
        // An empty item ends the scan, so items after a gap are never checked.
        if (slot.item.empty()) break;
        if (slot.item == date) uses.date = true;
        // compare returns 0 only when the item begins with the prefix; the three qualified-invoice
        // prefixes also mark the form as needing a total.
        if (slot.item.compare(0, total.size(), total) == 0 || IsInvoiceItem(slot.item))
            uses.total = true;
    }
    return uses;
}

void PrintTotal(const store::Table& ledger, store::Table* groups, const InvoiceCustomer& customer,
                int own, TotalInvoice& invoice, std::vector<bool>* included) {
    // Totals are zeroed first, so no return below leaves figures from an earlier customer.
    invoice.totals.fill(0);
    invoice.tax_totals.fill(0);
    if (customer.name.empty()) {
        invoice.name.clear();
        invoice.post_code.clear();
        invoice.address.clear();
        return;
    }
    invoice.name = customer.name;
    invoice.post_code = customer.post_code;
    invoice.address = customer.address;
    const int count = ledger.RecordCount();
    // An excluded customer's totals come from its own record alone, and only when `own` is a valid
    // view position; otherwise they stay zero. This path sets no marks in `included`.
    if (customer.excluded == True()) {
        if (own >= 1 && own <= count) {
            const store::Record r = ledger.ReadAt(own);
            invoice.totals = Amounts(r);
            TaxTotals(invoice, {accounting::JobFigures(accounting::JobAmountsOf(r),
                                                       invoice.rest_of_fees_is_advance)});
        }
        return;
    }

    // Without a group, the customer is the only member. With a group, the group name replaces the
    // customer's name, and the group's postal code and address replace the customer's only when
    // they are not empty.
    std::vector<std::string> members{customer.name};
    if (groups != nullptr && accounting::LocateNameGroup(*groups, customer.name)) {
        members = accounting::GroupMembers(*groups);
        invoice.name = groups->Text(accounting::grp::kGroupName);
        const std::string post_code = groups->Text(accounting::grp::kPostCode);
        const std::string address = groups->Text(accounting::grp::kAddress);
        if (!post_code.empty()) invoice.post_code = post_code;
        if (!address.empty()) invoice.address = address;
    }
    std::vector<accounting::JobTaxFigures> jobs;
    for (int n = 1; n <= count; ++n) {
        const store::Record r = ledger.ReadAt(n);
        const std::string& name = r.Text(rcv::kName);
        bool member = false;
        for (const std::string& m : members)
            member = member || name == m;
        // A record counts when its name equals any member's and it is not excluded, so an excluded
        // record is never part of anybody's group total.
        if (!member || r.Text(rcv::kExcludeFromTotal) == True()) continue;
        // A record at view position n is marked at index n - 1, and only when that index lies
        // within the vector.
        if (included != nullptr && n <= static_cast<int>(included->size()))
            (*included)[static_cast<size_t>(n - 1)] = true;
        const std::array<int64_t, 7> amounts = Amounts(r);
        for (size_t i = 0; i < amounts.size(); ++i)
            invoice.totals[i] += amounts[i];
        jobs.push_back(
            accounting::JobFigures(accounting::JobAmountsOf(r), invoice.rest_of_fees_is_advance));
    }
    TaxTotals(invoice, jobs);
}

PrinterPoint PrinterPosition(const Calibration& c, int x, int y, int n, int points) {
    const int64_t m = c.scale_numerator;
    const int64_t q = c.scale_denominator == 0 ? 1 : c.scale_denominator;
    // The shift is n × char_width × points / 100, rounded half up for non-negative values; for
    // example, n 2, char_width 60 and points 10 give (1200 + 50) / 100 = 12.
    const int64_t shift = (int64_t{n} * c.char_width * points + 50) / 100;
    // The millimetre offsets become layout units (× 379 / 100, truncated) and are scaled apart
    // from the position, so each term truncates on its own; a zero denominator is taken as 1.
    return {m * (x + shift) / q + m * (int64_t{c.offset_x_mm} * 379 / 100) / q,
            m * y / q + m * (int64_t{c.offset_y_mm} * 379 / 100) / q};
}

PrinterPoint BackgroundExtent(const Calibration& c, int width_mm, int height_mm) {
    const int64_t m = c.scale_numerator;
    const int64_t q = c.scale_denominator == 0 ? 1 : c.scale_denominator;
    return {m * (int64_t{width_mm} * 379 / 100) / q, m * (int64_t{height_mm} * 379 / 100) / q};
}

DateChoices ReadDateChoices(const std::filesystem::path& dir) {
    const SettingsFile file = SettingsFile::Read(dir, "DateSelect.INI");
    // A file with at least one line supplies both the entries and the column count, one column per
    // line.
    if (file.Exists() && file.LineCount() > 0) return {file.Lines(), file.LineCount()};
    DateChoices choices;
    for (const char* word : {"なし", "今日", "明日", "明後日", "明々後日", "弥明後日"})
        choices.words.push_back(sj(word));
    choices.columns = 6;
    return choices;
}

std::string DateWordOf(const std::string& entry) {
    static const std::string none = sj("なし");
    return entry == none ? std::string() : entry;
}

std::vector<FixedFormPage> FixedFormPages(const store::Table& ledger, store::Table* groups,
                                          bool continuous, bool uses_total, int current,
                                          TotalInvoice& invoice) {
    std::vector<FixedFormPage> pages;
    const int count = ledger.RecordCount();
    std::vector<bool> included(static_cast<size_t>(count), false);
    // Without continuous printing only `current` is taken, and only if it lies within the view; an
    // out-of-range position yields no pages.
    int position = continuous ? 1 : current;
    while (position >= 1 && position <= count) {
        if (uses_total) {
            const store::Record r = ledger.ReadAt(position);
            PrintTotal(ledger, groups,
                       {r.Text(rcv::kName), r.Text(rcv::kPostCode), r.Text(rcv::kExcludeFromTotal),
                        r.Text(rcv::kAddress)},
                       position, invoice, &included);
        }
        // Without uses_total each page carries `invoice` unchanged, as it was passed in.
        pages.push_back({position, invoice});
        if (!continuous) break;
        // Skips every record already marked as part of a total. Only PrintTotal sets marks, so
        // without uses_total every record gets a page. If page 1's total took records 1, 3 and 4,
        // the next pages are record 2 and then record 5.
        do
            ++position;
        while (position <= count && included[static_cast<size_t>(position - 1)]);
    }
    return pages;
}

}  // namespace ravelto::print
