#pragma once

// RcPrintName.INI, the list of print forms in menu order: two lines per
// entry, the form's name (印刷名) and its form number in decimal. The last
// entry is the trailer ("新規追加", number of forms + 1), the number a new form
// gets. The list holds at most 50 entries, so there are at most 49 forms.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravelto::print {

inline constexpr const char* kFormNameFile = "RcPrintName.INI";
inline constexpr int kMaxForms = 49;
inline constexpr int kMaxFormNameEntries = kMaxForms + 1;

struct FormNameEntry {
    std::string name;    // CP932
    std::string number;  // the number line as stored
    bool operator==(const FormNameEntry&) const = default;
};

// "新規追加", the trailer's name (CP932).
const std::string& NewFormEntryName();

// The entries in file order. A missing file gives none; a name on the last
// line without its number line gets an empty number.
std::vector<FormNameEntry> ReadFormNames(const std::filesystem::path& dir);

// Rewrites the file whole. Throws SettingsFileError (the old file is then
// left as it was).
void WriteFormNames(const std::filesystem::path& dir, const std::vector<FormNameEntry>& entries);

// The form number an entry carries: its number line read as a decimal number
// 1 … kMaxFormNameEntries, else nothing.
std::optional<int> EntryFormNumber(const FormNameEntry& entry);

// After a post of form `number` named `name`: the first entry carrying that
// number takes the name; without one an entry (name, number) is appended.
void UpdateFormName(std::vector<FormNameEntry>& entries, int number, const std::string& name);

// The list as the designer writes it on closing, for `form_count` forms: the
// entries of forms 1 … form_count in their order (an entry with any other
// number, the old trailer among them, is dropped), an entry (name, number)
// for every form that none carried, then the trailer ("新規追加",
// form_count + 1). name_of gives a form's 印刷名.
std::vector<FormNameEntry> ClosingFormNames(const std::vector<FormNameEntry>& entries,
                                            int form_count,
                                            const std::function<std::string(int)>& name_of);

}  // namespace ravelto::print
