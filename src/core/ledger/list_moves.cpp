/*
 * Moves a block of selected rows, from the first to the last selected row, either to the end of
 * another list or one place up or down within its own list. Block finds that span and ignores rows
 * outside the list; each move returns false or −1 when nothing is left to move.
 */
#include "core/ledger/list_moves.h"

#include <algorithm>

namespace ravelto {

namespace {

// The first and last selected row that exists in a list of `size`; false
// when there is none.
bool Block(const std::vector<int>& selected, int size, int& first, int& last) {
    // Starting first at size and last at −1 means a selection with no valid row leaves last at −1.
    first = size;
    last = -1;
    for (const int row : selected) {
        if (row < 0 || row >= size) continue;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    return last >= 0;
}

}  // namespace

bool MoveSelectedItems(std::vector<std::string>& from, const std::vector<int>& selected,
                       std::vector<std::string>& to) {
    int first = 0;
    int last = 0;
    if (!Block(selected, static_cast<int>(from.size()), first, last)) return false;
    // The block, including unselected rows between its ends, is copied to the end of `to` before
    // it is erased from `from`.
    to.insert(to.end(), from.begin() + first, from.begin() + last + 1);
    from.erase(from.begin() + first, from.begin() + last + 1);
    return true;
}

int MoveItemsUp(std::vector<std::string>& items, const std::vector<int>& selected) {
    int first = 0;
    int last = 0;
    if (!Block(selected, static_cast<int>(items.size()), first, last) || first < 1) return -1;
    // Rotation moves the row above the block to just below it, e.g. rows 2–4 selected: row 1 goes
    // after them and 1 is returned.
    std::rotate(items.begin() + first - 1, items.begin() + first, items.begin() + last + 1);
    return first - 1;
}

int MoveItemsDown(std::vector<std::string>& items, const std::vector<int>& selected) {
    const int size = static_cast<int>(items.size());
    int first = 0;
    int last = 0;
    if (!Block(selected, size, first, last) || last >= size - 1) return -1;
    // Rotation moves the row below the block to just above it, so the block's last entry ends at
    // last + 1.
    std::rotate(items.begin() + first, items.begin() + last + 1, items.begin() + last + 2);
    return last + 1;
}

}  // namespace ravelto
