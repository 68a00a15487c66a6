#pragma once

// Fixed-form printing (定型印刷): the ten menu entries of the print forms,
// what a form needs before it prints (the date question, the total invoice),
// the total invoice of a customer or a name group gathered over the view, the
// pages of a continuous print, and the printer positions of the items under a
// printer's calibration. Text is CP932.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/print/form_layout.h"
#include "core/print/item_expansion.h"
#include "core/print/print_calibration.h"
#include "core/print/print_forms.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::print {

inline constexpr int kPrintMenuEntries = 10;

// PrintSet: the captions of Print1 … Print10 (name + "印刷") for the entries of
// RcPrintName.INI in `dir` that are neither the last (the trailer) nor empty
// nor "新規追加"; the others are hidden.
struct PrintMenuEntry {
    bool visible = false;
    std::string caption;
};
std::array<PrintMenuEntry, kPrintMenuEntries> PrintSet(const std::filesystem::path& dir);

// PrintCheck: the slots are read from the first up to the first empty one.
struct FormUses {
    bool date = false;   // an item is exactly 日付設定
    bool total = false;  // an item begins with 合計
};
FormUses PrintCheck(const PrintForm& form);

// The customer of a total invoice: the ledger record's own values.
struct InvoiceCustomer {
    std::string name;       // 氏名
    std::string post_code;  // 郵便番号
    std::string excluded;   // 合計請求不含 as text
    std::string address;    // 住所
};

// PrintTotal: the total invoice of `customer` over the records of `ledger`'s
// view (read without moving its cursor). With a name group of `groups`
// (nullable) every member's records count. Records whose 合計請求不含 is
// "True" count for nobody else; such a customer's totals are its own record's
// (`own`, the view position of the customer's record, 1-based). The marks of
// the records that went in are set in `included` (sized to the view) when
// given. A customer without a name clears the name, postal code and address
// as well as the totals: an invoice must not carry the last customer's
// address.
void PrintTotal(const store::Table& ledger, store::Table* groups, const InvoiceCustomer& customer,
                int own, TotalInvoice& invoice, std::vector<bool>* included);

// Printer pixels (1/360 inch on the text's printers) of an item's top-left
// corner: its layout position, moved right by the alignment offset `n` cells
// of a font of `points`, scaled by m/q, plus the offsets. Integer divisions
// truncate toward zero, as the printed forms were measured with them.
struct PrinterPoint {
    int64_t x = 0;
    int64_t y = 0;
};
PrinterPoint PrinterPosition(const Calibration& calibration, int x, int y, int n, int points);
// The rectangle the background image is stretched over, from (0, 0).
PrinterPoint BackgroundExtent(const Calibration& calibration, int width_mm, int height_mm);

// TDateSelectDlg's entries: なし 今日 明日 明後日 明々後日 弥明後日 in six
// columns, or the lines of DateSelect.INI in `dir` (as many columns).
struct DateChoices {
    std::vector<std::string> words;
    int columns = 0;
};
DateChoices ReadDateChoices(const std::filesystem::path& dir);
// The date word of an entry chosen: "" for なし.
std::string DateWordOf(const std::string& entry);

// The pages of a print of a form: the record at `current` (view position,
// 1-based) alone, or with continuous printing every record of the view from
// the first, passing over those already taken into an earlier page's total
// invoice. With `uses_total` each page carries the total invoice of its
// record, gathered before the next page is chosen; `invoice` holds the last
// one afterwards (the designer's preview shows it). Reads `ledger` without
// moving its cursor.
struct FixedFormPage {
    int position = 0;
    TotalInvoice invoice;
};
std::vector<FixedFormPage> FixedFormPages(const store::Table& ledger, store::Table* groups,
                                          bool continuous, bool uses_total, int current,
                                          TotalInvoice& invoice);

// What a fixed-form print draws: the form's paper and background, the item
// font, and each page's items as they print.
struct FixedFormPrintout {
    FormHeader header;
    std::string font;                 // the item font's face (CP932)
    std::filesystem::path image_dir;  // where the background images are
    std::vector<std::vector<PlacedItem>> pages;
    // Whom each page is for (the total invoice's name, else the record's
    // 氏名) and the month shown, for invoices saved one file per customer.
    std::vector<std::string> page_customers;
    std::string month;
};

// A print of a form begun: the form, what it uses and its pages with their
// total invoices, all chosen before any item is expanded, so that a total
// invoice can be numbered first; the date word of each page once asked.
struct FixedFormRun {
    PrintForm form;
    FormUses uses;
    std::vector<FixedFormPage> pages;
    FixedFormPrintout printout;  // its pages not laid out yet
    std::vector<std::optional<std::string>> date_words;
};

}  // namespace ravelto::print
