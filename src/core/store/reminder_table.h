#pragma once

// RcReminder.DB: one record for each payment reminder (督促状) sent — to
// which customer, on which day, for how much, at which level — so that the
// next list shows the earlier reminders and the level rises while the same
// debt stays unpaid. Read-mostly and never written with the ledger, so it is
// opened on a connection of its own (the ledger's connection has few
// attachments to spare).

#include "core/store/table_schema.h"

namespace ravelto::ledger {

namespace rmd {
inline constexpr int kSentDate = 0;    // 送付日 (era date string)
inline constexpr int kName = 1;        // 氏名 (customer or name group)
inline constexpr int kOverdue = 2;     // 督促額: the amount older than the chosen age
inline constexpr int kOpen = 3;        // 残金合計: the whole open amount then
inline constexpr int kLevel = 4;       // 段階: 1, 2 or 3
inline constexpr int kOldestDate = 5;  // 最古売上日: billing date of the oldest open job
inline constexpr int kDeadline = 6;    // 支払期限 (era date string)
inline constexpr int kFieldCount = 7;
}  // namespace rmd

const store::TableDef& ReminderTable();

}  // namespace ravelto::ledger
