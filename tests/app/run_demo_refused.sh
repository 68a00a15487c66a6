#!/usr/bin/env bash
# run.sh --demo on a folder that holds a ledger refuses it, leaves it as it
# is, and names a command that opens that ledger when typed in that folder:
# run.sh called by a relative path, for a relative folder with a space in
# its name, with and without CARDATA set.
# Usage: run_demo_refused.sh RUN_SH
set -euo pipefail
run_sh="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

mkdir -p "$work/shops/my shop/CARDATA"
printf 'ledger' >"$work/shops/my shop/CARDATA/receive.DB"
cd "$work/shops"
relative_run_sh="$(realpath --relative-to=. "$run_sh")"

for with_cardata in no yes; do
  rc=0
  if [ "$with_cardata" = yes ]; then
    CARDATA="$work/elsewhere" QT_QPA_PLATFORM=offscreen "$relative_run_sh" --demo "my shop" \
      >"$work/out" 2>&1 || rc=$?
  else
    env -u CARDATA QT_QPA_PLATFORM=offscreen "$relative_run_sh" --demo "my shop" \
      >"$work/out" 2>&1 || rc=$?
  fi
  [ "$rc" -eq 1 ] || { cat "$work/out" >&2; fail "refused with status $rc ($with_cardata CARDATA)"; }
  [ "$(cat "my shop/CARDATA/receive.DB")" = ledger ] || fail "the ledger was changed"
  command="$(grep '&&' "$work/out" | sed 's/^ *//')"
  [ -n "$command" ] || { cat "$work/out" >&2; fail "no command given"; }
  # Typed in that folder: the cd lands in it and the script it names is run.sh.
  # It is run in the user's environment with run.sh stood in for by a script
  # that tells where it runs and which CARDATA it sees.
  cat >"$work/fake_run.sh" <<'EOS'
#!/usr/bin/env bash
echo "dir=$PWD cardata=${CARDATA-unset}"
EOS
  chmod +x "$work/fake_run.sh"
  fake_command="${command//"$(printf '%q' "$run_sh")"/"$work/fake_run.sh"}"
  [ "$fake_command" != "$command" ] || fail "the command does not name run.sh by its path: $command"
  if [ "$with_cardata" = yes ]; then
    result="$(cd "my shop" && CARDATA="$work/elsewhere" bash -c "$fake_command")"
  else
    result="$(cd "my shop" && env -u CARDATA bash -c "$fake_command")"
  fi
  # The demo's own ledger, whatever CARDATA the user's shell holds.
  expected="dir=$work/shops/my shop cardata=unset"
  [ "$result" = "$expected" ] || fail "the command ran as '$result', not '$expected': $command"
done
echo "refused, with a command that works"
