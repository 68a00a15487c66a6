#!/usr/bin/env bash
# A restore killed with SIGKILL at a random moment leaves the ledger as it was
# before or as the file says, never between, and the check finds it clean.
# Usage: restore_kill.sh CLI [RUNS [RECORDS]]   (20 runs on 20,000 records)
set -uo pipefail
cli="$1"
runs="${2:-20}"
records="${3:-20000}"
source "$(dirname "$0")/cli_lib.sh"

"$cli" generate --records "$records" --dir old/CARDATA >/dev/null || fail "generate failed"
"$cli" generate --records "$records" --seed 7 --per-month 900 --dir new/CARDATA >/dev/null || fail "generate failed"
(cd old && "$cli" backup ../before.csv >/dev/null) || fail "backup failed"
(cd new && "$cli" backup ../after.csv >/dev/null) || fail "backup failed"
cmp -s before.CSV after.CSV && fail "the two ledgers are the same"

mkdir shop
cd shop
"$cli" restore ../before.CSV >/dev/null || fail "the first restore failed"
# How long a whole restore takes here: the kills fall anywhere in it.
start=$(date +%s%N)
"$cli" restore ../after.CSV >/dev/null || fail "restore failed"
full_ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
"$cli" restore ../before.CSV >/dev/null || fail "restore failed"

before=0 after=0
for ((run = 1; run <= runs; run++)); do
  "$cli" restore ../after.CSV >/dev/null 2>&1 &
  pid=$!
  delay_ms=$(( RANDOM % (full_ms + full_ms / 5 + 1) ))
  sleep "$(( delay_ms / 1000 )).$(printf '%03d' $(( delay_ms % 1000 )))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  "$cli" backup ../state.csv >/dev/null 2>../err || fail "run $run: the ledger cannot be read: $(cat ../err)"
  if cmp -s ../state.CSV ../before.CSV; then
    before=$((before + 1))
  elif cmp -s ../state.CSV ../after.CSV; then
    after=$((after + 1))
    "$cli" restore ../before.CSV >/dev/null || fail "run $run: restore failed"
  else
    fail "run $run (killed after ${delay_ms} ms): the ledger is neither as before nor as the file"
  fi
  "$cli" check >../check.out 2>&1 || fail "run $run: check found something: $(cat ../check.out)"
done
echo "restore killed ${runs} times (a whole restore ${full_ms} ms): ${before} as before, ${after} restored, 0 between"
