#pragma once

// The repair-statement write (修理明細書書込): each carried-over balance of
// the newest month added into the item RepairWriteItem of the customer's
// repair statement in the invoicing program's Request.DB, so that the
// statement shows what is still owed. Text is CP932.
//
// A write replaces what the previous write put there: an item is first
// cleared when it still holds the value we last wrote into that statement
// (kept in RcPutLast.DB, a table of our own beside the sibling tables), or,
// for a statement we never wrote, when its whole text is a non-zero decimal
// integer. What the user typed into the item otherwise stays. So a second
// write gives the same result as the first, and a statement matched by
// several balances holds their sum.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/store/table_schema.h"

namespace ravelto::store {
class Database;
class Table;
}  // namespace ravelto::store

namespace ravelto::exchange {

// The value last written into each statement: its record number in
// Request.DB with the fields that tell it is still the same statement, the
// item and the text written.
const store::TableDef& RepairWriteMemoTable();

// A write that cannot be done (an item the statements are found by, a sum
// beyond 32 bits). what() is Japanese UTF-8; nothing was written.
class RepairWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A ledger record of the newest month with a carried-over balance.
struct CarriedBalance {
    std::string name;     // 氏名
    std::string reg_no;   // 登録番号
    int32_t balance = 0;  // 先月残合計
};

struct RepairWriteContext {
    std::string item;  // RepairWriteItem
    int settle_day = 0;
    // The newest month: its label and, with a settlement day, its period.
    std::string month_label, period_start, period_end;
    std::string no_import_title;  // empty: 見積
    int carry_over_method = 0;    // 1: a statement may be found by the name alone
};

struct RepairWriteOutcome {
    int statements = 0;  // statements of the month not excluded by title
    int cleared = 0;     // items emptied before the write
    int written = 0;     // statements written
    // Statements not written because their item holds text that is not a
    // number (氏名 and 作成日 of each).
    std::vector<std::string> not_numbers;
};

// The statements of the newest month not excluded by title.
std::string StatementFilter(const RepairWriteContext& context);
// The ledger records of the newest month.
std::string LedgerMonthFilter(const RepairWriteContext& context);

// The write, in one transaction of `db` (which holds `requests` and `memo`):
// on any error nothing of it stays written. Request.DB's filter and order
// are as they were afterwards.
RepairWriteOutcome WriteRepairStatements(store::Database& db, store::Table& requests,
                                         store::Table& memo,
                                         const std::vector<CarriedBalance>& balances,
                                         const RepairWriteContext& context);

}  // namespace ravelto::exchange
