#!/usr/bin/env bash
# The program started over a broken table file, under a private X server: it
# shows its message box, ends with status 1 once the box is closed, never
# crashes, and leaves the broken file byte for byte as it was. Moving the file
# away and restoring the backup brings the ledger back, as the box says.
# Skipped (status 77) without xvfb-run and xdotool.
# Usage: broken_table_start.sh PROGRAM CLI
set -uo pipefail
bin="$1"
cli="$2"
if [ -z "${RAVELTO_BROKEN_START_INNER:-}" ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
  done
  export RAVELTO_BROKEN_START_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
source "$(dirname "$0")/cli_lib.sh"
mkdir -p start home config runtime
chmod 700 runtime
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM
cd start || fail "no start folder"
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' >User.INI
"$cli" generate --records 200 --per-month 50 --dir CARDATA >/dev/null || fail "generate failed"
"$cli" backup "$work/before.csv" >/dev/null || fail "backup failed"

# start_refused: the program shows a window (its message box), Return closes
# it, and the program ends with status 1.
start_refused() {
  "$bin" >"$work/out" 2>&1 &
  local pid=$! id rc=0
  id="$(timeout 20 xdotool search --sync --onlyvisible --name 'ラヴェルト' | head -1)"
  if [ -z "$id" ]; then
    wait "$pid" || rc=$?
    fail "$1: no message box (status $rc): $(cat "$work/out")"
  fi
  sleep 0.5
  xdotool windowfocus --sync "$id" key Return
  timeout 20 tail --pid="$pid" -f /dev/null || { kill "$pid"; fail "$1: still running after the box"; }
  wait "$pid" || rc=$?
  [ "$rc" -eq 1 ] || fail "$1: status $rc, not 1: $(cat "$work/out")"
}

for file in receive.DB RcivTotal.db; do
  cp "CARDATA/$file" "$work/good"
  head -c $(($(stat -c %s "$work/good") / 2)) "$work/good" >"CARDATA/$file"
  cp "CARDATA/$file" "$work/bad"
  start_refused "$file cut at half"
  cmp -s "CARDATA/$file" "$work/bad" || fail "$file: the broken file was changed"
  compgen -G "CARDATA/*-journal" >/dev/null && fail "$file: a journal was left behind"

  # The way back: the broken file moved away, the backup restored.
  mv "CARDATA/$file" "$work/moved"
  expect 0 restore "$work/before.CSV"
  "$cli" backup "$work/now.csv" >/dev/null || fail "$file: backup failed"
  cmp -s "$work/now.CSV" "$work/before.CSV" || fail "$file: the restored ledger differs"
  expect 0 check
  rc=0
  QT_QPA_PLATFORM=offscreen timeout 60 "$bin" --quit-after-first-view >"$work/out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "$file: the program did not start after the restore (status $rc): $(cat "$work/out")"
done
echo "a broken table file: said at start, left as it was, and the ledger restored"
