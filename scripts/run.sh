#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the program and the command-line
# tool, and starts the program in the current directory (its start directory:
# settings files and CARDATA/ live there). Callable by its path from anywhere.
#
# Usage: scripts/run.sh [program options...]
#        scripts/run.sh --demo DIR [program options...]
#   --demo DIR  makes a demo ledger in DIR (created when missing; a folder that
#               already holds a ledger is refused) and starts the program there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# A window needs a display: say so before minutes of building.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "画面がありません（DISPLAY が設定されていません）。X のデスクトップの端末から起動してください。" >&2
  exit 1
fi

demo=
if [ "${1:-}" = "--demo" ]; then
  if [ $# -lt 2 ] || [ -z "$2" ]; then
    echo "使い方: $0 --demo フォルダ" >&2
    exit 2
  fi
  demo="$2"
  shift 2
  # The demo ledger lives in DIR/CARDATA: a CARDATA set in the environment
  # would point the program at another ledger.
  unset_cardata=
  [ -n "${CARDATA+set}" ] && unset_cardata="env -u CARDATA "
  unset CARDATA
  if [ -e "$demo/CARDATA/receive.DB" ] || [ -e "$demo/CARDATA/RcivTotal.db" ]; then
    # Absolute paths, quoted for the shell: the command works from that
    # folder or any other.
    demo_abs="$(cd "$demo" && pwd)"
    echo "「$demo」には既に台帳（CARDATA）があります。デモの台帳は作りません。" >&2
    echo "台帳のないフォルダを指定してください。その台帳を開くには:" >&2
    printf '  cd %q && %s%q\n' "$demo_abs" "$unset_cardata" "$root/scripts/run.sh" >&2
    exit 1
  fi
fi

"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" --target ravelto ravelto-cli

if [ -n "$demo" ]; then
  mkdir -p "$demo"
  # Four months of a small shop up to today with carried balances, repeat
  # customers (for the personal view and batch payments), total-invoice name
  # groups, the invoicing program beside it with this month's invoices to
  # import, the inspection program with the customers' vehicles (double-click
  # 氏名), and the company information, so the first start goes straight to
  # the ledger.
  "$root/build/src/app/ravelto-cli" generate --demo --dir "$demo/CARDATA"
  cd "$demo"
fi

exec "$root/build/src/app/ravelto" "$@"
