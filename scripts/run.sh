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
  unset CARDATA
  if [ -e "$demo/CARDATA/receive.DB" ] || [ -e "$demo/CARDATA/RcivTotal.db" ]; then
    echo "「$demo」には既に台帳（CARDATA）があります。デモの台帳は作りません。" >&2
    echo "台帳のないフォルダを指定するか、そのまま開くには「cd $demo && $0」としてください。" >&2
    exit 1
  fi
fi

"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" --target ravelto ravelto-cli

if [ -n "$demo" ]; then
  mkdir -p "$demo"
  # Four months of a small shop with carried balances, repeat customers (for
  # the personal view and batch payments), total-invoice name groups, and the
  # invoicing program beside it with this month's invoices to import, and the
  # inspection program with the customers' vehicles (double-click 氏名).
  "$root/build/src/app/ravelto-cli" generate --records 160 --per-month 40 --name-groups 3 \
    --invoices 12 --inspection 40 --dir "$demo/CARDATA"
  # Company information, so the first start goes straight to the ledger and
  # invoices print a sender. Shift-JIS with CR LF, as the program keeps it.
  if [ ! -e "$demo/User.INI" ]; then
    printf '%s\r\n' "東京都品川区南大井６－１－１" "デモ自動車整備株式会社" \
      "デモ自動車整備株式会社　御中" "03-3761-0000" "" "" "" |
      iconv -f UTF-8 -t CP932 >"$demo/User.INI"
  fi
  cd "$demo"
fi

exec "$root/build/src/app/ravelto" "$@"
