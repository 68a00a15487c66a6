#include "core/ledgerwin/name_reading.h"

#include "core/ledgerwin/record_events.h"
#include "core/store/ledger_tables.h"
#include "core/text/kana_to_hiragana.h"

namespace ravelto::ledgerwin {

bool YomiDBMemo1YomiOut(LedgerRecordEvents& events, std::string& yomi,
                        std::string_view furigana_shown) {
    yomi = KanaToHiragana(yomi);
    // Nothing to add: the record is not put into edit state for it (on an
    // empty view that would begin a record nobody typed).
    if (yomi.empty()) return false;
    std::string furigana(furigana_shown);
    furigana += yomi;
    return events.CommitField(ledger::rcv::kFurigana, furigana);
}

}  // namespace ravelto::ledgerwin
