#pragma once

// 請求明細書: the monthly statement of account of one customer (or one name
// group of the total invoice) that is a qualified invoice. Built from the
// ledger records of one month period as a plain document: the header, the
// carry-over block, one line per job and per payment, and the tax per rate.
// Text is CP932.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/accounting/tax_figures.h"
#include "core/settings/company_info.h"
#include "core/settings/invoice_settings.h"
#include "core/text/eradate.h"

namespace ravelto::store {
class Table;
}

namespace ravelto::billing {

struct StatementLine {
    enum class Kind { Job, Payment };
    Kind kind = Kind::Job;
    std::string date;  // era date string, or the period for a bare month label
    // Job: タイトル, 車名, 登録番号. Payment: its kind (お預り, 入金…).
    std::string title;
    std::string car;
    std::string reg_no;
    int64_t sales = 0;   // Job: 売上 (税込)
    int64_t fees = 0;    // Job: 諸費用
    int64_t amount = 0;  // Payment: the amount received
};

struct Statement {
    // The document's own.
    std::string number;        // 請求書番号, empty until issued
    Date issue_date;           // 発行日
    bool correction = false;   // 訂正: replaces an earlier number
    std::string corrects;      // the number it replaces
    std::string period_label;  // the month label
    std::string period_first;  // era date strings
    std::string period_last;
    // The customer, as the total invoice addresses it.
    std::string customer;  // the name, or the name group's 合計請求書氏名
    std::string post_code;
    std::string address;
    std::string honorific;           // 御中 or 様
    std::vector<std::string> names;  // the ledger names the statement covers
    // The shop.
    CompanyInfo company;
    // The carry-over block.
    int64_t previous = 0;    // 前回請求額: Σ 先月残合計
    int64_t received = 0;    // 今回入金額: Σ お預り + 入金額1 + 入金額2
    int64_t adjustment = 0;  // 調整額: Σ 調整額
    int64_t carried = 0;     // 繰越額: 前回 − 入金 − 調整
    int64_t purchases = 0;   // 今回お買上額: Σ 請求合計
    int64_t billed = 0;      // 今回請求額: Σ 残金合計
    std::vector<StatementLine> lines;
    accounting::DocumentTaxFigures tax;
    int jobs = 0;  // job lines
};

// What a statement is built from.
struct StatementSource {
    store::Table* ledger = nullptr;  // receive.DB (its view is not touched)
    store::Table* groups = nullptr;  // RcTotalName.DB; null: no name groups
    int settle_day = 0;
    CompanyInfo company;
    InvoiceSettings settings;
    const Clock* clock = nullptr;
};

// The statement of `customer` (a ledger 氏名, or a name that begins a name
// group) for the period `month_label`: the records of every name of its
// group, or of the name alone, whose 売上日 falls in the period and that are
// not marked 合計請求不含. Nothing (an empty `names`) when no record is found.
// Throws DateError for a label that is no month, AmountRangeError for sums
// beyond 32-bit yen, StoreError for the store's errors.
Statement BuildStatement(const StatementSource& source, const std::string& month_label,
                         const std::string& customer);

// The customers of a period, one per statement: each ledger name of the
// period's records not marked 合計請求不含, its name group's name standing for
// all its members, in the order of the records.
std::vector<std::string> StatementCustomers(const StatementSource& source,
                                            const std::string& month_label);

// The issue date as printed (令和 when shown so), the period as printed.
std::string PrintedDate(const Date& date);
std::string PrintedPeriod(const Statement& statement);

// A short text of everything the statement shows that its number stands for:
// the customer, the period and every amount. Two prints with the same digest
// are the same document.
std::string StatementDigest(const Statement& statement);

}  // namespace ravelto::billing
