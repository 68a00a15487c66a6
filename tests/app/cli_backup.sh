#!/usr/bin/env bash
# ravelto-cli backup as a scheduled job sees it: exit statuses, the help, the
# file-name rules and the bytes of the file.
# Usage: cli_backup.sh CLI
set -uo pipefail
cli="$1"
source "$(dirname "$0")/cli_lib.sh"

expect 0 backup --help
grep -q '使い方: ravelto-cli backup' out || fail "no Japanese help"
grep -q 'Usage: ravelto-cli backup' out || fail "no English help"
expect 2 backup
expect 2 backup a.CSV --from 平成１４年１２月
expect 2 backup a.CSV --bogus
expect 1 backup a.CSV  # no ledger here: none is made
[ ! -e CARDATA ] || fail "backup made a ledger folder"

"$cli" generate --records 40 --per-month 20 --dir CARDATA >/dev/null || fail "generate failed"
expect 1 backup 住所録.txt
[ ! -e 住所録.CSV ] || fail "an address-book name was written"

# Also while the program holds the ledger.
flock CARDATA/Ravelto.lock "$cli" backup daily.txt >/dev/null || fail "backup under the lock failed"
[ -f daily.CSV ] && [ ! -e daily.txt ] || fail "the extension was not replaced by .CSV"
[ "$(head -c 6 daily.CSV | od -An -tx1 | tr -d ' \n')" = "94848fe393fa" ] || fail "not Shift-JIS: $(head -c 6 daily.CSV | od -An -tx1)"
[ "$(grep -c $'\r$' daily.CSV)" -eq "$(wc -l <daily.CSV)" ] || fail "a line without CR LF"
[ "$(wc -l <daily.CSV)" -eq 45 ] || fail "40 records, 2 headers, the empty line, 2 totals: $(wc -l <daily.CSV) lines"
expect 0 backup daily.CSV --from 平成１４年１２月 --to 平成１４年１２月
[ "$(wc -l <daily.CSV)" -eq 25 ] || fail "the period of one month: $(wc -l <daily.CSV) lines"
ls -a | grep -q '\.tmp' && fail "a temporary file was left"

if command -v sqlite3 >/dev/null; then
  sqlite3 CARDATA/receive.DB "UPDATE receive SET 住所 = X'412C42' WHERE id = 1" || fail "sqlite3 failed"
  expect 3 backup comma.csv
  [ -f comma.CSV ] || fail "status 3 without the file"
  grep -q '住所' err || fail "the value was not named on standard error"
fi
exit 0
