// The ledger window's two lookups in the postal code table: double-clicks on
// 住所 and 郵便番号.

#include <optional>
#include <string>

#include "core/exchange/postal_lookup.h"
#include "core/exchange/postal_tables.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/ledgerwin/record_events.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/to_half_width.h"

namespace ravelto::ledgerwin {

namespace rcv = ledger::rcv;

// The postal code comes from the ledger's 郵便番号, or, when that is empty, from a typed answer
// converted to half width; a cancelled question leaves it empty. A choice from the postal form
// fills both 住所 and 郵便番号.
void LedgerRecordEvents::AddressDblClick(store::Database& post_db, store::Table& post_data,
                                         const std::filesystem::path& start_dir) {
    exit_done_field_ = -1;
    if (!FieldEditable(rcv::kAddress)) return;
    std::string code = ledger_.Text(rcv::kPostCode);
    if (code.empty()) {
        const std::optional<std::string> typed = questions_.InputBox(
            {sj("住所検索"), sj("郵便番号を入力してください。"), std::string()});
        if (typed) code = ToHalfWidth(*typed);
    }
    exchange::LocatePostCode(post_data, code);
    const std::optional<PostFormResult> chosen =
        questions_.ShowPostForm({&post_db, &post_data, start_dir, false, {}});
    if (!chosen) return;
    BeginEdit();
    // BeginEdit can leave the ledger browsing; the choice is then dropped, not written.
    if (ledger_.GetState() == store::State::Browse) return;
    ledger_.SetText(rcv::kAddress, chosen->address);
    ledger_.SetText(rcv::kPostCode, chosen->code);
}

// Positions the postal table on the ledger's 住所. When no row matches, the form gets that address
// as text and the flag set; when one does, it gets an empty text. Only 郵便番号 is written back.
void LedgerRecordEvents::PostCodeDblClick(store::Database& post_db, store::Table& post_data,
                                          const std::filesystem::path& start_dir) {
    exit_done_field_ = -1;
    if (!FieldEditable(rcv::kPostCode)) return;
    const std::string address = ledger_.Text(rcv::kAddress);
    const bool found = exchange::LocatePostAddress(post_data, address);
    const std::optional<PostFormResult> chosen = questions_.ShowPostForm(
        {&post_db, &post_data, start_dir, !found, found ? std::string() : address});
    if (!chosen) return;
    BeginEdit();
    if (ledger_.GetState() == store::State::Browse) return;
    ledger_.SetText(rcv::kPostCode, chosen->code);
}

void ReceiveDataForm::PostalDblClick(int field_index) {
    // Without record events or the window's database, nothing happens; other fields are ignored.
    if (events_ == nullptr || db_ == nullptr) return;
    if (field_index != rcv::kAddress && field_index != rcv::kPostCode) return;
    if (postal_ == nullptr) {
        // The program's own connection holds as many tables as SQLite lets
        // one connection attach; the postal table is read and loaded alone.
        auto db = std::make_unique<store::Database>(db_->Directory());
        // postal_ is set before the Database is moved into postal_db_: the move hands over the
        // pointer, so the Table reference stays valid. If Open throws, postal_ stays null and the
        // next double-click tries again.
        postal_ = &db->Open(exchange::PostDataTable());
        postal_db_ = std::move(db);
    }
    if (field_index == rcv::kAddress)
        events_->AddressDblClick(*postal_db_, *postal_, start_dir_);
    else
        events_->PostCodeDblClick(*postal_db_, *postal_, start_dir_);
    // The window re-renders whether or not a choice was written.
    Notify();
}

}  // namespace ravelto::ledgerwin
