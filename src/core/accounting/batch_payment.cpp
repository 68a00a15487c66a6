/*
 * Builds and reads the batch payment dialog's boxes, and spreads one payment over the ledger view.
 * The date box text is built from today's era date. The amount text is parsed by hand, so
 * full-width digits, signs, blanks and separators count, and AmountTextReadsZero wraps that
 * parser. PayOpenRecords walks the view from its first record and writes into one of two payment
 * slots per record. After each record it lets CarCalc fold the change into the totals record
 * through the shared snapshot.
 */
#include "core/accounting/batch_payment.h"

#include <limits>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::accounting {

namespace {

namespace rcv = ledger::rcv;

// Bounds of int32_t held as 64-bit values, so a parsed value or a slot sum can be compared before
// it is narrowed.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

[[noreturn]] void OutOfRange() {
    throw AmountError("金額は -2,147,483,648 ～ 2,147,483,647 の範囲で入力してください。");
}

// Two-digit month or day, single-byte (ChangeChar widens it).
std::string TwoDigits(int n) {
    // The /10 %10 keeps a single digit even past 99; 8 gives "08", 12 gives "12".
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// The value of a digit at `at` (half-width, or full-width ０ … ９), and its width.
bool DigitAt(std::string_view text, size_t at, int& value, size_t& width) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= '0' && c <= '9') {
        value = c - '0';
        width = 1;
        return true;
    }
    // A full-width digit needs its second byte, so a lead byte in the last position is not read
    // past the end of the text.
    if (c == 0x82 && at + 1 < text.size()) {
        const auto t = static_cast<unsigned char>(text[at + 1]);
        if (t >= 0x4F && t <= 0x58) {
            value = t - 0x4F;
            width = 2;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string BatchPaymentDateText(Date today) {
    const EraYear era = EraOfDate(today);
    return ChangeChar(EraName(era.era) + std::to_string(era.year) + sj("年") +
                      TwoDigits(today.month) + sj("月") + TwoDigits(today.day) + sj("日"));
}

int32_t ReadBatchAmount(std::string_view text) {
    static const std::string full_blank = sj("　"), full_minus = sj("－"), full_plus = sj("＋"),
                             full_comma = sj("，");
    // compare with i equal to the size compares an empty piece, so at() is false at the end of the
    // text rather than reading past it.
    auto at = [&](size_t i, const std::string& s) { return text.compare(i, s.size(), s) == 0; };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t')
            ++i;
        else if (at(i, full_blank))
            i += full_blank.size();
        else
            break;
    }
    bool negative = false;
    // Only one sign is read, half-width or full-width; "--5" stops at the second sign, reads 0,
    // and so returns 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    } else if (at(i, full_minus) || at(i, full_plus)) {
        negative = at(i, full_minus);
        i += 2;
    }
    int64_t value = 0;
    int digit = 0;
    size_t width = 0;
    bool after_digit = false;
    while (i < text.size()) {
        if (DigitAt(text, i, digit, width)) {
            value = value * 10 + digit;
            // One above the int32 maximum is let through so "-2147483648" can still be read;
            // checking at each digit keeps a long digit run from growing value any further.
            if (value > kMax + 1) OutOfRange();
            i += width;
            after_digit = true;
            continue;
        }
        // A thousands separator counts only between two digits: "12,000" is
        // twelve thousand, not 12.
        const size_t comma = text[i] == ',' ? 1 : at(i, full_comma) ? full_comma.size() : 0;
        // Trace "12,000": at the comma after_digit is true and a digit follows, so the comma is
        // skipped. "12," ends the number because nothing follows, and "12,,0" ends it at the
        // second comma because after_digit is false; both read 12.
        if (comma == 0 || !after_digit || i + comma >= text.size() ||
            !DigitAt(text, i + comma, digit, width))
            break;
        i += comma;
        after_digit = false;
    }
    if (negative) value = -value;
    // The positive 2147483648 that the digit loop lets in is refused here.
    if (value < kMin || value > kMax) OutOfRange();
    return static_cast<int32_t>(value);
}

bool AmountTextReadsZero(std::string_view text) {
    try {
        // Text out of range is not zero, so the box keeps it.
        return ReadBatchAmount(text) == 0;
    } catch (const AmountError&) {
        return false;
    }
}

std::optional<std::string> BatchPaymentDate(std::string_view text) {
    std::optional<std::string> date = TypedEraDate(text, false);
    // An empty date from TypedEraDate is treated the same as no date.
    if (date && date->empty()) return std::nullopt;
    return date;
}

std::string BatchDateRefusal(Date today) {
    return sj("　日付が正しくありません。\r") + DateToEraString(today) +
           sj("の形で入力してください。");
}

int PayOpenRecords(store::Table& ledger, store::Table& totals, const BatchPayment& payment,
                   const TotalsContext& context, AmountSnapshot& snapshot) {
    // The loop runs until left reaches 0 or the records counted at the start are used up. Example:
    // 10000 over balances 3000, 5000 and 4000 pays 3000, then 5000, then the remaining 2000 to the
    // third record.
    int64_t left = payment.amount;
    int count = ledger.RecordCount();
    int paid = 0;
    if (count > 0) ledger.First();
    while (left != 0 && count > 0 && ledger.RecordCount() > 0) {
        const int64_t id = ledger.RowId();
        const int64_t balance = ledger.Int(rcv::kBalance);
        int64_t received = left;
        // The last record takes all that is left, even above its balance. A negative amount is at
        // or below any non-negative balance, so it goes whole to the first record.
        if (left <= balance || count == 1) {
            left = 0;
        } else {
            received = balance;
            left -= balance;
        }
        // A record already in edit or insert state is written as it stands.
        if (ledger.GetState() == store::State::Browse) ledger.Edit();
        // What the totals count of the record before it is paid.
        snapshot = ReadAmounts(ledger);
        const bool first_slot = ledger.Int(rcv::kPayment1) == 0;
        const int amount_field = first_slot ? rcv::kPayment1 : rcv::kPayment2;
        // Slot 1 is used only when it holds 0, so its sum is just the payment; slot 2 adds onto
        // whatever amount it already holds.
        const int64_t slot = int64_t{ledger.Int(amount_field)} + received;
        if (slot < kMin || slot > kMax)
            throw AmountError(
                "「" + Cp932ToUtf8Lenient(ledger.Def().fields[amount_field].name) +
                "」が扱える金額の範囲（-2,147,483,648 ～ 2,147,483,647）を超えるため、"
                "この一括入金はできません。");
        ledger.SetText(first_slot ? rcv::kPayDate1 : rcv::kPayDate2, payment.date);
        ledger.SetText(first_slot ? rcv::kPayKind1 : rcv::kPayKind2, payment.kind);
        ledger.SetInt(amount_field, slot);
        // CarCalc receives the pre-payment amounts through snapshot; after the return, snapshot
        // still holds those of the last record paid.
        CarCalc(ledger, totals, context, snapshot);
        ledger.Post();
        --count;
        ++paid;
        // A record still owing after it was paid its balance (its stored
        // balance did not follow its amounts) stays in the view: it is not
        // paid twice.
        if (count > 0 && ledger.RecordCount() > 0 && ledger.RowId() == id) {
            ledger.Next();
            if (ledger.Eof()) break;
        }
    }
    return paid;
}

}  // namespace ravelto::accounting
