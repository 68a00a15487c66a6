#pragma once

// The items the list print can put in its columns: 64 data items, the
// margins 余白1 … 余白10 and five line breaks 改行, in the order the list of
// items not printed holds them at first. Names are CP932.

#include <string>
#include <string_view>
#include <vector>

namespace ravelto::print {

enum class ItemKind { Data, Margin, LineBreak };

inline constexpr int kDataItemCount = 64;
inline constexpr int kMarginCount = 10;
inline constexpr int kLineBreakCount = 5;
// Data items and margins: the items with a width in RcivLen.db.
inline constexpr int kWidthItemCount = kDataItemCount + kMarginCount;
inline constexpr int kItemCount = kWidthItemCount + kLineBreakCount;

// All 79 items in their first order.
const std::vector<std::string>& ListPrintItems();
// The 74 data items and margins, in the same order (the width fields).
const std::vector<std::string>& WidthItems();

// By the first two characters: 改行 a line break, 余白 a margin, else data.
ItemKind KindOfItem(std::string_view item);
// The 32 data items printed left-aligned as they are stored.
bool IsTextItem(std::string_view item);

const std::string& LineBreakItem();  // 改行

// The sums that are no ledger field: 合計入金額 (お預り + 入金額1 + 入金額2)
// and 総合計 (部品代合計 + 作業工賃合計 + 消費税).
const std::string& TotalPaymentItem();
const std::string& GrandTotalItem();

}  // namespace ravelto::print
