/*
 * Builds the dialog's starting lists: every restore choice on the left, and the right list empty.
 */
#include "core/exchange/restore_columns.h"

#include "core/exchange/ledger_restore.h"

namespace ravelto::exchange {

RestoreColumnLists InitialRestoreColumns() {
    return {RestoreColumnChoices(), {}};
}

}  // namespace ravelto::exchange
