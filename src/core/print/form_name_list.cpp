/*
 * Reads, edits and rewrites the form name list kept in a settings file as pairs of name and number
 * lines. EntryFormNumber is the one parser of the number line, and UpdateFormName and
 * ClosingFormNames match entries through it, so an unreadable number never matches a form.
 */
#include "core/print/form_name_list.h"

#include <charconv>

#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::print {

const std::string& NewFormEntryName() {
    static const std::string s = sj("新規追加");
    return s;
}

std::vector<FormNameEntry> ReadFormNames(const std::filesystem::path& dir) {
    const SettingsFile file = SettingsFile::Read(dir, kFormNameFile);
    const std::vector<std::string>& lines = file.Lines();
    std::vector<FormNameEntry> entries;
    // Lines pair up from the start; an odd last line becomes a name with an empty number.
    for (size_t i = 0; i < lines.size(); i += 2)
        entries.push_back({lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string()});
    return entries;
}

void WriteFormNames(const std::filesystem::path& dir, const std::vector<FormNameEntry>& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size() * 2);
    for (const FormNameEntry& e : entries) {
        lines.push_back(e.name);
        lines.push_back(e.number);
    }
    WriteSettingsFile(dir, kFormNameFile, lines);
}

std::optional<int> EntryFormNumber(const FormNameEntry& entry) {
    std::string_view s = entry.number;
    // Only ASCII spaces are trimmed, and from_chars must then consume everything: " 12 " gives 12,
    // but "12a", "+3" or an empty line give nothing.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (value < 1 || value > kMaxFormNameEntries) return std::nullopt;
    return value;
}

void UpdateFormName(std::vector<FormNameEntry>& entries, int number, const std::string& name) {
    for (FormNameEntry& e : entries) {
        // An empty optional never equals number, so entries without a readable number never take
        // the name.
        if (EntryFormNumber(e) == number) {
            e.name = name;
            return;
        }
    }
    entries.push_back({name, std::to_string(number)});
}

std::vector<FormNameEntry> ClosingFormNames(const std::vector<FormNameEntry>& entries,
                                            int form_count,
                                            const std::function<std::string(int)>& name_of) {
    std::vector<FormNameEntry> out;
    // Indexed by form number 1 … form_count; index 0 is unused.
    std::vector<bool> carried(static_cast<size_t>(form_count) + 1, false);
    for (const FormNameEntry& e : entries) {
        std::optional<int> n = EntryFormNumber(e);
        // Entries with a readable number up to form_count are kept in order, two with the same
        // number included. Example: (A, 1), (新規追加, 3) with form_count 2 gives (A, 1), (name_of(2),
        // 2), (新規追加, 3).
        if (!n || *n > form_count) continue;
        carried[static_cast<size_t>(*n)] = true;
        out.push_back(e);
    }
    for (int n = 1; n <= form_count; ++n)
        if (!carried[static_cast<size_t>(n)]) out.push_back({name_of(n), std::to_string(n)});
    out.push_back({NewFormEntryName(), std::to_string(form_count + 1)});
    return out;
}

}  // namespace ravelto::print
