#pragma once

// The buttons of the dialogs that move names between two lists and within
// one (the column assignment of the restore, the items of the list print):
// ＞ and ＜ move the block from the first to the last selected row, the rows
// between them too, to the end of the other list; the arrows move that block
// one place. Selections are row numbers (0-based, any order).

#include <string>
#include <vector>

namespace ravelto {

// False when nothing is selected (nothing moves).
bool MoveSelectedItems(std::vector<std::string>& from, const std::vector<int>& selected,
                       std::vector<std::string>& to);
// The row to select afterwards (the block's first entry, now one higher), or
// -1 when nothing moved (nothing selected, or the block starts at the top).
int MoveItemsUp(std::vector<std::string>& items, const std::vector<int>& selected);
// The same downwards; the row to select is the block's last entry, now one
// lower; -1 when the block ends at the bottom.
int MoveItemsDown(std::vector<std::string>& items, const std::vector<int>& selected);

}  // namespace ravelto
