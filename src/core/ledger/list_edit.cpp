/*
 * Converts a memo's text to its list of lines and back, and places the list dialog's two buttons.
 */
#include "core/ledger/list_edit.h"

#include <cstddef>

#include "core/settings/settings_file.h"

namespace ravelto {

std::vector<std::string> MemoLines(std::string_view text) {
    return SplitLines(text);
}

std::string MemoText(const std::vector<std::string>& lines, std::string_view line_end) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += line_end;
        text += lines[i];
    }
    // A trailing empty line needs its own line end, e.g. {"a", ""} gives "a\n" and then "a\n\n".
    if (!lines.empty() && lines.back().empty()) text += line_end;
    return text;
}

std::pair<int, int> ListEditButtonLefts(int width) {
    int third = width / 3;
    // A width of 300 gives third 100 and lefts 63 and 163.
    return {third - 37, third * 2 - 37};
}

}  // namespace ravelto
