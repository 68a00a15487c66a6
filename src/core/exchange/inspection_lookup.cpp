/*
 * Ties ledger fields to the inspection program's vehicle table for a lookup. FirstLookupOf maps
 * the ledger field the user starts from to a vehicle column and caption, and SecondLookupOf takes
 * the second key from the car form settings. FilterLookup narrows the table to rows whose key
 * starts with the typed text, keeping the current vehicle when it stays visible. ShowLookup clears
 * the filter and locates a row by both keys. ChosenVehicleFields lists the ledger fields to fill
 * from the current vehicle row.
 */
#include "core/exchange/inspection_lookup.h"

#include <cstdint>
#include <utility>

#include "core/settings/settings_file.h"
#include "core/store/filter_expression.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::exchange {

namespace rcv = ledger::rcv;

bool FirstLookupOf(int field_index, LookupBinding* binding, std::string* label) {
    const char* key = nullptr;
    const char* field = nullptr;
    switch (field_index) {
        case rcv::kFurigana:
            key = "使用者ふりがな", field = "ふりがな";
            break;
        case rcv::kName:
            key = "使用者", field = "氏名";
            break;
        case rcv::kRegNo:
            key = "自動車登録番号", field = "登録番号";
            break;
        case rcv::kCarName:
            key = "車名", field = "車名";
            break;
        case rcv::kPhone:
            key = "電話番号", field = "電話番号";
            break;
        // Only these five ledger fields have a lookup. Any other returns false and leaves binding
        // and label untouched.
        default:
            return false;
    }
    *binding = {sj(key), sj(field)};
    *label = sj(field);
    return true;
}

LookupBinding SecondLookupOf(const std::filesystem::path& start_dir) {
    std::string key = SettingsFile::Read(start_dir, kCarFormFile).Text(1);
    // An empty line names no field: the default stands.
    if (key.empty()) key = sj("自動車登録番号");
    // The default key keeps the short caption 登録番号.
    if (key == sj("自動車登録番号")) return {key, sj("登録番号")};
    std::string field = key;
    // Both prefixes are three double-byte characters.
    if (field.starts_with(sj("使用者")) || field.starts_with(sj("所有者"))) field.erase(0, 6);
    return {key, field};
}

std::string LookupFilter(std::string_view key, std::string_view text) {
    // A * is appended after the typed text inside the quoted value, so typing a beginning matches
    // longer keys.
    return "(" + std::string(key) + " = " + store::QuoteValue(std::string(text) + "*") + ")";
}

void FilterLookup(store::Table& vehicles, std::string_view key, std::string_view text) {
    const int64_t current = vehicles.RowId();
    vehicles.SetFilter(LookupFilter(key, text));
    vehicles.SetFiltered(true);
    // The vehicle chosen stays the one OK copies, also after leaving the
    // first list narrows the view to the customer's vehicles.
    const int count = vehicles.RecordCount();
    // The loop walks the filtered records until the remembered row id is current again. It does
    // nothing when no row was current (id 0), and the position stays where the filter left it when
    // that row is filtered out.
    for (int n = 1; n <= count && current != 0 && vehicles.RowId() != current; ++n)
        if (vehicles.ReadAt(n).RowId() == current) vehicles.SetRecNo(n);
}

bool ShowLookup(store::Table& vehicles, const LookupBinding& first, const LookupBinding& second,
                std::string_view first_value, std::string_view second_value) {
    // Clears any filter FilterLookup left, so Locate searches every vehicle from the first.
    vehicles.SetFilter("");
    vehicles.SetFiltered(false);
    vehicles.First();
    return vehicles.Locate(first.key + ";" + second.key,
                           {std::string(first_value), std::string(second_value)}, true);
}

std::vector<std::string> LookupValues(const store::Table& vehicles, std::string_view key) {
    const int column = vehicles.FieldIndex(key);
    std::vector<std::string> values;
    const int count = vehicles.RecordCount();
    values.reserve(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n)
        values.push_back(vehicles.ReadAt(n).Text(column));
    return values;
}

std::vector<std::pair<int, std::string>> ChosenVehicleFields(const store::Table& vehicles,
                                                             const std::string& post_code) {
    // The post code comes from the caller; every other field is read from the current vehicle row.
    return {
        {rcv::kPhone, vehicles.Text(sj("電話番号"))},
        {rcv::kAddress, vehicles.Text(sj("使用者住所"))},
        {rcv::kPostCode, post_code},
        {rcv::kFurigana, vehicles.Text(sj("使用者ふりがな"))},
        {rcv::kName, vehicles.Text(sj("使用者"))},
        {rcv::kCarName, vehicles.Text(sj("車名"))},
        {rcv::kRegNo, vehicles.Text(sj("自動車登録番号"))},
    };
}

}  // namespace ravelto::exchange
