// The ledger window's link with the inspection program (the lookup of a
// customer's vehicle) and the repair-statement write into the invoicing
// program's statements, with its setting.

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/exchange/inspection_lookup.h"
#include "core/exchange/inspection_tables.h"
#include "core/exchange/invoicing_tables.h"
#include "core/exchange/postal_read.h"
#include "core/exchange/repair_write.h"
#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/ledgerwin/record_events.h"
#include "core/settings/startup_settings.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

namespace rcv = ledger::rcv;

// Clears exit_done_field_ and starts an edit. If the ledger is still browsing afterwards, nothing
// is written and false comes back. Only fields whose text differs are set, and an empty list still
// starts the edit and returns true.
bool LedgerRecordEvents::SetLookedUpFields(const std::vector<std::pair<int, std::string>>& values) {
    exit_done_field_ = -1;
    BeginEdit();
    if (ledger_.GetState() == store::State::Browse) return false;
    for (const auto& [field, value] : values)
        if (ledger_.Text(field) != value) ledger_.SetText(field, value);
    return true;
}

// On a double-click in a lookup field, opens the inspection tables on first use and finds the
// vehicle matching the record's two key values. It then shows the car dialog and copies the
// closing vehicle's fields into the record.
void ReceiveDataForm::InspectionDblClick(int field_index) {
    // Nothing happens unless the inspection link flag is exactly 1.
    if (state_.InspectionLinked != 1 || events_ == nullptr || db_ == nullptr) return;
    exchange::LookupBinding first;
    std::string label;
    if (!exchange::FirstLookupOf(field_index, &first, &label)) return;
    if (!events_->FieldEditable(field_index)) return;
    // A failed open leaves inspection_ empty, so the next double-click tries again. second_lookup_
    // is read once, together with the tables.
    if (!inspection_) {
        try {
            inspection_ = std::make_shared<exchange::InspectionTables>(
                exchange::OpenInspectionTables(db_->Directory()));
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("車検管理表を開けません。") + error.what());
        }
        second_lookup_ = exchange::SecondLookupOf(start_dir_);
        state_.LookupDialogCreated = 1;
    }
    store::Table& vehicles = *inspection_->vehicles;
    int second_field = -1;
    try {
        // Both names are checked before use. A key missing from the vehicles, or a field missing
        // from the ledger, throws with the key in the message.
        vehicles.FieldIndex(second_lookup_.key);
        second_field = ledger_.FieldIndex(second_lookup_.ledger_field);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(exchange::kCarFormFile) + " の項目名「" +
                                 Cp932ToUtf8Lenient(second_lookup_.key) + "」では呼び出せません。" +
                                 error.what());
    }
    const std::string first_value = ledger_.Text(field_index);
    const std::string second_value = ledger_.Text(second_field);
    // located is the row id of the vehicle found for the record's own values, or 0 when none is
    // found.
    const int64_t located =
        exchange::ShowLookup(vehicles, first, second_lookup_, first_value, second_value)
            ? vehicles.RowId()
            : 0;

    CarFormRequest request;
    request.vehicles = &vehicles;
    request.label1 = label;
    request.label3 = second_lookup_.key;
    request.first_key = first.key;
    request.second_key = second_lookup_.key;
    request.first_value = first_value;
    request.second_value = second_value;
    const CarFormResult result = questions_.ShowCarForm(request);
    Notify();
    // Cancel, or a result without a row, copies nothing.
    if ((!result.ok && !result.chosen) || result.row_id == 0) return;
    // OK without a choice copies only the record's own vehicle, found when the
    // dialog opened: any other record current then is nobody's choice.
    if (!result.chosen && result.row_id != located) return;
    // The record the dialog closed on, also when its filter hides it now.
    GoToRecord(vehicles, result.row_id);
    // If the filter hides that row, the filter is switched off and the move retried. If the row is
    // still missing, nothing is copied.
    if (vehicles.RowId() != result.row_id) {
        vehicles.SetFiltered(false);
        GoToRecord(vehicles, result.row_id);
        if (vehicles.RowId() != result.row_id) return;
    }

    std::vector<std::pair<int, std::string>> values;
    // A choice copies the vehicle's two key values into the record's two key fields.
    if (result.chosen) {
        values.emplace_back(field_index, vehicles.Text(first.key));
        values.emplace_back(second_field, vehicles.Text(second_lookup_.key));
    }
    std::string postal_trouble;
    // OK also copies the vehicle's other fields, with a postal code looked up from the user's
    // address. The reader is made once and then kept.
    if (result.ok) {
        std::string code;
        try {
            if (!post_reader_) post_reader_ = std::make_shared<exchange::PostReader>(start_dir_);
            code = post_reader_->PostRead(vehicles.Text(sj("使用者住所")));
        } catch (const exchange::PostReadError& error) {
            // The rest is copied; the postal code stays to be typed.
            postal_trouble = error.what();
        }
        for (auto& v : exchange::ChosenVehicleFields(vehicles, code))
            values.push_back(std::move(v));
    }
    // The result is not checked, so a record that cannot be edited takes none of the values.
    events_->SetLookedUpFields(values);
    Notify();
    if (!postal_trouble.empty())
        questions_.Warn(sj("郵便番号は探せませんでした。") + Utf8ToCp932Lossy(postal_trouble));
}

// Stores the dialog's text even when it is empty. The write menu is shown for a set name but not
// hidden when the name is cleared, and the file is written on each call.
void ReceiveDataForm::PutSetClick() {
    // However the dialog was closed, its text is the item.
    state_.RepairWriteItem = questions_.EditRepairWriteItem({state_.RepairWriteItem});
    if (!state_.RepairWriteItem.empty()) view_.repair_write_visible = true;
    RepairWriteIni ini;
    ini.RepairWriteItem = state_.RepairWriteItem;
    ini.Write(start_dir_);
    Notify();
}

// Writes the newest month's carried balances into the invoicing program's repair statements. This
// happens only once the item name, the invoicing link, a second tab and a saved record are all in
// place.
void ReceiveDataForm::Put1Click() {
    if (events_ == nullptr || db_ == nullptr) return;
    if (state_.RepairWriteItem.empty()) {
        questions_.Warn(
            sj("修理明細書に書き込む項目名が設定されていません。\r「書き込み設定」で設定してくだ"
               "さい。"));
        return;
    }
    if (state_.InvoicingLink == 0) {
        questions_.Warn(
            sj("請求書ソフト（Pellwin）が見つからないため、修理明細書には書き込めません。"));
        return;
    }
    if (view_.tab_captions.size() < 2) return;
    if (!SavePendingRecord()) return;
    if (!invoicing_)
        invoicing_ = std::make_shared<exchange::InvoicingTables>(
            exchange::OpenInvoicingTables(db_->Directory()));
    store::Table& memo = invoicing_->db->Open(exchange::RepairWriteMemoTable());

    // Always the newest month, whatever month is shown.
    exchange::RepairWriteContext context;
    context.item = state_.RepairWriteItem;
    context.settle_day = state_.SettleDay;
    context.month_label = view_.tab_captions[1];
    context.period_start = state_.TabPeriodStart[1];
    context.period_end = state_.TabPeriodEnd[1];
    context.no_import_title = state_.NoImportTitle;
    context.carry_over_method = state_.CarryOverMethod;

    // The newest month's carried balances, read without writing the ledger;
    // the view as it was afterwards.
    std::vector<exchange::CarriedBalance> balances;
    {
        // BulkUpdate is 1 only for the walk and gets its earlier value back when the block ends,
        // whether or not it throws.
        FlagRestore bulk(state_.BulkUpdate);
        state_.BulkUpdate = 1;
        const FilterWas filter_was(ledger_);
        const int64_t current = ledger_.RowId();
        std::exception_ptr failed;
        try {
            ledger_.SetFilter(exchange::LedgerMonthFilter(context));
            if (!ledger_.Filtered()) ledger_.SetFiltered(true);
            const int count = ledger_.RecordCount();
            for (int n = 1; n <= count; ++n) {
                const store::Record r = ledger_.ReadAt(n);
                // Only records with a nonzero kPrevTotal are kept, as their kName, kRegNo and
                // kPrevTotal.
                if (r.Int(rcv::kPrevTotal) != 0)
                    balances.push_back(
                        {r.Text(rcv::kName), r.Text(rcv::kRegNo), r.Int(rcv::kPrevTotal)});
            }
        } catch (...) {
            // The first failure is kept, and the filter and position are restored anyway. A
            // failure while restoring is rethrown only when the walk itself succeeded.
            failed = std::current_exception();
        }
        try {
            filter_was.Restore(ledger_);
            GoToRecord(ledger_, current);
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
        // The count is refreshed before any rethrow, so the view matches the restored filter.
        view_.record_count = ledger_.RecordCount();
        if (failed) std::rethrow_exception(failed);
    }

    const exchange::RepairWriteOutcome outcome = exchange::WriteRepairStatements(
        *invoicing_->db, *invoicing_->requests, memo, balances, context);
    Notify();
    std::string text =
        sj("修理明細書") + std::to_string(outcome.written) + sj("件に繰越金を書き込みました。");
    // Statements skipped for a non-numeric item are listed one per line, and the message becomes a
    // warning.
    if (!outcome.not_numbers.empty()) {
        text += sj("\r次の明細書は「") + context.item +
                sj("」に数字でない文字があるため、書き込んでいません。");
        for (const std::string& s : outcome.not_numbers)
            text += "\r" + s;
        questions_.Warn(text);
    } else {
        questions_.Inform(text);
    }
}

}  // namespace ravelto::ledgerwin
