#!/usr/bin/env bash
# ravelto-cli snapshots and the snapshot of ravelto-cli restore: a restore by
# mistake put back byte for byte, the comparison on standard error, the
# exit statuses and a ledger in use.
# Usage: cli_snapshots.sh CLI
set -uo pipefail
cli="$1"
source "$(dirname "$0")/cli_lib.sh"

expect 0 snapshots --help
grep -q '使い方: ravelto-cli snapshots' "$work/out" || fail "no Japanese help"
expect 2 snapshots
expect 2 snapshots restore
expect 2 snapshots restore x
expect 2 snapshots bogus

mkdir shop other
"$cli" generate --records 300 --per-month 60 --dir shop/CARDATA >/dev/null || fail "generate failed"
"$cli" generate --records 120 --per-month 60 --seed 9 --dir other/CARDATA >/dev/null || fail "generate failed"
(cd other && "$cli" backup ../small.csv >/dev/null) || fail "backup failed"
cd shop
expect 0 snapshots list
grep -q 'ありません' "$work/out" || fail "an empty list said: $(cat "$work/out")"
expect 0 backup before.csv

# The restore by mistake: the comparison is said, and a snapshot is kept.
expect 0 restore ../small.CSV
grep -q '現在の台帳（300件、平成14年08月～12月）はすべて置き換えられます。' "$work/err" ||
  fail "no comparison: $(cat "$work/err")"
grep -q 'ファイルの件数（120件）は現在の台帳（300件）より少なくなっています。' "$work/err" ||
  fail "no warning: $(cat "$work/err")"
expect 0 snapshots list
grep -qP '^1\t.*\tﾘｽﾄｱの前\t300件\t平成14年08月～12月$' "$work/out" || fail "list: $(cat "$work/out")"
ls CARDATA/SNAPSHOTS/*_restore/receive.DB >/dev/null || fail "no snapshot folder"

# Refused while the program holds the ledger; out of range: nothing changes.
rc=0
flock CARDATA/Ravelto.lock "$cli" snapshots restore 1 >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" -eq 4 ] || fail "snapshots restore under the program's lock: status $rc"
expect 1 snapshots restore 2

# Put back: the ledger is as before the restore, and the restore is one
# snapshot away.
expect 0 snapshots restore 1
expect 0 backup after.csv
cmp -s before.CSV after.CSV || fail "the ledger put back differs"
expect 0 snapshots list
grep -qP '^1\t.*\t元に戻すの前\t120件' "$work/out" || fail "no snapshot of the present: $(cat "$work/out")"
expect 0 snapshots restore 1
expect 0 backup small-again.csv
cmp -s small-again.CSV ../small.CSV || fail "the undo of the undo differs"
echo "cli_snapshots: ok"
