#pragma once

// The ledger window's part in capturing the reading of a customer's name: the
// name memo YomiDBMemo1 hands each reading to YomiDBMemo1YomiOut, which adds
// it in hiragana to ふりがな of the record being entered.

#include <string>
#include <string_view>

namespace ravelto::ledgerwin {

class LedgerRecordEvents;

// Converts `yomi` (half-width katakana, CP932) to hiragana, leaving the
// result in `yomi`, and sets ふりがな to `furigana_shown` (what the furigana
// memo DBMemo25 shows) followed by it; the record enters edit state. An empty
// reading changes nothing. False when ふりがな takes no entry in the current
// mode or nothing was added.
bool YomiDBMemo1YomiOut(LedgerRecordEvents& events, std::string& yomi,
                        std::string_view furigana_shown);

}  // namespace ravelto::ledgerwin
