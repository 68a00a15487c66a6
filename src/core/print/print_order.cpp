/*
 * Reads the name list each time the dialog is shown and swaps neighbouring rows above the last
 * entry, which the code treats as the trailer and never lists or moves. On OK it rewrites that
 * last entry as the trailer and saves the file.
 */
#include "core/print/print_order.h"

#include <utility>

namespace ravelto::print {

void PrintOrder::FormShow() {
    if (std::filesystem::exists(dir_ / kFormNameFile)) entries_ = ReadFormNames(dir_);
}

std::vector<std::string> PrintOrder::ListNames() const {
    std::vector<std::string> names;
    for (size_t i = 0; i + 1 < entries_.size(); ++i)
        names.push_back(entries_[i].name);
    return names;
}

int PrintOrder::MoveUp(int row) {
    const int rows = static_cast<int>(entries_.size()) - 1;
    if (row < 1 || row >= rows) return -1;
    std::swap(entries_[static_cast<size_t>(row)], entries_[static_cast<size_t>(row - 1)]);
    return row - 1;
}

int PrintOrder::MoveDown(int row) {
    const int rows = static_cast<int>(entries_.size()) - 1;
    if (row < 0 || row >= rows - 1) return -1;
    std::swap(entries_[static_cast<size_t>(row)], entries_[static_cast<size_t>(row + 1)]);
    return row + 1;
}

void PrintOrder::OKBtnClick() {
    if (entries_.empty()) return;
    // The number counts the trailer too: three rows plus the trailer give "4".
    entries_.back() = {NewFormEntryName(), std::to_string(entries_.size())};
    WriteFormNames(dir_, entries_);
}

}  // namespace ravelto::print
