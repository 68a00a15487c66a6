#pragma once

// The print-width table RcivLen.db: one record of column widths (in
// half-width cells) for every data item and margin of the list print, the
// title's font size, text and end column. Its current record, the first, is
// the one used. TInDTLenForm edits it as a grid of one row.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelto::store {
class Table;
struct TableDef;
}  // namespace ravelto::store

namespace ravelto::print {

// RcivLen.db: the 74 width fields named like the items (WidthItems()), then
// 表題文字サイズ, データ用途 and 表題.
const store::TableDef& PrintWidthTable();

// The widest column drawn; wider values are refused when typed.
inline constexpr int kMaxColumnWidth = 999;

struct PrintWidths {
    std::vector<int> widths;  // per WidthItems() entry
    int title_size = 14;      // 表題文字サイズ, points (0: the list font's)
    std::string purpose;      // データ用途, the title text
    int title_end = 80;       // 表題, the column the title ends at

    // The widths of a table that has no record yet.
    static PrintWidths Defaults();
    // The width of a data item or margin; 0 for a name that is neither.
    int WidthOf(std::string_view item) const;
};

// The current record of the table; the defaults when the table is empty. A
// negative width reads as 0.
PrintWidths ReadPrintWidths(const store::Table& table);

// TInDTLenForm's grid: one text per field of the table, in field order.
struct WidthGrid {
    std::vector<std::string> values;
};
// The grid as shown: the current record, or the defaults of an empty table.
WidthGrid ReadWidthGrid(const store::Table& table);
// OKBtnClick: the values checked (widths and the title's end column whole
// numbers from 0 to kMaxColumnWidth, the title's font size from 0 to 200,
// where 0 is the list font's size)
// and posted to the current record, or appended as the first record of an
// empty table. A value that is not fit throws ListPrintError naming its
// field, and nothing is written.
void PostWidthGrid(store::Table& table, const WidthGrid& grid);

// FormResize: the left edges of OK and ｷｬﾝｾﾙ for a button panel `width` wide.
std::pair<int, int> WidthFormButtonLefts(int width);

// The window placement names of TInDTLenForm ("InDataLen PosX" …).
inline constexpr const char* kWidthFormPlacement = "InDataLen";

}  // namespace ravelto::print
