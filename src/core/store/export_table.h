#pragma once

// RcExport.DB: one record for each file of journal entries written for an
// accounting program — which program, which days, which file, when, how many
// entries and what they come to — so that a period exported again is asked
// about first. Never written with the ledger, so it is opened on a
// connection of its own (the ledger's connection has few attachments to
// spare).

#include "core/store/table_schema.h"

namespace ravelto::ledger {

namespace exp {
inline constexpr int kFormat = 0;    // 形式: yayoi, freee, mf
inline constexpr int kFirstDay = 1;  // 開始日 (era date string)
inline constexpr int kLastDay = 2;   // 終了日 (era date string)
inline constexpr int kFile = 3;      // ファイル
inline constexpr int kWritten = 4;   // 書出日時 (yyyy/mm/dd hh:mm)
inline constexpr int kCount = 5;     // 件数
inline constexpr int kDebits = 6;    // 借方合計 (decimal text: a long period may pass 32 bits)
inline constexpr int kFieldCount = 7;
}  // namespace exp

const store::TableDef& ExportTable();

}  // namespace ravelto::ledger
