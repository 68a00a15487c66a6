#pragma once

// The lists of the column-assignment dialog (TRestorePatDlg, リストア選択):
// the names not restored on the left, the names restored on the right in
// column order, and the moves of its buttons. The dialog keeps its lists from
// one use to the next while the program runs. Text is CP932.

#include <string>
#include <vector>

namespace ravelto::exchange {

struct RestoreColumnLists {
    std::vector<std::string> left;   // リストアしない項目
    std::vector<std::string> right;  // リストアする項目, column 1 first
};

// The lists as the program starts: every choice on the left.
RestoreColumnLists InitialRestoreColumns();

// ＞ and ＜: the block from the first to the last selected row of `from`
// (the rows between them too) goes to the end of `to`, in order. Nothing
// moves when no row is selected. `selected` holds row indexes of `from`.
void MoveRestoreColumns(std::vector<std::string>& from, std::vector<std::string>& to,
                        const std::vector<int>& selected);

// The up and down buttons on the right list: the block from the first to the
// last selected row moves one place, unless it is at the top (bottom)
// already. Returns the row to select afterwards (the one above the old first
// selection, below the old last), or -1 when nothing moved.
int MoveRestoreColumnsUp(std::vector<std::string>& list, const std::vector<int>& selected);
int MoveRestoreColumnsDown(std::vector<std::string>& list, const std::vector<int>& selected);

}  // namespace ravelto::exchange
