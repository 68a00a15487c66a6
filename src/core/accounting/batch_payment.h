#pragma once

// The batch payment (一括入金): one payment received from a customer spread
// over the customer's open records of the newest month, and what its dialog
// shows and reads. Text is CP932.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/accounting/balance.h"
#include "core/text/eradate.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::accounting {

// The date box as the dialog opens: era name, era year without a leading
// zero, 年, month, 月, day and 日, its digits full-width (平成１年０１月０８日).
std::string BatchPaymentDateText(Date today);

// The amount box: blanks, an optional sign, then digits (half-width or
// full-width, "," between digits) up to the first other character; text that
// does not begin with a number reads as 0 ("12a" is 12, "口座" is 0). Throws
// AmountError for a value outside 32 bits.
int32_t ReadBatchAmount(std::string_view text);

// Edit1Click: the amount box is emptied when its text reads as 0.
bool AmountTextReadsZero(std::string_view text);

// The date box as 入金日 takes it: an era date (its era year with one digit or
// two), written back with two digits. Nothing for anything else, empty text
// included.
std::optional<std::string> BatchPaymentDate(std::string_view text);

// The message that refuses the date box's text, with today as the example.
std::string BatchDateRefusal(Date today);

struct BatchPayment {
    int32_t amount = 0;
    std::string date;  // 入金日n, an era date string
    std::string kind;  // 入金n種別
};

// Spreads the payment over the records of the ledger view in its order. A
// record takes its 残金合計, or, when that is more than what is left or it is
// the last record, everything left. The amount goes into 入金額1 when that is
// 0, else onto 入金額2, with that slot's date and kind; then CarCalc counts
// the record into the current totals record, which is left for the caller to
// post. Each record is posted and visited once; a record paid in full leaves
// a view narrowed to open balances. Returns the number of records paid.
// Throws AmountError when a payment slot would leave 32 bits (records already
// posted stay posted: run it in a transaction).
int PayOpenRecords(store::Table& ledger, store::Table& totals, const BatchPayment& payment,
                   const TotalsContext& context, AmountSnapshot& snapshot);

}  // namespace ravelto::accounting
