#pragma once

// The built-in layout of the 請求明細書, A4 portrait: the header (number,
// dates, customer, shop and its registration number), the carry-over block,
// the table of jobs and payments, and the summary per tax rate on the last
// page. A table longer than a page goes on with 次頁へ / 前頁より.

#include "core/billing/document_pages.h"
#include "core/billing/statement.h"

namespace ravelto::billing {

// Positions of the layout, tenths of a millimetre.
namespace layout {
inline constexpr int kLeft = 150;
inline constexpr int kRight = 1950;
inline constexpr int kTableTopFirst = 1080;  // the table's caption row, first page
inline constexpr int kTableTopNext = 420;    // on the pages after it
inline constexpr int kRowHeight = 55;
inline constexpr int kTableBottom = 2720;   // no row reaches below this
inline constexpr int kSummaryHeight = 420;  // the summary under the last row
inline constexpr int kPageNumberY = 2830;
}  // namespace layout

DocumentPages LayOutStatement(const Statement& statement);

}  // namespace ravelto::billing
