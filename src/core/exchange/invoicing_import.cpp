#include "core/exchange/invoicing_import.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange/invoicing_tables.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace rcv = ledger::rcv;

namespace {

bool HoldsPayments(const store::Record& r) {
    return !r.Text(rcv::kDepositDate).empty() || !r.Text(rcv::kPayDate1).empty() ||
           r.Int(rcv::kPayment1) != 0 || !r.Text(rcv::kPayDate2).empty() ||
           r.Int(rcv::kPayment2) != 0 || r.Int(rcv::kAdjustment) != 0;
}

// Amounts are counted into the month from what the record held when its
// edit began.
void Snap(const store::Table& ledger, accounting::AmountSnapshot& snapshot) {
    snapshot = accounting::ReadAmounts(ledger);
}

}  // namespace

void UndoImport(store::Table& ledger, store::Table& totals, const ImportContext& context,
                accounting::AmountSnapshot& snapshot) {
    ledger.SetOrder("");
    int pos = 1;
    while (pos <= ledger.RecordCount()) {
        const store::Record r = ledger.ReadAt(pos);
        const int mode = r.Int(rcv::kWriteMode);
        if (mode == 2 || (mode == 1 && HoldsPayments(r))) {
            ledger.SetRecNo(pos);
            const int64_t id = ledger.RowId();
            ledger.Edit();
            Snap(ledger, snapshot);
            ledger.SetText(rcv::kSalesDate, context.tab_label);
            ledger.SetInt(rcv::kFees, 0);
            ledger.SetInt(rcv::kSales, 0);
            ledger.SetInt(rcv::kBilled, 0);
            ledger.SetInt(rcv::kDeposit, 0);
            accounting::CarCalc(ledger, totals, context.totals, snapshot);
            ledger.Post();
            // A record that left the view gave its place to the one after it.
            if (ledger.RowId() == id) pos = ledger.RecNo() + 1;
        } else if (mode == 1) {
            ledger.SetRecNo(pos);
            ledger.Delete();  // its amounts leave the month's totals with it
        } else {
            ++pos;
        }
    }
}

std::string InvoiceFilter(const ImportContext& context) {
    const std::string word = context.no_import_title.empty() ? sj("見積") : context.no_import_title;
    const std::string title_clause =
        sj(") and (タイトル <> ") + store::QuoteValue(word + "*") + ")";
    if (context.settle_day > 0)
        return sj("(作成日 >= ") + store::QuoteValue(context.period_start) +
               sj(") and  (作成日 <= ") + store::QuoteValue(context.period_end) + title_clause;
    return sj("(作成日 = ") + store::QuoteValue(context.tab_label + "*") + title_clause;
}

namespace {

// Fields copied whatever 表示項目のみ says.
const std::vector<std::pair<int, std::string>>& ShownFields() {
    static const std::vector<std::pair<int, std::string>> fields = {
        {rcv::kSalesDate, sj("作成日")},
        {rcv::kInDate, sj("入庫日")},
        {rcv::kOutDate, sj("出庫日")},
        {rcv::kFurigana, sj("ふりがな")},
        {rcv::kName, sj("氏名")},
        {rcv::kTitle, sj("タイトル")},
        {rcv::kRegNo, sj("自動車登録番号")},
        {rcv::kCarName, sj("車名")},
        {rcv::kPostCode, sj("郵便番号")},
        {rcv::kAddress, sj("住所")},
        {rcv::kPhone, sj("電話番号")},
    };
    return fields;
}

// The detail fields, copied as text when 表示項目のみ is off.
const std::vector<std::pair<int, std::string>>& DetailFields() {
    static const std::vector<std::pair<int, std::string>> fields = {
        {rcv::kJobKind, sj("種別")},
        {rcv::kMileage, sj("走行距離")},
        {rcv::kComment, sj("コメント")},
        {rcv::kFirstRegistration, sj("初度登録")},
        {rcv::kModel, sj("型式")},
        {rcv::kTypeDesignation, sj("型式指定番号")},
        {rcv::kChassisNo, sj("車台番号")},
        {rcv::kEngineModel, sj("原動機の型式")},
        {rcv::kClassNo, sj("類別区分番号")},
        {rcv::kCompulsoryInsurance, sj("自賠責")},
        {rcv::kWeightTax, sj("重量税")},
        {rcv::kStampFee, sj("印紙代")},
        {rcv::kFee1, sj("諸費用")},
        {rcv::kInspectionTotal, sj("車検合計")},
        {rcv::kPartsTotal, sj("部品代合計")},
        {rcv::kLabourTotal, sj("作業工賃合計")},
        {rcv::kConsumptionTax, sj("消費税")},
        {rcv::kReceptionStaff, sj("受付担当")},
        {rcv::kMechanic, sj("整備担当")},
    };
    return fields;
}

// One row of the fee lines: its ledger fields take the invoice's fields when
// the invoicing program holds at least `fees` fee items, else go empty.
struct FeeLine {
    int fees;
    std::vector<std::pair<int, std::string>> fields;
};

std::vector<FeeLine> FeeLines(bool item_names_34_33) {
    // Item names 9 and 10 from their own rows where the invoices have them.
    const std::string name9 = item_names_34_33 ? sj("作業内容34") : sj("作業内容35");
    const std::string name10 = item_names_34_33 ? sj("作業内容33") : sj("作業内容35");
    return {
        {2,
         {{rcv::kFee1 + 1, sj("部品代35")},
          {rcv::kFee1 + 7, sj("単価35")},
          {rcv::kFeeName8, sj("作業内容35")}}},
        {3, {{rcv::kFee1 + 2, sj("作業工賃35")}}},
        {4,
         {{rcv::kFee1 + 3, sj("部品代34")},
          {rcv::kFee1 + 8, sj("単価34")},
          {rcv::kFeeName8 + 1, name9}}},
        {5, {{rcv::kFee1 + 4, sj("作業工賃34")}}},
        {6,
         {{rcv::kFee1 + 5, sj("部品代33")},
          {rcv::kFee1 + 9, sj("単価33")},
          {rcv::kFeeName8 + 2, name10}}},
        {7, {{rcv::kFee1 + 6, sj("作業工賃33")}}},
    };
}

}  // namespace

void ImportInvoices(InvoicingTables& tables, store::Table& ledger, store::Table& totals,
                    const ImportContext& context, accounting::AmountSnapshot& snapshot) {
    static const std::string key3 = sj("タイトル;登録番号;氏名");
    static const std::string key_name = sj("氏名");
    static const std::string f_title = sj("タイトル"), f_reg_no = sj("自動車登録番号"),
                             f_name = sj("氏名"), f_inspection = sj("車検合計"),
                             f_billed = sj("請求額"), f_deposit = sj("お預り");
    store::Table& requests = *tables.requests;
    const std::string order_was = ledger.Order();

    requests.SetFilter(InvoiceFilter(context));
    if (!requests.Filtered()) requests.SetFiltered(true);
    const int fees = context.display_items_only ? 0 : tables.expenses->RecordCount();
    const std::vector<FeeLine> fee_lines = FeeLines(tables.item_names_34_33);

    const int count = requests.RecordCount();
    for (int n = 1; n <= count; ++n) {
        const store::Record invoice = requests.ReadAt(n);
        const std::string& title = invoice.Text(f_title);
        const std::string& reg_no = invoice.Text(f_reg_no);
        const std::string& name = invoice.Text(f_name);

        // The amounts first: an invoice that does not fit is refused before
        // anything of it is written.
        const int64_t inspection = invoice.Int(f_inspection);
        const int64_t billed = int64_t{invoice.Int(f_billed)} + invoice.Int(f_deposit);
        const int64_t sales = billed - inspection;
        if (billed < INT32_MIN || billed > INT32_MAX || sales < INT32_MIN || sales > INT32_MAX)
            throw accounting::AmountError(
                "請求書（" + Cp932ToUtf8Lenient(invoice.Text(sj("作成日"))) + " " +
                Cp932ToUtf8Lenient(name) + " " + Cp932ToUtf8Lenient(title) +
                "）の請求額とお預りの合計が大きすぎるため、取り込めません。");

        // The record that receives it: the one with its title, or the
        // vehicle's record of any title (its carry-over record), or with
        // carry-over method 1 the customer's record.
        bool found = ledger.Locate(key3, {title, reg_no, name}, true) ||
                     ledger.Locate(key3, {std::string(), reg_no, name}, true);
        if (!found && context.carry_over_method == 1) found = ledger.Locate(key_name, {name}, true);
        bool fresh = !found;
        if (found && ledger.Int(rcv::kBilled) != 0) {
            // It holds another invoice already: it keeps it under a title
            // of its own, and this invoice becomes a record of its own.
            ledger.Edit();
            ledger.SetText(rcv::kTitle, ledger.Text(rcv::kTitle) + "1");
            ledger.Post();
            fresh = true;
        }
        if (fresh) {
            ledger.Append();
            Snap(ledger, snapshot);
            ledger.SetInt(rcv::kWriteMode, 1);
        } else {
            ledger.Edit();
            Snap(ledger, snapshot);
        }

        for (const auto& [field, from] : ShownFields())
            ledger.SetText(field, invoice.Text(from));
        ledger.SetInt(rcv::kFees, inspection);
        ledger.SetInt(rcv::kBilled, billed);
        ledger.SetInt(rcv::kSales, sales);
        ledger.SetInt(rcv::kDeposit, invoice.Int(f_deposit));

        if (!context.display_items_only) {
            for (const auto& [field, from] : DetailFields())
                ledger.SetText(field, invoice.Text(from));
            for (const FeeLine& line : fee_lines)
                for (const auto& [field, from] : line.fields)
                    ledger.SetText(field, fees >= line.fees ? invoice.Text(from) : std::string());
        }
        accounting::CarCalc(ledger, totals, context.totals, snapshot);
        ledger.Post();
    }
    ledger.SetOrder(order_was);
}

}  // namespace ravelto::exchange
