#!/usr/bin/env bash
# The machine failing under ravelto-cli, on a small disk of its own (a tmpfs):
# a restore and a backup onto a full disk, the database folder read-only, another program
# holding receive.DB, a table file cut short. Each must end with a Japanese
# message and a non-zero status, leave the ledger as it was (its backup
# compared before and after, the check clean) and work again once the fault
# is gone. Mounting needs root: elsewhere the script is skipped (status 77).
# Usage: machine_faults.sh CLI
set -uo pipefail
cli="$1"
source "$(dirname "$0")/cli_lib.sh"

disk="$work/disk"
mkdir "$disk"
if ! mount -t tmpfs -o size=32m tmpfs "$disk" 2>/dev/null; then
  echo "a tmpfs cannot be mounted here: skipped"
  exit 77
fi
holder=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  cd /
  umount "$disk" 2>/dev/null || umount -l "$disk"
  rm -rf "$work"
}
trap cleanup EXIT

# expect_said STATUS TEXT ARGS...: ravelto-cli ARGS ends with STATUS and says TEXT on standard error.
expect_said() {
  local text="$2"
  expect "$1" "${@:3}"
  grep -qF "$text" "$work/err" || { cat "$work/out" "$work/err" >&2; fail "${*:3}: not said: $text"; }
}
# The ledger as its backup writes it, the check clean.
expect_ledger() {  # expect_ledger BACKUP WHEN
  "$cli" backup "$work/now.csv" >/dev/null 2>"$work/err" || fail "$2: the ledger cannot be read: $(cat "$work/err")"
  cmp -s "$work/now.CSV" "$1" || fail "$2: the ledger is not as it was"
  expect 0 check
}

# A ledger on the small disk, and a larger one to restore over it.
"$cli" generate --records 1500 --dir "$disk/shop/CARDATA" >/dev/null || fail "generate failed"
"$cli" generate --records 6000 --seed 7 --dir "$work/big/CARDATA" >/dev/null || fail "generate failed"
(cd "$work/big" && "$cli" backup "$work/after.csv" >/dev/null) || fail "backup failed"
cd "$disk/shop" || fail "no ledger folder"
"$cli" backup "$work/before.csv" >/dev/null || fail "backup failed"
cmp -s "$work/before.CSV" "$work/after.CSV" && fail "the two ledgers are the same"

# ---- A full disk: nothing left, then a little more each time (the restore stops
# at a later step: the journal, the records, the commit).
for left_kb in 0 4 16 64 200 600 1500; do
  dd if=/dev/zero of="$disk/filler" bs=64k 2>/dev/null
  [ "$left_kb" -gt 0 ] && truncate -s "-${left_kb}K" "$disk/filler"
  expect_said 1 "ディスクに空きがないため" restore "$work/after.CSV"
  if [ "$left_kb" -eq 16 ]; then
    # A backup that does not fit is no backup: said, and no part of it left.
    expect_said 1 "に書き込めません" backup "$disk/copy.csv"
    [ -e "$disk/copy.CSV" ] && fail "a backup cut short was left on the full disk"
  fi
  rm -f "$disk/filler"
  expect_ledger "$work/before.CSV" "full disk, ${left_kb} KB left"
  compgen -G "CARDATA/*-journal" >/dev/null && fail "a journal was left behind"
done
# Room again: the same restore goes through.
expect 0 restore "$work/after.CSV"
expect_ledger "$work/after.CSV" "restore after the disk was emptied"
expect 0 restore "$work/before.CSV"

# ---- The database folder read-only (even root cannot write to a read-only mount).
mount -o remount,ro "$disk" || fail "the disk cannot be made read-only"
expect 0 check
grep -qF "問題は見つかりませんでした" "$work/out" || fail "check over a read-only folder: $(cat "$work/out")"
expect_said 1 "読み取り専用" restore "$work/after.CSV"
mount -o remount,rw "$disk" || fail "the disk cannot be made writable again"
expect_ledger "$work/before.CSV" "read-only folder"

# ---- Another program holding receive.DB: writing (RESERVED), then reading too (EXCLUSIVE).
mkfifo "$work/hold"
for lock in IMMEDIATE EXCLUSIVE; do
  sqlite3 CARDATA/receive.DB <"$work/hold" >"$work/held" 2>&1 &
  holder=$!
  exec 3>"$work/hold"
  echo "BEGIN $lock; SELECT 'held';" >&3
  for _ in $(seq 100); do grep -q held "$work/held" && break; sleep 0.05; done
  grep -q held "$work/held" || fail "the other program could not lock the ledger: $(cat "$work/held")"
  expect_said 1 "は他のプログラムが使用中です" restore "$work/after.CSV"
  if [ "$lock" = EXCLUSIVE ]; then
    expect_said 2 "は他のプログラムが使用中です" check
  else
    expect 0 check
  fi
  echo "ROLLBACK;" >&3
  exec 3>&-
  wait "$holder"
  holder=""
  expect_ledger "$work/before.CSV" "ledger held ($lock)"
done
expect 0 restore "$work/after.CSV"
expect_ledger "$work/after.CSV" "restore after the other program let go"
expect 0 restore "$work/before.CSV"

# ---- A table file cut short or overwritten: named, refused, left as it is.
for file in receive.DB RcivTotal.db; do
  cp "CARDATA/$file" "$work/good"
  size=$(stat -c %s "$work/good")
  for damage in half few garbage; do
    case "$damage" in
      half) head -c $((size / 2)) "$work/good" >"CARDATA/$file" ;;
      few) head -c 10 "$work/good" >"CARDATA/$file" ;;
      garbage) head -c "$size" /dev/urandom >"CARDATA/$file" ;;
    esac
    cp "CARDATA/$file" "$work/bad"
    expect_said 2 "「$file」は壊れているか、表のファイルではありません。" check
    expect_said 1 "「$file」は壊れているか、表のファイルではありません。" restore "$work/after.CSV"
    cmp -s "CARDATA/$file" "$work/bad" || fail "$file ($damage): the broken file was changed"
  done
  cp "$work/good" "CARDATA/$file"
  expect_ledger "$work/before.CSV" "$file put back"
done
echo "full disk, read-only folder, held ledger and broken table files: each said and nothing lost"
