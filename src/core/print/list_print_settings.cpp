/*
 * Reads, checks and writes the list print settings. Read fills a ListPrintSettings from two
 * settings files, keeping box texts as read and falling back to defaults where a line holds no
 * number in range, then repairs the two item lists against the item catalogue. Write puts
 * everything back line by line; SaveListPrintSettings checks the box texts through
 * ParseListPrintNumbers first.
 */
#include "core/print/list_print_settings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>

#include "core/print/list_print_items.h"
#include "core/settings/settings_file.h"
#include "core/text/cp932.h"

namespace ravelto::print {

namespace {

// A box's caption and bounds, used both to check a text and to word the error that names the box.
struct Range {
    const char* box;  // the box's caption, UTF-8
    int min;
    int max;
};

constexpr Range kPerPage{"１頁に印刷する件数", 0, 9999};
constexpr Range kLeading{"先頭", 0, 99};
constexpr Range kAfterRow{"各行", 0, 99};
constexpr Range kDatePosition{"日付の位置", 0, 999};
constexpr Range kDateSize{"日付の文字サイズ", 0, 200};

bool ParseWhole(std::string_view text, const Range& range, int& out) {
    return ParseWholeNumber(text, range.min, range.max, out);
}

// With empty_is_zero, a text of blanks only (or none) is 0. Otherwise a text outside the range
// throws: "10000" for kPerPage gives a message naming １頁に印刷する件数 and the range 0 to 9999.
int Parse(const std::string& text, const Range& range, bool empty_is_zero) {
    int value = 0;
    if (empty_is_zero && text.find_first_not_of(' ') == std::string::npos) return 0;
    if (ParseWhole(text, range, value)) return value;
    throw ListPrintError("「" + std::string(range.box) + "」には " + std::to_string(range.min) +
                         " から " + std::to_string(range.max) +
                         " までの数を半角数字で入力してください。");
}

// The text of a number line, or `fallback` when it holds no number in range.
std::string NumberText(const SettingsFile& file, int line, const Range& range,
                       const std::string& fallback) {
    // The text itself is kept when valid, surrounding blanks and a leading + included, so Write
    // gives it back unchanged.
    const std::string text = file.Text(line);
    int value = 0;
    return ParseWhole(text, range, value) ? text : fallback;
}

// The lines of a list: from `index` (0-based) up to the next empty line.
std::vector<std::string> ListLines(const std::vector<std::string>& lines, size_t& index) {
    std::vector<std::string> out;
    // Stops at an empty line or at the end of the lines. The index is left past the empty line, so
    // the next call starts on the following list.
    while (index < lines.size() && !lines[index].empty())
        out.push_back(lines[index++]);
    if (index < lines.size()) ++index;  // the empty line
    return out;
}

// Keeps each known item as often as the catalogue holds it, and adds the items
// that neither list holds to the end of the list not printed.
void KeepKnownItems(std::vector<std::string>& not_printed, std::vector<std::string>& printed) {
    // How many times each item may still be kept: one for most items, kLineBreakCount for the line
    // break.
    std::map<std::string, int> left;
    for (const std::string& item : ListPrintItems())
        ++left[item];
    const auto keep = [&left](std::vector<std::string>& list) {
        std::erase_if(list, [&left](const std::string& item) {
            const auto it = left.find(item);
            // Unknown names, and copies beyond the catalogue's count, are dropped.
            if (it == left.end() || it->second == 0) return true;
            --it->second;
            return false;
        });
    };
    // An item in both lists stays printed: that is the choice that was made.
    keep(printed);
    keep(not_printed);
    // Whatever count remains goes to the end of the list not printed, in catalogue order; for
    // example, with three 改行 kept, two more are added.
    for (const std::string& item : ListPrintItems()) {
        int& count = left[item];
        if (count > 0) {
            not_printed.push_back(item);
            --count;
        }
    }
}

}  // namespace

std::string ListFont::DefaultName() {
    return sj("ＭＳ ゴシック");
}

ListFont ListFont::Chosen(std::string name, int points, uint32_t rgb) {
    ListFont font;
    font.name = std::move(name);
    font.size = points;
    // The height in pixels of a 96 dpi screen, rounded as Windows does.
    font.height = -((points * 96 + 36) / 72);
    // Swaps the red and blue bytes into 0x00BBGGRR and drops any top byte: 0x123456 becomes
    // 0x563412.
    font.color = static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    return font;
}

uint32_t ListFont::Rgb() const {
    if (color < 0) return 0;  // a system colour: window text, black on paper
    const auto c = static_cast<uint32_t>(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::vector<std::string> ListPrintSettings::DefaultNotPrinted() {
    return ListPrintItems();
}

void ListPrintSettings::Read(const std::filesystem::path& start_dir) {
    const ListPrintSettings defaults;
    const SettingsFile file = SettingsFile::Read(start_dir, kFileName);
    if (file.Exists()) {
        // Line 1, the character set, is not taken: the list is Shift-JIS.
        font.color = file.Int(2, defaults.font.color, INT_MIN, INT_MAX);
        reserved = std::to_string(file.Int(3, 0, INT_MIN, INT_MAX));
        font.height = file.Int(4, defaults.font.height, -1000, 1000);
        font.name = file.Text(5);
        if (font.name.empty()) font.name = defaults.font.name;
        font.size = file.Int(6, defaults.font.size, 1, 999);
        frame = static_cast<FrameStyle>(file.Int(7, 0, 0, 2));
        per_page = NumberText(file, 8, kPerPage, defaults.per_page);
        leading = NumberText(file, 9, kLeading, defaults.leading);
        after_row = NumberText(file, 10, kAfterRow, defaults.after_row);
        // Index 10 of Lines() is the eleventh line: the lists follow the ten setting lines, as
        // Write lays them out.
        size_t index = 10;
        not_printed = ListLines(file.Lines(), index);
        printed = ListLines(file.Lines(), index);
        KeepKnownItems(not_printed, printed);
    }
    const SettingsFile date = SettingsFile::Read(start_dir, kDateFileName);
    if (date.Exists()) {
        // An empty fallback here parses as 0 in ParseListPrintNumbers.
        date_position = NumberText(date, 1, kDatePosition, "");
        date_size = NumberText(date, 2, kDateSize, "");
        separators = date.Bool(3, false);
    }
}

void ListPrintSettings::Write(const std::filesystem::path& start_dir) const {
    std::vector<std::string> lines = {std::to_string(font.charset),
                                      std::to_string(font.color),
                                      reserved,
                                      std::to_string(font.height),
                                      font.name,
                                      std::to_string(font.size),
                                      std::to_string(static_cast<int>(frame)),
                                      per_page,
                                      leading,
                                      after_row};
    lines.insert(lines.end(), not_printed.begin(), not_printed.end());
    // Each list ends in an empty line, which is where ListLines stops when reading it back.
    lines.emplace_back();
    lines.insert(lines.end(), printed.begin(), printed.end());
    lines.emplace_back();
    lines.push_back(after_row);
    WriteSettingsFile(start_dir, kFileName, lines);
    WriteSettingsFile(start_dir, kDateFileName, {date_position, date_size, BoolText(separators)});
}

ListPrintNumbers ParseListPrintNumbers(const ListPrintSettings& settings) {
    ListPrintNumbers n;
    n.per_page = Parse(settings.per_page, kPerPage, false);
    n.leading = Parse(settings.leading, kLeading, false);
    n.after_row = Parse(settings.after_row, kAfterRow, false);
    n.date_position = Parse(settings.date_position, kDatePosition, true);
    n.date_size = Parse(settings.date_size, kDateSize, true);
    return n;
}

bool ParseWholeNumber(std::string_view text, int min, int max, int& out) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const char* begin = text.data();
    // from_chars takes no leading +, so it is stepped over; a minus sign is left to from_chars.
    if (text[0] == '+') ++begin;
    long long value = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // The whole trimmed text must be consumed, so "12a" fails. Parsing into long long lets the
    // range check reject values beyond int before the cast.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (value < min || value > max) return false;
    out = static_cast<int>(value);
    return true;
}

void SaveListPrintSettings(const ListPrintSettings& settings,
                           const std::filesystem::path& start_dir) {
    // Called only for its throw: the numbers are discarded, and a failing box stops the save
    // before either file is touched.
    ParseListPrintNumbers(settings);
    settings.Write(start_dir);
}

}  // namespace ravelto::print
