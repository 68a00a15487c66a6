#pragma once

// The list editing buttons of TPrintPatDlg over its two lists (出力しない項目
// and 出力する項目). Selections are row numbers (0-based, any order); the
// dialog applies the result to its list boxes.

#include <string>
#include <vector>

namespace ravelto::print {

// SpeedButton1Click (＞) from the list not printed to the printed one, and
// SpeedButton2Click (＜) back: every entry from the first to the last
// selected row, unselected ones in between included, moves in order to the
// end of `to`. False when nothing is selected (nothing moves).
bool MoveSelectedItems(std::vector<std::string>& from, const std::vector<int>& selected,
                       std::vector<std::string>& to);

// SpeedButton3Click (up): the block from the first to the last selected row
// moves up by one. Returns the row to select afterwards (the block's first
// entry, now one higher), or -1 when nothing moved (nothing selected, or the
// block starts at the top).
int MoveItemsUp(std::vector<std::string>& items, const std::vector<int>& selected);
// SpeedButton4Click (down): the same downwards; the row to select is the
// block's last entry, now one lower; -1 when the block ends at the bottom.
int MoveItemsDown(std::vector<std::string>& items, const std::vector<int>& selected);

}  // namespace ravelto::print
