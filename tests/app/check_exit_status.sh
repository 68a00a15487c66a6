#!/usr/bin/env bash
# The exit statuses of `ravelto-cli check` that scripts rely on, from the
# tool itself: 0 clean, 1 found, 2 unreadable or bad arguments, 4 --fix while
# the program holds the ledger.
# Usage: check_exit_status.sh CLI
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/start"
cd "$work/start"
export CARDATA="$work/start/CARDATA"

expect() {  # expect STATUS COMMAND...: runs the command, which must end with STATUS
  local want="$1" rc=0
  shift
  "$@" >"$work/out" 2>&1 || rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "$*: status $rc, expected $want" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

expect 0 "$cli" check --help
grep -q 'Usage: ravelto-cli check' "$work/out"
grep -q '使い方: ravelto-cli check' "$work/out"
expect 2 "$cli" check --no-such-option
expect 2 "$cli" check --all
expect 2 "$cli" check                       # no ledger yet
[ ! -e "$CARDATA/receive.DB" ]              # and none was made

"$cli" generate --records 200 --dir "$CARDATA" >/dev/null
expect 0 "$cli" check
expect 0 "$cli" check "$CARDATA"
expect 0 "$cli" check --fix --all

# While the program holds the ledger, --fix is refused and reading still works.
touch "$CARDATA/Ravelto.lock"
expect 4 flock "$CARDATA/Ravelto.lock" "$cli" check --fix
expect 0 flock "$CARDATA/Ravelto.lock" "$cli" check

# A drifted month, when the sqlite3 tool is at hand to make one.
if command -v sqlite3 >/dev/null; then
  sqlite3 "$CARDATA/RcivTotal.db" 'UPDATE RcivTotal SET "売上" = "売上" + 1 WHERE id = (SELECT max(id) FROM RcivTotal)'
  expect 1 "$cli" check
  grep -q '記録の合計と合わない月' "$work/out"
  expect 0 "$cli" check --fix
  expect 0 "$cli" check
fi
echo ok
