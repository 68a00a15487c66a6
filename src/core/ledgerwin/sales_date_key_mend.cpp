#include "core/ledgerwin/sales_date_key_mend.h"

#include <exception>
#include <memory>
#include <string>

#include "core/store/january_key_mend.h"
#include "core/store/ledger_tables.h"
#include "core/store/record_store.h"
#include "core/text/cp932.h"

namespace ravelto::ledgerwin {

int MendSalesDateKeysAtStart(store::Database& db, store::Table& ledger, Questions& questions) {
    // Shown only once the mend has run for half a second; it cannot be
    // stopped halfway, as its records are written in one transaction.
    std::unique_ptr<ProgressReport> progress;
    try {
        return ledger::MendJanuaryLabelKeys(db, ledger, [&](size_t done, size_t total) {
            if (!progress)
                progress = questions.BeginProgress(
                    {sj("ラヴェルト For Win32"),
                     sj("台帳の並び順の番号（項番）を直しています。最初の起動の一度だけです…"),
                     false});
            if (progress) progress->Step(done, total);
        });
    } catch (const std::exception& error) {
        progress.reset();
        // Nothing of it was written; the next start tries again.
        questions.Warn(sj("台帳の並び順の番号（項番）を直せませんでした。\r\r") +
                       Utf8ToCp932Lossy(error.what()));
        return 0;
    }
}

}  // namespace ravelto::ledgerwin
