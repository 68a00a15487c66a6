#include "core/exchange/restore_columns.h"

#include <algorithm>

#include "core/exchange/ledger_restore.h"

namespace ravelto::exchange {

namespace {

// The first and last selected rows that exist in a list of `size` rows.
bool Block(const std::vector<int>& selected, int size, int& first, int& last) {
    first = size;
    last = -1;
    for (int row : selected) {
        if (row < 0 || row >= size) continue;
        first = std::min(first, row);
        last = std::max(last, row);
    }
    return last >= 0;
}

}  // namespace

RestoreColumnLists InitialRestoreColumns() {
    return {RestoreColumnChoices(), {}};
}

void MoveRestoreColumns(std::vector<std::string>& from, std::vector<std::string>& to,
                        const std::vector<int>& selected) {
    int first = 0, last = 0;
    if (!Block(selected, static_cast<int>(from.size()), first, last)) return;
    to.insert(to.end(), from.begin() + first, from.begin() + last + 1);
    from.erase(from.begin() + first, from.begin() + last + 1);
}

int MoveRestoreColumnsUp(std::vector<std::string>& list, const std::vector<int>& selected) {
    int first = 0, last = 0;
    if (!Block(selected, static_cast<int>(list.size()), first, last) || first == 0) return -1;
    std::rotate(list.begin() + first - 1, list.begin() + first, list.begin() + last + 1);
    return first - 1;
}

int MoveRestoreColumnsDown(std::vector<std::string>& list, const std::vector<int>& selected) {
    int first = 0, last = 0;
    const int size = static_cast<int>(list.size());
    if (!Block(selected, size, first, last) || last == size - 1) return -1;
    std::rotate(list.begin() + first, list.begin() + last + 1, list.begin() + last + 2);
    return last + 1;
}

}  // namespace ravelto::exchange
