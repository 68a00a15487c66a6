// The search of the ledger window. The months are searched in the store
// (store::TextSearch), newest first or from the record shown on; only the
// month where the record is found is shown, through the tab change when it is
// not the month shown, so its modes, buttons and totals are its own.

#include "core/ledgerwin/ledger_search.h"

#include <string>
#include <utility>

#include "core/ledgerwin/command_restore.h"
#include "core/ledgerwin/receive_data_form.h"
#include "core/ledgerwin/record_events.h"
#include "core/settings/settings_file.h"
#include "core/store/filter_expression.h"
#include "core/store/record_store.h"
#include "core/store/text_search.h"
#include "core/text/cp932.h"
#include "core/text/reiwa.h"

namespace ravelto::ledgerwin {

namespace {

const char* const kFindFile = "RcFind.INI";
const char* const kMethodFile = "RcFType.INI";

}  // namespace

std::vector<std::string> DefaultFindFields() {
    std::vector<std::string> fields;
    for (const char* item :
         {"売上日", "入庫日", "出庫日", "ふりがな", "氏名", "タイトル", "登録番号", "車種", "住所",
          "電話番号", "お預り日", "入金日1", "入金日2"})
        fields.push_back(sj(item));
    return fields;
}

FindSettings CreateFindDialog(const std::filesystem::path& start_dir) {
    FindSettings settings;
    settings.created = true;
    settings.fields = DefaultFindFields();
    const SettingsFile list = SettingsFile::Read(start_dir, kFindFile);
    if (list.Exists()) {
        // Lines that cannot be a field name (empty, not Shift-JIS) are left out.
        std::vector<std::string> fields;
        for (const std::string& line : list.Lines())
            if (!line.empty() && IsSettingsValue(line)) fields.push_back(line);
        if (!fields.empty()) settings.fields = std::move(fields);
    }
    settings.field = settings.fields.front();
    const SettingsFile method = SettingsFile::Read(start_dir, kMethodFile);
    if (method.Exists()) {
        settings.method = method.Int(1, kFindAll, kFindAll, kFindShownMonth);
        if (method.LineCount() == 1 && method.Text(1) == std::to_string(settings.method))
            settings.saved_method = settings.method;
    }
    return settings;
}

void WriteFindMethod(const std::filesystem::path& start_dir, FindSettings& settings) {
    if (settings.saved_method == settings.method) return;
    WriteSettingsFile(start_dir, kMethodFile, {std::to_string(settings.method)});
    settings.saved_method = settings.method;
}

std::string FindEditExitText(std::string_view text, Date today) {
    if (text == "$DATE") return ShowEra(DateToEraString(today));
    return std::string(text);
}

std::string DateSearchText(std::string_view text) {
    // Stored dates are 平成 with full-width digits: a date typed in 令和 is
    // looked for in that form, whatever width its digits were typed in.
    static const std::string reiwa = sj("令和");
    if (text.find(reiwa) == std::string_view::npos) return std::string(text);
    return FromReiwa(ChangeChar(text));
}

std::optional<DatePickRequest> FindEditDateRequest(std::string_view field_item,
                                                   std::string_view text, Date today) {
    static const std::vector<std::string> date_items = {
        sj("売上日"), sj("入庫日"), sj("出庫日"), sj("お預り日"), sj("入金日1"), sj("入金日2")};
    bool date = false;
    for (const std::string& item : date_items)
        date = date || item == field_item;
    if (!date) return std::nullopt;
    const FixedClock clock(today);
    return DatePickRequest{std::string(text), CharToDate(text, clock)};
}

std::string FindFieldOf(std::string_view field_item) {
    static const std::string vehicle_kind = sj("車種");
    if (field_item == vehicle_kind) return sj("車名");
    return std::string(field_item);
}

// ---- The window's commands ---------------------------------------------------

void ReceiveDataForm::Find2Click() {
    found_field_ = -1;
    if (!find_.created) find_ = CreateFindDialog(start_dir_);
    const FindResult result =
        questions_.Find({find_.fields, find_.field, find_.text, find_.method, clock_.Today()});
    // The dialog keeps what was chosen, however it was closed.
    find_.field = result.field;
    find_.text = FindEditExitText(result.text, clock_.Today());
    find_.method =
        result.method < kFindAll || result.method > kFindShownMonth ? kFindAll : result.method;
    find_.last_ok = result.ok;
    if (!result.ok) return;
    WriteFindMethod(start_dir_, find_);
    RunSearch(SearchStart::First);
}

void ReceiveDataForm::FindNext1Click() {
    RunSearch(SearchStart::Next);
}

void ReceiveDataForm::FindBack1Click() {
    RunSearch(SearchStart::Back);
}

std::string ReceiveDataForm::SearchMonthFilter(int tab) const {
    // The month filter of the tab change, with the balance clause of 残金のみ.
    static const std::string sales_date_from = sj("(売上日 >= ");
    static const std::string sales_date_to = sj(") and  (売上日 <= ");
    static const std::string sales_date_is = sj("(売上日 = ");
    static const std::string balance_clause = sj("and (残金合計 <> 0)");
    std::string filter;
    if (state_.SettleDay != 0)
        filter = sales_date_from + store::QuoteValue(state_.TabPeriodStart[tab]) + sales_date_to +
                 store::QuoteValue(state_.TabPeriodEnd[tab]) + ")";
    else
        filter = sales_date_is + store::QuoteValue(view_.tab_captions[tab] + "*") + ")";
    if (state_.BalanceOnly == 1) filter += balance_clause;
    return filter;
}

void ReceiveDataForm::RunSearch(SearchStart start) {
    found_field_ = -1;
    if (!find_.last_ok || find_.text.empty()) return;
    const std::string& item = find_.field;
    const std::string field = FindFieldOf(item);
    int field_index = -1;
    const auto& fields = ledger_.Def().fields;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == field) field_index = static_cast<int>(i);
    if (field_index < 0) {
        questions_.Warn(sj("検索項目「") + item + sj("」は台帳の項目ではありません。\r") +
                        sj("検索項目は一覧から選んでください。"));
        return;
    }
    // A record being entered is saved with its month's totals before the
    // cursor leaves it; refused, nothing is searched.
    if (!SavePendingRecord()) {
        Notify();
        return;
    }

    const int start_tab = view_.tab_index;
    const int last_tab = static_cast<int>(view_.tab_captions.size()) - 1;
    int tab = start_tab;
    int64_t found_row = 0;
    int found_pos = 0;
    {
        FlagRestore bulk(state_.BulkUpdate);
        FlagRestore hold(state_.HoldTotals);
        state_.BulkUpdate = 1;
        state_.HoldTotals = 1;
        store::TextSearch search(
            ledger_, field, IsDateField(field_index) ? DateSearchText(find_.text) : find_.text);
        if (start == SearchStart::First && find_.method != kFindShownMonth) {
            // The newest month first.
            tab = 1;
            if (tab <= last_tab) found_row = search.InFilter(SearchMonthFilter(tab), false);
        } else {
            // The view shown: from its first record, or on from the current one.
            const int from = start == SearchStart::First ? 0 : ledger_.RecNo();
            found_pos = search.InView(from, start != SearchStart::Back);
        }
        while (found_row == 0 && found_pos == 0) {
            if (find_.method == kFindShownMonth) break;
            if (find_.method == kFindAllAsking) {
                const std::string caption =
                    tab >= 0 && tab <= last_tab ? view_.tab_captions[tab] : std::string();
                if (!questions_.ConfirmYesNo(item + sj(" の ") + find_.text + sj("が") + "\r" +
                                             caption + sj("では、見つかりませんでした。") + "\r" +
                                             sj("検索を続けますか？")))
                    break;
            }
            if (start == SearchStart::Back) {
                // Never into the personal view.
                if (tab < 2) break;
                --tab;
                found_row = search.InFilter(SearchMonthFilter(tab), true);
            } else {
                if (tab >= last_tab) break;
                ++tab;
                found_row = search.InFilter(SearchMonthFilter(tab), false);
            }
        }
    }

    if (found_row == 0 && found_pos == 0) {
        // The tab and record where the search began stay shown.
        questions_.Inform(item + sj(" の ") + find_.text + sj("は、見つかりませんでした。"));
        Notify();
        return;
    }
    if (found_pos == 0 && tab == start_tab)
        found_pos = store::TextSearch::RecNoOf(ledger_, found_row);
    if (found_pos == 0) {
        // Another month: shown as the tab change shows it, then the record
        // found by its identity (a locate by its values could land on another).
        SelectTab(tab);
        if (view_.tab_index != tab) return;
        found_pos = store::TextSearch::RecNoOf(ledger_, found_row);
        if (found_pos == 0) return;
    }
    ledger_.SetRecNo(found_pos);
    found_field_ = field_index;
    ApplyRecordMode();
    view_.record_count = ledger_.RecordCount();
    Notify();
}

}  // namespace ravelto::ledgerwin
