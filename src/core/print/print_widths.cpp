/*
 * Defines the width table's fields, gives default widths for a table with no record, and moves its
 * one record between the table, the reader's struct and the dialog's text grid. Field order is the
 * WidthItems() widths, then title size, purpose and title end, and the three constants below index
 * those trailing fields. PostWidthGrid checks every number before it opens the record, so a
 * refused value writes nothing.
 */
#include "core/print/print_widths.h"

#include <algorithm>

#include "core/ledger/list_edit.h"
#include "core/print/list_print_items.h"
#include "core/print/list_print_settings.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::print {

namespace {

// These indices hold only while PrintWidthTable appends these three fields after the widths, in
// this order.
constexpr int kTitleSizeField = kWidthItemCount;
constexpr int kPurposeField = kWidthItemCount + 1;
constexpr int kTitleEndField = kWidthItemCount + 2;

// A margin defaults to 2 and a non-text item to 12. A text item ending in the two bytes of 日, or
// either payment date, defaults to 22, and any other text item to 20.
int DefaultWidth(const std::string& item) {
    static const std::string date_suffix = sj("日");
    if (KindOfItem(item) == ItemKind::Margin) return 2;
    if (!IsTextItem(item)) return 12;
    // Era dates are 22 bytes.
    if (item.size() >= 2 && item.compare(item.size() - 2, 2, date_suffix) == 0) return 22;
    if (item == sj("入金日1") || item == sj("入金日2")) return 22;
    return 20;
}

}  // namespace

const store::TableDef& PrintWidthTable() {
    static const store::TableDef def = [] {
        store::TableDef d;
        d.name = "RcivLen.db";
        for (const std::string& item : WidthItems())
            d.fields.push_back({item, store::FieldType::Integer});
        d.fields.push_back({sj("表題文字サイズ"), store::FieldType::Integer});
        d.fields.push_back({sj("データ用途"), store::FieldType::Text});
        d.fields.push_back({sj("表題"), store::FieldType::Integer});
        return d;
    }();
    return def;
}

PrintWidths PrintWidths::Defaults() {
    PrintWidths w;
    for (const std::string& item : WidthItems())
        w.widths.push_back(DefaultWidth(item));
    w.purpose = sj("売掛台帳");
    return w;
}

int PrintWidths::WidthOf(std::string_view item) const {
    const std::vector<std::string>& items = WidthItems();
    for (size_t i = 0; i < items.size() && i < widths.size(); ++i)
        if (items[i] == item) return widths[i];
    return 0;
}

PrintWidths ReadPrintWidths(const store::Table& table) {
    // An empty table reads as the defaults, with title size 14 and end column 80 from the struct's
    // initialisers.
    if (table.RecordCount() == 0) return PrintWidths::Defaults();
    PrintWidths w;
    for (int i = 0; i < kWidthItemCount; ++i)
        w.widths.push_back(std::max(0, static_cast<int>(table.Int(i))));
    w.title_size = table.Int(kTitleSizeField);
    w.purpose = table.Text(kPurposeField);
    w.title_end = table.Int(kTitleEndField);
    return w;
}

WidthGrid ReadWidthGrid(const store::Table& table) {
    WidthGrid grid;
    if (table.RecordCount() == 0) {
        const PrintWidths d = PrintWidths::Defaults();
        for (const int width : d.widths)
            grid.values.push_back(std::to_string(width));
        grid.values.push_back(std::to_string(d.title_size));
        grid.values.push_back(d.purpose);
        grid.values.push_back(std::to_string(d.title_end));
        return grid;
    }
    // A width never set shows as 0, so OK does not refuse what was not typed.
    for (size_t i = 0; i < PrintWidthTable().fields.size(); ++i) {
        const int field = static_cast<int>(i);
        grid.values.push_back(field == kPurposeField ? table.Text(field)
                                                     : std::to_string(table.Int(field)));
    }
    return grid;
}

void PostWidthGrid(store::Table& table, const WidthGrid& grid) {
    const auto& fields = PrintWidthTable().fields;
    if (grid.values.size() != fields.size())
        throw ListPrintError("印刷桁数の項目の数が合いません。");
    std::vector<int> numbers(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        // The purpose field is text, so its slot in `numbers` stays 0 and is never written.
        if (static_cast<int>(i) == kPurposeField) continue;
        // A title size of 0 prints the title in the list font's size.
        const int max = static_cast<int>(i) == kTitleSizeField ? 200 : kMaxColumnWidth;
        if (!ParseWholeNumber(grid.values[i], 0, max, numbers[i]))
            throw ListPrintError("「" + Cp932ToUtf8Lenient(fields[i].name) + "」には 0 から " +
                                 std::to_string(max) + " までの数を半角数字で入力してください。");
    }
    // The record is opened only after every value has passed; an empty table gets its first record
    // appended.
    if (table.RecordCount() == 0)
        table.Append();
    else
        table.Edit();
    try {
        for (size_t i = 0; i < fields.size(); ++i) {
            const int field = static_cast<int>(i);
            if (field == kPurposeField)
                table.SetText(field, grid.values[i]);
            else
                table.SetInt(field, numbers[i]);
        }
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

// The button edges are the same as the list editor's for the same panel width.
std::pair<int, int> WidthFormButtonLefts(int width) {
    return ListEditButtonLefts(width);
}

}  // namespace ravelto::print
