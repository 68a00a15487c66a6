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

// The moves of its buttons are the shared ones of core/ledger/list_moves.h.

}  // namespace ravelto::exchange
