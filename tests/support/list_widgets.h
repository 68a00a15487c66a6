#pragma once

// The rows of a list widget as the user sees them, and a selection made as
// the user makes it: for the tests of the dialogs that move names between lists.

#include <QListWidget>
#include <QStringList>
#include <initializer_list>

namespace ravelto::testing {

inline QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

inline void Select(QListWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

}  // namespace ravelto::testing
