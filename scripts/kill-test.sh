#!/usr/bin/env bash
# The kill harness in its long form: builds the programs, then kills every
# bulk command (or the ones named) the given number of times (default 1000)
# at random moments on a generated ledger of 20,000 records, and checks
# after each kill that the ledger is as before the command or as after it,
# never between, and that `ravelto-cli check` finds nothing. Prints a table
# of kills and failures per command; a failure's folder is kept under the
# work folder (default: a new folder in $TMPDIR or /tmp) and named.
# Usage: scripts/kill-test.sh [kills-per-command] [command...]
#   commands: close0 close1 close2 import batch recalc cleanup restore postal
#             repair settle posts issue snapshot undo
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-1000}"
shift || true
case "$runs" in
  '' | *[!0-9]*) echo "使い方: scripts/kill-test.sh [1コマンドあたりの回数] [コマンド…]" >&2; exit 2 ;;
esac
"$root/scripts/build.sh" >/dev/null
exec "$root/build/tests/ravelto-killtest" --cli "$root/build/src/app/ravelto-cli" --runs "$runs" "$@"
