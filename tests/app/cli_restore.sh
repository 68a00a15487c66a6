#!/usr/bin/env bash
# ravelto-cli restore as a script sees it: exit statuses, the help, the
# file-name rules, the round trip through backup, a ledger in use, and a file
# that changes nothing.
# Usage: cli_restore.sh CLI
set -uo pipefail
cli="$1"
source "$(dirname "$0")/cli_lib.sh"

expect 0 restore --help
grep -q '使い方: ravelto-cli restore' "$work/out" || fail "no Japanese help"
grep -q 'Usage: ravelto-cli restore' "$work/out" || fail "no English help"
expect 2 restore
expect 2 restore a.CSV --bogus
expect 2 restore a.CSV --columns
expect 1 restore missing.CSV

mkdir shop && "$cli" generate --records 500 --per-month 200 --dir shop/CARDATA >/dev/null || fail "generate failed"
(cd shop && "$cli" backup ../full.csv >/dev/null) || fail "backup failed"

# Into an empty folder; a second backup gives the same bytes.
mkdir copy && cd copy
expect 0 restore ../full.txt
grep -q '台帳 500 件' "$work/out" || fail "restore said: $(cat "$work/out")"
expect 0 backup again.csv
cmp -s again.CSV ../full.CSV || fail "the round trip changed the file"

# 分割 in the name, or --append, adds.
cp ../full.CSV "../分割1.CSV"
expect 0 restore "../分割1.CSV"
expect 0 backup twice.csv
[ "$(wc -l <twice.CSV)" -eq $(( $(wc -l <../full.CSV) + 503 )) ] || fail "分割 did not add the records"
expect 0 restore ../full.CSV
expect 0 restore ../full.CSV --append
expect 0 backup twice2.csv
cmp -s twice.CSV twice2.CSV || fail "--append differs from 分割"
expect 0 restore ../full.CSV

# Refused: an address book, a ledger the program holds, a file without a
# header line unless its columns are named, a cut header line. Nothing changes.
cp ../full.CSV "../住所録.CSV"
expect 1 restore "../住所録.CSV"
grep -q '住所録はリストアできません' "$work/err" || fail "no address-book message"
rc=0
flock CARDATA/Ravelto.lock "$cli" restore ../full.CSV >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" -eq 4 ] || fail "restore under the program's lock: status $rc"
grep -q '使用中' "$work/err" || fail "no in-use message: $(cat "$work/err")"
printf '山田,平成１４年１２月０５日\r\n' | iconv -f UTF-8 -t CP932 >../foreign.CSV
expect 1 restore ../foreign.CSV
grep -q '見出しの行がありません' "$work/err" || fail "no header message: $(cat "$work/err")"
head -c 100 ../full.CSV >../cut.CSV
expect 1 restore ../cut.CSV
grep -q '1行目' "$work/err" || fail "no line in the message: $(cat "$work/err")"
expect 0 backup after.csv
cmp -s after.CSV ../full.CSV || fail "a refused restore changed the ledger"

expect 0 restore ../foreign.CSV --columns 氏名,売上日
grep -q '台帳 1 件' "$work/out" || fail "columns: $(cat "$work/out")"

# Rows that cannot be stored: status 3, listed by line.
# A value more at the front of line 2: its row holds 64 values for 63 names.
{ head -n 1 ../full.CSV; printf 'x,'; tail -n +2 ../full.CSV; } >../shifted.CSV
expect 3 restore ../shifted.CSV
grep -q '^2行目' "$work/err" || fail "the shifted row was not listed: $(cat "$work/err")"

# A line longer than any backup's: refused by its number, nothing changed.
{ head -n 2 ../full.CSV; head -c 9000000 /dev/zero | tr '\0' ','; printf '\r\n'; } >../long.CSV
expect 0 backup before2.csv
expect 1 restore ../long.CSV
grep -q '3行目：行が長すぎます' "$work/err" || fail "long line: $(cat "$work/err")"
expect 0 backup after2.csv
cmp -s after2.CSV before2.CSV || fail "a refused long line changed the ledger"

# A CARDATA that is no folder: each command says so in Japanese.
cd "$work"
mkdir nofolder && cd nofolder
touch CARDATA
ln -s "$work/nowhere" dangling
for data in CARDATA "$work/nofolder/dangling"; do
  for command in "restore ../full.CSV" "backup b.csv" "check" "generate --records 10 --dir $data"; do
    rc=0
    CARDATA="$data" "$cli" $command >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" -ne 0 ] || fail "$command with CARDATA=$data: status 0"
    grep -q 'ません' "$work/err" || fail "$command with CARDATA=$data: $(cat "$work/err")"
    ! grep -qi 'filesystem\|error' "$work/err" || fail "$command with CARDATA=$data: $(cat "$work/err")"
  done
done
[ -f CARDATA ] && [ ! -s CARDATA ] && [ ! -e dangling ] || fail "a command changed what CARDATA named"
exit 0
