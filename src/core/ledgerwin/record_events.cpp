/*
 * Connects a ledger table's record events and the window's field controls to the month totals
 * table and the shared window state. Control names map to field indices, and field indices map to
 * editability groups and to amount slots. Typing into an amount, or changing the sales date, marks
 * an exit as owed in ExitPending and pending_field_. That exit runs when the field loses focus, or
 * earlier inside Table1BeforePost, and exit_done_field_ stops it from running a second time.
 * Install must be called before the table raises any events. Moves, posts and deletes go through
 * WriteTogether, which runs them in one transaction and, if they fail, puts back the typed record
 * and the owed exit.
 */
#include "core/ledgerwin/record_events.h"

#include <array>
#include <utility>
#include <vector>

#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::ledgerwin {

namespace rcv = ledger::rcv;
namespace tot = ledger::tot;

namespace {

// Position among the 13 amounts of the snapshot, or -1.
int AmountIndexOf(int field_index) {
    // Returns -1 for any field with no case. Every field that IsAmountField accepts has a case, so
    // CheckAmountEntry and SumOfField never receive -1 from CommitField or RunExit. FieldClick
    // also relies on the computed amounts (totals, billed, remainders) returning a slot here.
    switch (field_index) {
        case rcv::kPrevAdvance:
            return accounting::kPrevAdvance;
        case rcv::kPrevReceivable:
            return accounting::kPrevReceivable;
        case rcv::kPrevTotal:
            return accounting::kPrevTotal;
        case rcv::kFees:
            return accounting::kFees;
        case rcv::kSales:
            return accounting::kSales;
        case rcv::kBilled:
            return accounting::kBilled;
        case rcv::kDeposit:
            return accounting::kDeposit;
        case rcv::kPayment1:
            return accounting::kPayment1;
        case rcv::kPayment2:
            return accounting::kPayment2;
        case rcv::kAdjustment:
            return accounting::kAdjustment;
        case rcv::kAdvanceLeft:
            return accounting::kAdvanceLeft;
        case rcv::kReceivableLeft:
            return accounting::kReceivableLeft;
        case rcv::kBalance:
            return accounting::kBalance;
        default:
            return -1;
    }
}

// Nothing but blanks (single-byte or full-width).
bool IsBlank(std::string_view text) {
    // The full-width blank is converted once by sj and kept, so it is compared in the same
    // encoding as the field text. Empty text never enters the loop and counts as blank, so an
    // empty sales date is refused too.
    static const std::string full_blank = sj("　");
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (text.compare(i, full_blank.size(), full_blank) == 0) {
            i += full_blank.size();
        } else {
            return false;
        }
    }
    return true;
}

void ShowAmountError(Questions& questions, const accounting::AmountError& error) {
    // Amount errors carry their message in UTF-8, and it is converted before it is shown.
    questions.Warn(Utf8ToCp932Lossy(error.what()));
}

}  // namespace

// Decides which of the view's EditableGroups flags governs a field. The computed amounts (previous
// total, billed, both remainders, balance) and any index not listed, including -1 from an unknown
// control, fall to Never, so the controls can never edit them.
FieldGroup GroupOfField(int field_index) {
    switch (field_index) {
        case rcv::kName:
        case rcv::kTitle:
        case rcv::kAddress:
        case rcv::kRegNo:
        case rcv::kCarName:
        case rcv::kPhone:
        case rcv::kSalesDate:
        case rcv::kInDate:
        case rcv::kOutDate:
        case rcv::kPrevAdvance:
        case rcv::kPrevReceivable:
        case rcv::kFees:
        case rcv::kSales:
            return FieldGroup::CustomerJob;
        case rcv::kDeposit:
        case rcv::kFurigana:
        case rcv::kPostCode:
            return FieldGroup::DepositKana;
        case rcv::kDepositDate:
        case rcv::kPayDate1:
        case rcv::kPayment1:
        case rcv::kPayDate2:
        case rcv::kPayment2:
        case rcv::kAdjustment:
        case rcv::kDepositKind:
        case rcv::kPayKind1:
        case rcv::kPayKind2:
            return FieldGroup::Payments;
        case rcv::kExcludeFromTotal:
            return FieldGroup::Exclusion;
        default:
            return FieldGroup::Never;
    }
}

// A linear search over the 31 pairs. A name not in the table gives -1, which every other lookup
// here treats as a field with no group, no amount slot and no date.
int FieldOfControl(std::string_view control_name) {
    static const std::array<std::pair<std::string_view, int>, 31> controls = {{
        {"YomiDBMemo1", rcv::kName},
        {"DBMemo1", rcv::kTitle},
        {"DBMemo2", rcv::kAddress},
        {"DBMemo3", rcv::kRegNo},
        {"DBMemo4", rcv::kCarName},
        {"DBMemo5", rcv::kPhone},
        {"DBMemo6", rcv::kSalesDate},
        {"DBMemo7", rcv::kInDate},
        {"DBMemo8", rcv::kOutDate},
        {"DBMemo9", rcv::kPrevAdvance},
        {"DBMemo10", rcv::kPrevReceivable},
        {"DBMemo11", rcv::kPrevTotal},
        {"DBMemo12", rcv::kFees},
        {"DBMemo13", rcv::kSales},
        {"DBMemo14", rcv::kBilled},
        {"DBMemo15", rcv::kDepositDate},
        {"DBMemo16", rcv::kDeposit},
        {"DBMemo17", rcv::kPayDate1},
        {"DBMemo18", rcv::kPayment1},
        {"DBMemo19", rcv::kPayDate2},
        {"DBMemo20", rcv::kPayment2},
        {"DBMemo21", rcv::kAdjustment},
        {"DBMemo22", rcv::kAdvanceLeft},
        {"DBMemo23", rcv::kReceivableLeft},
        {"DBMemo24", rcv::kBalance},
        {"DBMemo25", rcv::kFurigana},
        {"DBMemo26", rcv::kPostCode},
        {"DBComboBox1", rcv::kDepositKind},
        {"DBComboBox2", rcv::kPayKind1},
        {"DBComboBox3", rcv::kPayKind2},
        {"DBCheckBox1", rcv::kExcludeFromTotal},
    }};
    for (const auto& [name, field] : controls)
        if (name == control_name) return field;
    return -1;
}

// Only the eight amounts a user types count here; the computed amounts have a snapshot slot in
// AmountIndexOf but are never committed or exited as typed amounts.
bool IsAmountField(int field_index) {
    switch (field_index) {
        case rcv::kPrevAdvance:
        case rcv::kPrevReceivable:
        case rcv::kFees:
        case rcv::kSales:
        case rcv::kDeposit:
        case rcv::kPayment1:
        case rcv::kPayment2:
        case rcv::kAdjustment:
            return true;
        default:
            return false;
    }
}

// The six date fields, which CommitField converts through TypedEraDate and which DateFieldDblClick
// serves with the date dialog.
bool IsDateField(int field_index) {
    switch (field_index) {
        case rcv::kSalesDate:
        case rcv::kInDate:
        case rcv::kOutDate:
        case rcv::kDepositDate:
        case rcv::kPayDate1:
        case rcv::kPayDate2:
            return true;
        default:
            return false;
    }
}

// True for the six date fields and the title, the fields whose stored form may differ from how
// they are shown.
bool ShowsEra(int field_index) {
    return IsDateField(field_index) || field_index == rcv::kTitle;
}

LedgerRecordEvents::LedgerRecordEvents(MainWindowState& state, WindowView& view,
                                       store::Database& db, store::Table& ledger,
                                       store::Table& totals, Questions& questions,
                                       const Clock& clock)
    : state_(state),
      view_(view),
      db_(db),
      ledger_(ledger),
      totals_(totals),
      questions_(questions),
      clock_(clock) {}

// Clears every hook that Install set, because each hook captures this; only when Install ran, so
// hooks set by others on an unused object are left alone.
LedgerRecordEvents::~LedgerRecordEvents() {
    if (!installed_) return;
    store::TableEvents& e = ledger_.Events();
    e.BeforeInsert = nullptr;
    e.AfterInsert = nullptr;
    e.BeforeEdit = nullptr;
    e.BeforePost = nullptr;
    e.AfterPost = nullptr;
    e.BeforeCancel = nullptr;
    e.BeforeDelete = nullptr;
    e.AfterScroll = nullptr;
}

// Both insert events are bound to the same handler, so whatever Table1BeforeInsert does runs on
// each of them.
void LedgerRecordEvents::Install() {
    store::TableEvents& e = ledger_.Events();
    e.BeforeInsert = [this] { Table1BeforeInsert(); };
    e.AfterInsert = [this] { Table1BeforeInsert(); };
    e.BeforeEdit = [this] { Table1BeforeEdit(); };
    e.BeforePost = [this] { Table1BeforePost(); };
    e.AfterPost = [this] { Table1AfterPost(); };
    e.BeforeCancel = [this] { Table1BeforeCancel(); };
    e.BeforeDelete = [this] { Table1BeforeDelete(); };
    e.AfterScroll = [this] { Table1AfterScroll(); };
    installed_ = true;
}

// ---- Shared pieces -------------------------------------------------------------

accounting::TotalsContext LedgerRecordEvents::Context() const {
    // single_month is set when the view has exactly two tab captions.
    accounting::TotalsContext context;
    context.selected_month_label = state_.SelectedMonthLabel;
    context.single_month = view_.tab_captions.size() == 2;
    return context;
}

int LedgerRecordEvents::MonthWriteMode() const {
    // An empty totals table that is only browsing has no record to read, so mode 0 is returned
    // instead of reading the write-mode field.
    if (totals_.GetState() == store::State::Browse && totals_.RecordCount() == 0) return 0;
    return totals_.Int(tot::kWriteMode);
}

bool LedgerRecordEvents::MonthTabShown() const {
    return view_.total_panel1;
}

void LedgerRecordEvents::TakeSnapshot() {
    // The snapshot holds the amounts as they were before the current edit. CheckAmountEntry,
    // AmountFieldExit and SubtractFromTotals compare against it, so it must be taken before any
    // amount is typed. An empty table resets it to a default-built snapshot.
    if (ledger_.GetState() == store::State::Browse && ledger_.RecordCount() == 0)
        state_.AmountSnapshot = {};
    else
        state_.AmountSnapshot = accounting::ReadAmounts(ledger_);
}

// A group value outside the enum falls past the switch and is not editable.
bool GroupEditable(const EditableGroups& groups, FieldGroup group) {
    switch (group) {
        case FieldGroup::CustomerJob:
            return groups.customer_job;
        case FieldGroup::DepositKana:
            return groups.deposit_kana;
        case FieldGroup::Payments:
            return groups.payments;
        case FieldGroup::Exclusion:
            return groups.exclusion;
        case FieldGroup::Never:
            return false;
    }
    return false;
}

bool LedgerRecordEvents::FieldEditable(int field_index) const {
    return GroupEditable(view_.editable, GroupOfField(field_index));
}

void LedgerRecordEvents::BeginEdit() {
    // On an empty view this begins a new record.
    if (ledger_.GetState() == store::State::Browse) ledger_.Edit();
}

// ---- The record events ---------------------------------------------------------

void LedgerRecordEvents::Table1BeforeInsert() {
    // A bulk command's own inserts pass untouched. Otherwise the record mode display is reset to 0
    // and a fresh snapshot is taken, but only when the month tab is shown and its write mode is
    // not 2.
    if (state_.BulkUpdate == 1) return;
    if (MonthTabShown() && MonthWriteMode() != 2) {
        ShowRecordMode(view_, 0);
        TakeSnapshot();
        return;
    }
    // Personal view or a closed month: no new record there.
    ledger_.Cancel();
    ledger_.Last();
}

void LedgerRecordEvents::Table1BeforeEdit() {
    TakeSnapshot();
}

void LedgerRecordEvents::Table1BeforePost() {
    // A record without a sales date would fall out of every month view. It
    // is refused before the pending exit runs: the exit stays owed, with the
    // focus where it is.
    if (state_.BulkUpdate != 1 && IsBlank(ledger_.Text(rcv::kSalesDate)))
        throw PostRefused("　売上日を入力してください。");
    // A year no key can hold is refused before anything is written.
    const std::string sales_date = ledger_.Text(rcv::kSalesDate);
    // The key is computed before the owed exit runs, so an unusable year leaves the totals
    // untouched. The DateError is turned into PostRefused so that Refusable shows it as a warning.
    int32_t key = 0;
    try {
        key = ledger::SalesDateKey(sales_date, state_.SettleDay, clock_);
    } catch (const DateError& error) {
        throw PostRefused(error.what());
    }
    // A bulk command's records are not the ones being typed into.
    if (state_.ExitPending == 1 && state_.BulkUpdate != 1) {
        // The owed exit runs here, before the record is written, so the totals count the typed
        // amount in the same transaction. exit_done_field_ then lets FieldExit skip the exit when
        // the focus actually leaves that control.
        const int field = pending_field_;
        if (field >= 0) {
            RunExit(field);
            exit_done_field_ = field;
        }
        // MoveFocusOn is an optional callback; when it is unset, the focus is left alone.
        if (MoveFocusOn) MoveFocusOn();
    }
    // Kept for Table1AfterPost, which runs after the current record may already have changed.
    posted_sales_date_ = sales_date;
    // The key is written only when it is missing or differs, so an unchanged record gets no extra
    // field change.
    if (ledger_.Text(rcv::kSalesDateKey).empty() || ledger_.Int(rcv::kSalesDateKey) != key)
        ledger_.SetInt(rcv::kSalesDateKey, key);
}

void LedgerRecordEvents::Table1AfterPost() {
    // The count is refreshed on every post. The totals are written only while HoldTotals is 0.
    view_.record_count = ledger_.RecordCount();
    // The posted record's own 売上日: after the post another record may be
    // current (the posted one left the view, say by the balance filter).
    if (state_.HoldTotals == 0)
        accounting::WriteTotalsAfterPost(posted_sales_date_, totals_, Context());
}

void LedgerRecordEvents::Table1BeforeCancel() {
    // Whatever the owed exits had put into an open totals record is dropped together with the
    // ledger edit.
    if (totals_.GetState() != store::State::Browse) totals_.Cancel();
    // What was typed is gone with the edit: no exit is owed for it.
    state_.ExitPending = 0;
    pending_field_ = -1;
}

void LedgerRecordEvents::Table1BeforeDelete() {
    // A record being edited leaves the month with what the totals count of
    // it: an amount typed whose exit has not run yet was never added.
    const bool editing = ledger_.GetState() == store::State::Edit && state_.BulkUpdate != 1;
    // While a user edit is open, SubtractFromTotals gets the pre-edit snapshot. Otherwise it gets
    // nullptr, and that includes a bulk command that is editing.
    accounting::SubtractFromTotals(ledger_, totals_, editing ? &state_.AmountSnapshot : nullptr);
    // What was typed goes with the record: no exit is owed for it.
    if (editing) {
        state_.ExitPending = 0;
        pending_field_ = -1;
    }
}

void LedgerRecordEvents::Table1AfterScroll() {
    // A record in insert or edit counts as present even when the table holds no rows yet.
    const bool has_record = ledger_.GetState() != store::State::Browse || ledger_.RecordCount() > 0;
    if (MonthTabShown() && MonthWriteMode() != 2)
        ShowRecordMode(view_, has_record ? ledger_.Int(rcv::kWriteMode) : 0);
    // While tabs are switching, the last title, registration number and name are kept from before
    // the switch.
    if (state_.TabSwitching != 1) {
        state_.LastTitle = has_record ? ledger_.Text(rcv::kTitle) : std::string();
        state_.LastRegNo = has_record ? ledger_.Text(rcv::kRegNo) : std::string();
        state_.LastName = has_record ? ledger_.Text(rcv::kName) : std::string();
    }
}

// ---- The field controls ----------------------------------------------------------

void LedgerRecordEvents::FieldKey(int field_index) {
    // Any keystroke ends the skip that Table1BeforePost set, so the next exit from this field runs
    // normally.
    exit_done_field_ = -1;
    if (!FieldEditable(field_index)) return;
    // Only an amount owes an exit on a keystroke. The sales date becomes owed through
    // SalesDateChanged, once its new text is written.
    if (IsAmountField(field_index)) {
        state_.ExitPending = 1;
        pending_field_ = field_index;
    }
    BeginEdit();
}

// Returns false when the entry is refused or the edit cannot begin; returns true when the text is
// accepted or changes nothing.
bool LedgerRecordEvents::CommitField(int field_index, std::string_view text) {
    exit_done_field_ = -1;
    if (!FieldEditable(field_index)) return false;
    if (IsAmountField(field_index)) {
        std::optional<int32_t> value;
        try {
            // An empty entry parses to no value. For example, typing 1500 into a field that holds
            // 1500 returns true at once, and so does an empty entry into an empty field. Neither
            // case runs the checks or begins an edit.
            value = accounting::ParseAmount(text);
            const bool empty = ledger_.Text(field_index).empty();
            if (value ? (!empty && ledger_.Int(field_index) == *value) : empty) return true;
            // Checking happens before BeginEdit, so a refused amount leaves the table's state and
            // the field as they were.
            accounting::CheckAmountEntry(ledger_, totals_, AmountIndexOf(field_index), value,
                                         Context(), state_.AmountSnapshot);
        } catch (const accounting::AmountError& error) {
            ShowAmountError(questions_, error);
            return false;
        }
        BeginEdit();
        // BeginEdit can leave the table browsing. In that case nothing is written and the entry
        // counts as refused.
        if (ledger_.GetState() == store::State::Browse) return false;
        if (value)
            ledger_.SetInt(field_index, *value);
        else
            ledger_.Clear(field_index);
        // The totals are not touched here. The exit that is now owed carries the change into them.
        state_.ExitPending = 1;
        pending_field_ = field_index;
        return true;
    }
    // Text equal to the field's own is no change, whatever it holds (a date
    // that came in by an import is kept as it came).
    if (ledger_.Text(field_index) == text) return true;
    std::string value(text);
    if (IsDateField(field_index)) {
        // Half-width digits typed are made full-width, as the date dialog's
        // result is, so that byte comparisons and the range check hold.
        const bool sales_date = field_index == rcv::kSalesDate;
        // TypedEraDate is told whether the field is the sales date; when it gives no result, the
        // entry is refused and RefuseDate warns.
        const std::optional<std::string> date = TypedEraDate(text, sales_date);
        if (!date) {
            RefuseDate(field_index);
            return false;
        }
        value = *date;
    } else if (field_index == rcv::kTitle) {
        // A title shown in 令和 and typed over keeps its dates in the 平成
        // form it was stored in.
        const std::string stored = ledger_.Text(field_index);
        // When the stored title would be shown differently from how it is stored, the typed text
        // is put back through FromReiwa before it is compared and stored.
        if (ShowEra(stored) != stored) value = FromReiwa(value);
    }
    // Compared again after conversion, because a typed date or title can turn into exactly the
    // stored text.
    if (ledger_.Text(field_index) == value) return true;
    BeginEdit();
    if (ledger_.GetState() == store::State::Browse) return false;
    ledger_.SetText(field_index, value);
    if (field_index == rcv::kSalesDate) {
        SalesDateChanged();
        // SalesDateChanged may clear a date that is outside the tab's range; the return value
        // reports whether the typed value is still in the field.
        return ledger_.Text(field_index) == value;
    }
    return true;
}

void LedgerRecordEvents::RefuseDate(int field_index) {
    // The warning names the field by its table definition and gives today's date as the example.
    // For the sales date, the month label of that example is offered as a second form.
    const std::string& name = ledger_.Def().fields[field_index].name;
    std::string example = DateToEraString(clock_.Today());
    if (field_index == rcv::kSalesDate) example += sj("、または") + MonthLabel(example);
    questions_.Warn(sj("　") + name + sj("の日付が正しくありません。\r") + example +
                    sj("の形で入力してください。"));
    // 売上日 goes empty, as an out-of-range date does; another date field
    // keeps the text it had.
    if (field_index != rcv::kSalesDate || ledger_.Text(field_index).empty()) return;
    BeginEdit();
    if (ledger_.GetState() == store::State::Browse) return;
    ledger_.SetText(field_index, "");
    SalesDateChanged();
}

void LedgerRecordEvents::FieldExit(int field_index) {
    // Skips once: this field's exit already ran inside Table1BeforePost.
    if (field_index == exit_done_field_) {
        // Its exit already ran before the post that moved the focus away.
        exit_done_field_ = -1;
        return;
    }
    try {
        // Amount errors from an exit at focus loss are shown here and go no further. The same exit
        // run from Table1BeforePost lets them reach Refusable, which refuses the move or post.
        RunExit(field_index);
    } catch (const accounting::AmountError& error) {
        ShowAmountError(questions_, error);
    }
}

void LedgerRecordEvents::RunExit(int field_index) {
    // Fields that are neither the sales date nor an amount never owe an exit, so their pending
    // state is left as it is.
    if (field_index != rcv::kSalesDate && !IsAmountField(field_index)) return;
    state_.ExitPending = 0;
    pending_field_ = -1;
    // For the sales date, clearing the owed flag is all the exit does.
    if (!IsAmountField(field_index)) return;
    // An amount reaches the totals only while AmountsEditable is 1 and its group is editable. The
    // owed flag is cleared either way.
    if (state_.AmountsEditable != 1 || !FieldEditable(field_index)) return;
    accounting::AmountFieldExit(ledger_, totals_,
                                accounting::SumOfField(AmountIndexOf(field_index)), Context(),
                                state_.AmountSnapshot);
}

bool LedgerRecordEvents::SalesDateOutOfRange(const std::string& date) const {
    const int tab = view_.tab_index;
    // Tab 0 and any tab index without a caption are never out of range.
    if (tab < 1 || tab >= static_cast<int>(view_.tab_captions.size())) return false;
    // With no settle day, a date is in range only when its month label equals the tab caption.
    // Otherwise it is compared with the tab's period bounds as plain strings, which holds only
    // while dates keep one full-width form.
    if (state_.SettleDay == 0) return MonthLabel(date) != view_.tab_captions[tab];
    if (tab >= static_cast<int>(state_.TabPeriodStart.size())) return false;
    return date < state_.TabPeriodStart[tab] || date > state_.TabPeriodEnd[tab];
}

void LedgerRecordEvents::SalesDateChanged() {
    // The sales date exit is owed even during bulk updates; only the range check is skipped there.
    state_.ExitPending = 1;
    pending_field_ = rcv::kSalesDate;
    if (state_.BulkUpdate != 0 || state_.AmountsEditable != 1) return;
    const std::string date = ledger_.Text(rcv::kSalesDate);
    if (date.empty() || !SalesDateOutOfRange(date)) return;
    questions_.Warn(sj("　売上日が範囲外です。"));
    // The field is cleared after the warning. CommitField then sees that its value is gone and
    // returns false.
    ledger_.SetText(rcv::kSalesDate, "");
}

void LedgerRecordEvents::DateFieldDblClick(int field_index) {
    exit_done_field_ = -1;
    // Works only on date fields whose group is editable. The dialog starts from the field's
    // current text and from the date read from it.
    if (!IsDateField(field_index) || !FieldEditable(field_index)) return;
    DatePickRequest request;
    request.field_text = ledger_.Text(field_index);
    request.date = CharToDate(request.field_text, clock_);
    const std::optional<std::string> picked = questions_.PickDate(request);
    if (!picked || picked->empty()) return;
    // A cancelled dialog, an empty pick, or an empty converted value leaves the field and the
    // table state untouched.
    const std::string value = ChangeChar(*picked);
    if (value.empty()) return;
    BeginEdit();
    if (ledger_.GetState() == store::State::Browse) return;
    // Whether the text changed is taken before the write, so SalesDateChanged runs only when the
    // sales date actually differs.
    const bool changed = ledger_.Text(field_index) != value;
    ledger_.SetText(field_index, value);
    if (field_index == rcv::kSalesDate && changed) SalesDateChanged();
}

// Returns the hint to show, an empty string to clear the hint, or nullopt to leave it as it is.
std::optional<std::string> LedgerRecordEvents::FieldClick(int field_index) const {
    // A hint is shown only while its field's group, or its stated condition, allows editing;
    // otherwise the hint is cleared with an empty string.
    auto hint = [](bool shown, const char* text) { return shown ? sj(text) : std::string(); };
    switch (field_index) {
        case rcv::kAddress:
            return hint(view_.editable.customer_job,
                        " ダブルクリックで郵便番号７桁検索で入力出来ます。");
        case rcv::kPostCode:
            return hint(view_.editable.deposit_kana, " ダブルクリックで住所検索で入力出来ます。");
        case rcv::kSalesDate:
        case rcv::kInDate:
        case rcv::kOutDate:
            return hint(view_.editable.customer_job,
                        " ダブルクリックでカレンダー表示で入力出来ます。");
        case rcv::kDepositDate:
        case rcv::kPayDate1:
        case rcv::kPayDate2:
            return hint(view_.editable.payments, " ダブルクリックでカレンダー表示で入力出来ます。");
        case rcv::kName:
        case rcv::kRegNo:
        case rcv::kCarName:
        case rcv::kPhone:
        case rcv::kFurigana:
            return hint(state_.InspectionLinked == 1 && view_.editable.deposit_kana,
                        " ダブルクリックで車検管理表から呼び出せます。");
        default:
            // Amounts and totals clear the hint; the other controls leave it.
            if (AmountIndexOf(field_index) >= 0) return std::string();
            return std::nullopt;
    }
}

// ---- Navigators and moves -------------------------------------------------------------

namespace {

// A record as it stood in edit or insert state, to be given back after a
// failed command.
struct PendingRecord {
    // The state is Browse when nothing was being typed; then the other members stay at their
    // defaults.
    store::State state = store::State::Browse;
    // The row being edited, used to find it again after a rollback.
    int64_t row_id = 0;
    // The position an insert was made at, used to insert there again.
    int rec_no = 0;
    // The text of every field in the order of the table definition, restored field by field.
    std::vector<std::string> values;
};

// A browsing table captures only its state. An edit or insert copies every field's text, so that
// values typed and not yet posted can be written back.
PendingRecord Capture(const store::Table& table) {
    PendingRecord out;
    out.state = table.GetState();
    if (out.state == store::State::Browse) return out;
    out.row_id = table.RowId();
    out.rec_no = table.RecNo();
    const int count = static_cast<int>(table.Def().fields.size());
    out.values.reserve(count);
    for (int i = 0; i < count; ++i)
        out.values.push_back(table.Text(i));
    return out;
}

// Puts the table back into the edit or insert it was in, with the values it
// held; a table that was browsing drops what began since. False when the
// edited record is no longer in the view.
bool GiveBack(store::Table& table, const PendingRecord& was) {
    // The table started browsing, so any edit or insert that began during the command is
    // cancelled.
    const store::State now = table.GetState();
    if (was.state == store::State::Browse) {
        if (now != store::State::Browse) table.Cancel();
        return true;
    }
    // An open edit or insert that differs from the captured one, or an edit of another row, is
    // cancelled first. Otherwise the captured values would be written into the wrong record.
    if (now != store::State::Browse &&
        (now != was.state || (now == store::State::Edit && table.RowId() != was.row_id)))
        table.Cancel();
    if (table.GetState() == store::State::Browse) {
        if (was.state == store::State::Edit) {
            if (table.RecordCount() == 0) return false;
            // The edited row is found again by a linear scan of row ids, because the rollback may
            // have moved or reordered the view. When the row is missing, the result is false.
            if (table.RowId() != was.row_id) {
                int at = 0;
                for (int n = 1; n <= table.RecordCount() && at == 0; ++n)
                    if (table.ReadAt(n).RowId() == was.row_id) at = n;
                if (at == 0) return false;
                table.SetRecNo(at);
            }
            // Edit can fail or land on another record; either case reports the record as lost.
            table.Edit();
            if (table.GetState() != store::State::Edit || table.RowId() != was.row_id) return false;
        } else {
            // The insert is made again at the old position when that position still exists.
            if (was.rec_no >= 1 && was.rec_no <= table.RecordCount() && table.RecNo() != was.rec_no)
                table.SetRecNo(was.rec_no);
            table.Insert();
            if (table.GetState() != store::State::Insert) return false;
        }
    }
    // Only fields that differ are written, so a record already back in its captured state is not
    // changed again.
    for (int i = 0; i < static_cast<int>(was.values.size()); ++i)
        if (table.Text(i) != was.values[i]) table.SetText(i, was.values[i]);
    return true;
}

}  // namespace

// The command runs in one transaction on db_, which is committed only when the command returns
// normally. Everything captured before it starts is put back only on failure, and the original
// exception is always rethrown.
void LedgerRecordEvents::WriteTogether(const std::function<void()>& command) {
    // What the user had typed, and what of it the month's totals already
    // count: a command that fails gives both back as they were, so nothing
    // typed is lost and the next post counts it exactly once.
    const PendingRecord ledger_was = Capture(ledger_);
    const PendingRecord totals_was = Capture(totals_);
    const accounting::AmountSnapshot snapshot_was = state_.AmountSnapshot;
    const int exit_pending_was = state_.ExitPending;
    const int pending_field_was = pending_field_;
    const int exit_done_was = exit_done_field_;
    try {
        store::Transaction transaction(db_);
        command();
        transaction.Commit();
    } catch (...) {
        try {
            // The totals record and the owed exit state are put back only when the ledger record
            // is back too. This keeps the totals from counting typed amounts for a record that is
            // no longer there.
            const bool kept = GiveBack(ledger_, ledger_was);
            if (kept) {
                GiveBack(totals_, totals_was);
                state_.AmountSnapshot = snapshot_was;
                state_.ExitPending = exit_pending_was;
                pending_field_ = pending_field_was;
                exit_done_field_ = exit_done_was;
            } else if (totals_.GetState() != store::State::Browse) {
                // The record is gone from the view: the totals must not keep
                // the changes counted for it either.
                totals_.Cancel();
            }
        } catch (...) {
            // Shown is the error of the command itself.
            try {
                // When giving back itself fails, the only cleanup left is to cancel an open totals
                // record while the ledger is browsing.
                if (ledger_.GetState() == store::State::Browse &&
                    totals_.GetState() != store::State::Browse)
                    totals_.Cancel();
            } catch (...) {
            }
        }
        throw;
    }
}

namespace {

// Runs a command; the program's own refusals are shown and give false.
template <class F>
bool Refusable(Questions& questions, F&& command) {
    // Only the program's own refusals and amount errors become a warning and false; any other
    // exception passes on to the caller.
    try {
        command();
        return true;
    } catch (const PostRefused& refused) {
        questions.Warn(Utf8ToCp932Lossy(refused.what()));
    } catch (const accounting::AmountError& error) {
        ShowAmountError(questions, error);
    }
    return false;
}

}  // namespace

// Each move, the delete and the post run inside WriteTogether, so whatever the table events write
// during them is committed together or given back together.
bool LedgerRecordEvents::NavigatorClick(NavButton button) {
    switch (button) {
        case NavButton::First:
            return Refusable(questions_, [&] { WriteTogether([&] { ledger_.First(); }); });
        case NavButton::Prior:
            return Refusable(questions_, [&] { WriteTogether([&] { ledger_.Prior(); }); });
        case NavButton::Next:
            return Refusable(questions_, [&] { WriteTogether([&] { ledger_.Next(); }); });
        case NavButton::Last:
            return Refusable(questions_, [&] { WriteTogether([&] { ledger_.Last(); }); });
        case NavButton::Insert:
            if (!view_.insert_enabled) return false;
            // The new record begins outside the transaction that posts the
            // pending one: a rollback drops whatever edit began inside it.
            if (!PostPending()) return false;
            // The insert begins after PostPending has committed, as the existing comment requires.
            // The result reports whether the table really entered insert.
            ledger_.Insert();
            return ledger_.GetState() == store::State::Insert;
        case NavButton::Delete: {
            if (!view_.delete_enabled) return false;
            // With no rows and no insert open there is nothing to delete, and the user is not
            // asked.
            if (ledger_.GetState() != store::State::Insert && ledger_.RecordCount() == 0)
                return false;
            if (!questions_.ConfirmYesNo(sj("レコードを削除しますか？"))) return false;
            const bool done =
                Refusable(questions_, [&] { WriteTogether([&] { ledger_.Delete(); }); });
            // The count is refreshed whether or not the delete went through.
            view_.record_count = ledger_.RecordCount();
            return done;
        }
        case NavButton::Post:
            return Refusable(questions_, [&] { WriteTogether([&] { ledger_.Post(); }); });
        case NavButton::Cancel:
            // Cancel is not wrapped in WriteTogether. Table1BeforeCancel drops the totals edit and
            // the owed exit.
            ledger_.Cancel();
            return true;
    }
    return false;
}

bool LedgerRecordEvents::MoveTo(int rec_no) {
    // A move by record number takes the same guarded path as the navigator buttons.
    return Refusable(questions_, [&] { WriteTogether([&] { ledger_.SetRecNo(rec_no); }); });
}

bool LedgerRecordEvents::PostPending() {
    if (ledger_.GetState() == store::State::Browse) return true;
    // A new record with nothing typed is dropped instead of posted, so its blank sales date does
    // not trigger the refusal in Table1BeforePost.
    if (ledger_.GetState() == store::State::Insert && !ledger_.Modified()) {
        ledger_.Cancel();
        return true;
    }
    return Refusable(questions_, [&] { WriteTogether([&] { ledger_.Post(); }); });
}

}  // namespace ravelto::ledgerwin
