#!/usr/bin/env bash
# ravelto-cli report: each report and its CSV, the exit statuses, and a
# ledger left exactly as it was.
# Usage: cli_report.sh CLI
set -uo pipefail
cli="$1"
source "$(dirname "$0")/cli_lib.sh"

expect 0 report --help
grep -q '使い方: ravelto-cli report' out || fail "no Japanese help"
grep -q 'Usage: ravelto-cli report' out || fail "no English help"
expect 2 report
expect 2 report invoices
expect 2 report balance --month 13
expect 2 report aging --date 20021231 --bogus
expect 2 report ledger
expect 1 report balance  # no ledger here: none is made
[ ! -e CARDATA ] || fail "report made a ledger folder"

"$cli" generate --records 600 --per-month 100 --dir CARDATA >/dev/null || fail "generate failed"
before="$(cd CARDATA && ls -A | sort && cat * | md5sum)"

expect 0 report balance --month 200212
grep -q '売掛金残高一覧表' out || fail "no title"
grep -q '平成１４年１２月分' out || fail "no month: $(head -3 out)"
expect 0 report balance --month 平成14年11月 --sort balance --csv bal.csv
[ "$(head -1 bal.csv | iconv -f CP932 -t UTF-8)" = $'得意先,前月残,諸費用,売上,今月入金,調整額,今月残\r' ] ||
  fail "CSV header: $(head -1 bal.csv | iconv -f CP932 -t UTF-8)"
expect 0 report aging --date 20021231 --days --csv aging.csv --utf8
[ "$(head -c 3 aging.csv | od -An -tx1 | tr -d ' \n')" = "efbbbf" ] || fail "no BOM"
[ "$(head -1 aging.csv | tail -c +4)" = $'得意先,0～30日,31～60日,61～90日,91日以上,過入金,残高\r' ] || fail "aging CSV header"
name="$(sed -n 2p aging.csv | cut -d, -f1)"
expect 0 report ledger --customer "$name" --from 200207 --to 200212
grep -q "$name　様" out || fail "ledger: no customer"
grep -q '次月繰越' out || fail "ledger: no closing line"
expect 2 report ledger --customer 存在しない人
expect 0 report reminders --date 20021231 --months 1 --min 1 --letters
expect 2 report aging --date 18000101  # before Meiji: no era date

after="$(cd CARDATA && ls -A | sort && cat * | md5sum)"
[ "$before" = "$after" ] || fail "a report changed the ledger folder"
exit 0
