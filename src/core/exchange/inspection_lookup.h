#pragma once

// The lookup of a customer and vehicle in the inspection program's INDATA.db
// from the ledger window (TCFormDlg): which fields the two lookup lists use,
// the prefix filter typed into the dialog, where it opens, and the copy of
// the chosen record into the ledger record. Text is CP932.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravelto::store {
class Table;
}

namespace ravelto::exchange {

class PostReader;

// RcCarForm.INI line 1: the INDATA.db field of the second lookup list.
inline constexpr const char* kCarFormFile = "RcCarForm.INI";

// One lookup list: the INDATA.db field it shows and the ledger field (by
// name) that takes the chosen value.
struct LookupBinding {
    std::string key;           // INDATA.db field
    std::string ledger_field;  // receive.DB field
};

// The first list of a double-click on ledger field `field_index` (ふりがな,
// 氏名, 登録番号, 車名 or 電話番号), with the caption of Label1 (the ledger
// field's name). False for any other field.
bool FirstLookupOf(int field_index, LookupBinding* binding, std::string* label);

// The second list from RcCarForm.INI in start_dir: its line 1 names the
// INDATA.db field (自動車登録番号 when the file or the line is missing); the
// ledger field is that name without a leading 使用者 or 所有者, or 登録番号
// for 自動車登録番号. Whether both fields exist is the tables' to say.
LookupBinding SecondLookupOf(const std::filesystem::path& start_dir);

// "(" + key + " = " + quoted(text + "*") + ")": the records whose key field
// begins with text.
std::string LookupFilter(std::string_view key, std::string_view text);

// Filters INDATA.db to LookupFilter and turns filtering on. The current
// record stays current when it passes; otherwise the first one is.
void FilterLookup(store::Table& vehicles, std::string_view key, std::string_view text);

// The dialog's opening: the filter cleared and off, the cursor on the first
// record whose two key fields begin with the ledger's two values (the first
// record when none does, giving false).
bool ShowLookup(store::Table& vehicles, const LookupBinding& first, const LookupBinding& second,
                std::string_view first_value, std::string_view second_value);

// The key values of the records of the current view, in its order (what a
// lookup list shows).
std::vector<std::string> LookupValues(const store::Table& vehicles, std::string_view key);

// OK: the fields of the current INDATA.db record in the order they are copied
// into the ledger record (field index, value): 電話番号, 住所 ← 使用者住所,
// 郵便番号 ← the postal code of 使用者住所 (`post_code`), ふりがな ←
// 使用者ふりがな, 氏名 ← 使用者, 車名, 登録番号 ← 自動車登録番号.
std::vector<std::pair<int, std::string>> ChosenVehicleFields(const store::Table& vehicles,
                                                             const std::string& post_code);

}  // namespace ravelto::exchange
