#pragma once

// The four tables of the print forms. Form k is record k (in the order the
// records were added) of each of them, so they always hold the same number of
// records: the definitions (RcPrtData.DB) and, slot by slot, the horizontal
// positions (RcPrtPosX.DB), the vertical positions (RcPrtPosY.db) and the font
// sizes (RcPrtSize.DB).

#include <string>

#include "core/store/table_schema.h"

namespace ravelto::print {

// Item slots of a form, numbered 1 … kItemSlots.
inline constexpr int kItemSlots = 240;

// Field positions of RcPrtData.DB. A new form gets its first five fields set
// to empty, empty, False, 10 and 10.
namespace prt {
inline constexpr int kName = 0;        // 印刷名
inline constexpr int kImage = 1;       // 印刷フォーム (image base name)
inline constexpr int kPrintImage = 2;  // 印刷フォームの印刷
inline constexpr int kWidth = 3;       // 印刷サイズＸ (mm)
inline constexpr int kHeight = 4;      // 印刷サイズＹ (mm)
inline constexpr int kContinuous = 5;  // 連続印刷
inline constexpr int kDateWords = 6;   // 日付の表示
inline constexpr int kDateWidth = 7;   // 日付の幅 (0 … 10)
inline constexpr int kItem1 = 8;       // 項目1 (… 項目240 = kItem1 + 239)
inline constexpr int kFieldCount = kItem1 + kItemSlots;
}  // namespace prt

inline constexpr int kMaxDateWidth = 10;

const store::TableDef& FormDataTable();  // RcPrtData.DB
const store::TableDef& FormPosXTable();  // RcPrtPosX.DB: Ｘ座標1 … Ｘ座標240
const store::TableDef& FormPosYTable();  // RcPrtPosY.db: Ｙ座標1 … Ｙ座標240
const store::TableDef& FormSizeTable();  // RcPrtSize.DB: サイズ1 … サイズ240

// Field names of slot n (1 … kItemSlots), CP932: 項目n, Ｘ座標n, Ｙ座標n, サイズn.
const std::string& ItemField(int n);
const std::string& XField(int n);
const std::string& YField(int n);
const std::string& SizeField(int n);

// Field positions of slot n: in RcPrtData.DB, and in each position table.
constexpr int ItemFieldIndex(int n) {
    return prt::kItem1 + n - 1;
}
constexpr int SlotFieldIndex(int n) {
    return n - 1;
}

}  // namespace ravelto::print
