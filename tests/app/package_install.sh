#!/usr/bin/env bash
# The Debian package: builds it from a configured build directory, checks what
# it declares and holds, unpacks it into a throwaway root (nothing is
# installed on the machine), and starts the unpacked program the way the menu
# entry does, under a private X server with a fresh HOME.
# Usage: package_install.sh BUILD-DIR [SCREENSHOT-DIR]
set -euo pipefail
build="$(realpath "$1")"
shots="${2:-}"

fail() { echo "package_install: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup-debian.sh installs it)"
done

work="$(mktemp -d)"
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# ---- The package file ----
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/pkg/ravelto_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "no single ravelto_*.deb in $(ls "$work/pkg")"
fi
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ravelto ] || fail "package name: $(field Package)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Section)" ] || fail "no section"
depends="$(field Depends)"
# Found from the binaries, and named for what is loaded at run time.
for dep in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libcups2 \
  qt6-qpa-plugins qt6-translations-l10n fonts-ipafont-gothic fonts-ipafont-mincho; do
  grep -q "\b$dep\b" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
description="$(field Description)"
grep -q '売掛金台帳' <<<"$description" || fail "no Japanese description"
grep -q 'receivables ledger' <<<"$description" || fail "no English description"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/ravelto usr/bin/ravelto-cli usr/bin/ravelto-start; do
  [ -x "$root/$f" ] || fail "$f is missing or not executable"
done
desktop="$root/usr/share/applications/ravelto.desktop"
[ -f "$desktop" ] || fail "no menu entry"
for icon in scalable/apps/ravelto.svg 48x48/apps/ravelto.png 256x256/apps/ravelto.png; do
  [ -s "$root/usr/share/icons/hicolor/$icon" ] || fail "no icon $icon"
done
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = "ラヴェルト" ] || fail "menu entry name: $(entry Name)"
[ "$(entry Exec)" = "ravelto-start" ] || fail "menu entry runs $(entry Exec)"
[ "$(entry Icon)" = "ravelto" ] || fail "menu entry icon: $(entry Icon)"
[ "$(entry Categories)" = "Office;Finance;" ] || fail "categories: $(entry Categories)"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused the menu entry"
fi
# The unpacked tool runs by itself (its libraries are the system's).
"$root/usr/bin/ravelto-cli" check --help >/dev/null || fail "the unpacked ravelto-cli does not run"

# ---- Started as from the menu ----
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.2
done
[ -s "$work/display" ] || fail "Xvfb did not start (log: $(tail -5 "$work/xvfb.log"))"
export DISPLAY=":$(head -1 "$work/display")"
unset QT_QPA_PLATFORM CARDATA XDG_DATA_HOME XDG_CONFIG_HOME

fresh_home() {  # a new HOME with nothing in it, and its runtime folder
  rm -rf "${work:?}/home" "${work:?}/runtime"
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
}
company() {  # company DIR: the company information, so nothing is asked at start
  printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' >"$1/User.INI"
}
# The launcher runs from some other directory, which must stay untouched.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
start="$root/usr/bin/ravelto-start"

# A first start: the data folder is made, the program comes up on the screen
# (asking for the company information first).
fresh_home
data="$HOME/.local/share/ravelto"
"$start" >"$work/first.log" 2>&1 &
pid=$!
main="$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" --name 'ラヴェルト For Win32' 2>/dev/null | head -1 || true)"
if [ -z "$main" ]; then
  cat "$work/first.log" >&2
  kill "$pid" 2>/dev/null || true
  fail "no ledger window came up"
fi
[ -d "$data" ] || fail "the first start made no $data"
question=
for _ in $(seq 100); do
  question="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$main" | head -1 || true)"
  [ -n "$question" ] && break
  sleep 0.2
done
[ -n "$question" ] || { kill "$pid"; fail "the first start asked nothing"; }
if [ -n "$shots" ]; then
  sleep 1
  mkdir -p "$shots"
  import -window root "$shots/package-first-start.png"
fi
# Quit the ordinary way: ｷｬﾝｾﾙ on the question (asked again next time), then
# ﾌｧｲﾙ ▸ 終了 in the ledger window.
xdotool windowfocus --sync "$question" key Escape
for _ in $(seq 100); do
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$question" || break
  sleep 0.2
done
sleep 0.5
xdotool windowfocus --sync "$main" key --delay 200 alt+f x
rc=0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  [ -z "$shots" ] || import -window root "$shots/package-not-quit.png"
  kill "$pid"
  fail "ﾌｧｲﾙ ▸ 終了 did not end the program"
fi
wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || { cat "$work/first.log" >&2; fail "the first start ended with status $rc"; }

# A start with the company information there: the ledger lands in the data
# folder, and the program ends by itself once it has shown the first view.
company "$data"
timeout 60 "$start" --quit-after-first-view >"$work/second.log" 2>&1 ||
  { cat "$work/second.log" >&2; fail "the second start did not end cleanly"; }
[ -f "$data/CARDATA/receive.DB" ] || fail "no ledger in $data/CARDATA"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the launcher wrote into its own directory: $(ls -A)"

# CARDATA still names the database directory; XDG_DATA_HOME (absolute) moves
# the data folder.
fresh_home
export XDG_DATA_HOME="$work/xdg-data"
mkdir -p "$XDG_DATA_HOME/ravelto"
company "$XDG_DATA_HOME/ravelto"
CARDATA="$work/ledger" timeout 60 "$start" --quit-after-first-view >"$work/third.log" 2>&1 ||
  { cat "$work/third.log" >&2; fail "the start with CARDATA did not end cleanly"; }
[ -f "$work/ledger/receive.DB" ] || fail "CARDATA was not used as the database directory"
[ ! -e "$XDG_DATA_HOME/ravelto/CARDATA" ] || fail "a ledger was made beside CARDATA"
[ ! -e "$HOME/.local/share/ravelto" ] || fail "XDG_DATA_HOME was not used"
unset XDG_DATA_HOME

# A data folder that cannot be made (a file in its way), or no HOME to make it
# in: a message, and the program not started.
fresh_home
mkdir -p "$HOME/.local/share"
: >"$HOME/.local/share/ravelto"
refused() {  # refused LABEL WORD [env assignments...]: status 1 and a message naming WORD
  local label="$1" word="$2" rc=0
  shift 2
  env "$@" "$start" --quit-after-first-view >"$work/refused.log" 2>&1 || rc=$?
  [ "$rc" -eq 1 ] || fail "$label: ended with status $rc"
  grep -q "$word" "$work/refused.log" || fail "$label: no message: $(cat "$work/refused.log")"
}
refused "a file in the way" "作業フォルダ「$HOME/.local/share/ravelto」"
refused "no HOME" "HOME" HOME= XDG_DATA_HOME=
refused "no HOME, relative XDG_DATA_HOME" "HOME" HOME= XDG_DATA_HOME=share
[ -z "$(ls -A "$work/elsewhere")" ] || fail "a refused start wrote into its directory: $(ls -A)"

echo "package $(basename "$deb") built, unpacked and started"
