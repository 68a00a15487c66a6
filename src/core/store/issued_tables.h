#pragma once

// The issued documents (RcIssued.DB): one record per invoice the shop issued,
// never changed or removed once written. The file's mark is the last number
// given, so a number and its record commit together and a number rolled back
// is given again, while a number once committed never repeats.

#include "core/store/table_schema.h"

namespace ravelto::ledger {

namespace iss {
inline constexpr int kNumber = 0;       // 番号
inline constexpr int kKind = 1;         // 種別 (請求明細書, 合計請求書)
inline constexpr int kIssueDate = 2;    // 発行日, yyyymmdd
inline constexpr int kPeriod = 3;       // 請求期間, the month label
inline constexpr int kPeriodFirst = 4;  // 期間開始, yyyymmdd
inline constexpr int kPeriodLast = 5;   // 期間終了, yyyymmdd
inline constexpr int kCustomer = 6;     // 取引先
inline constexpr int kBilled = 7;       // 請求額 (今回請求額)
inline constexpr int kTaxable = 8;      // 課税対象 (10%, tax included)
inline constexpr int kTax = 9;          // 消費税
inline constexpr int kAdvance = 10;     // 立替金
inline constexpr int kFile = 11;        // ファイル, under the archive folder
inline constexpr int kCorrects = 12;    // 訂正元, the number corrected (0: none)
inline constexpr int kDigest = 13;      // 照合, what the document showed, in short
inline constexpr int kFieldCount = 14;
}  // namespace iss

// RcIssued.DB, in the order of its numbers; indexes serve the searches by
// issue date and by customer.
const store::TableDef& IssuedTable();

}  // namespace ravelto::ledger
