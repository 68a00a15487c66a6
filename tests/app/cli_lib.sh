# Shared by the scripts that run ravelto-cli as a scheduled job would: a
# temporary folder to work in (removed at the end), fail, and expect.
# Source it after setting cli=…; it leaves the shell in "$work".
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
unset CARDATA
fail() { echo "$1" >&2; exit 1; }
expect() {  # expect STATUS ARGS...: ravelto-cli ARGS ends with STATUS; its output in $work/out, err
  local want="$1" rc=0
  shift
  "$cli" "$@" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq "$want" ] || { cat "$work/out" "$work/err" >&2; fail "$*: status $rc, not $want"; }
}
