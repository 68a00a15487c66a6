#!/usr/bin/env bash
# Names typed through a real input method: under a private X server and D-Bus
# session, ibus with mozc converts romaji typed by xdotool into the 氏名 field
# of the program on a small ledger (yamada → 山田, sato → 佐藤), and the stored
# records must hold the readings in ふりがな (やまだ, さとう).
#
# mozc's server refuses to run as root: as root the whole stack runs as the
# user nobody, with a HOME of its own. Every step that does not come up fails
# the test with its name; nothing is skipped.
#
# Usage: ibus_furigana.sh PROGRAM CLI [SCREENSHOT-DIR]
#   SCREENSHOT-DIR: where furigana-composing.png is saved (a name being
#   composed in 氏名, the reading of the one before in ふりがな).
set -euo pipefail

if [ "${1:-}" = "--stack" ] || [ "${1:-}" = "--session" ]; then
  stage="$1"
  shift
else
  stage=outer
fi
bin="$1"
cli="$2"
shots="${3:-}"

fail() {
  echo "ibus_furigana: $*" >&2
  exit 1
}

# ---- Inside the private D-Bus session: ibus, mozc, the program, the keys. ----
if [ "$stage" = "--session" ]; then
  work="$RAVELTO_IBUS_WORK"
  ibus-daemon --xim --panel=disable --replace >"$work/ibus.log" 2>&1 &
  ibus_pid=$!
  ok=
  for _ in $(seq 50); do
    if ibus list-engine 2>/dev/null | grep -q 'mozc-jp'; then ok=1; break; fi
    kill -0 "$ibus_pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$ok" ] || fail "ibus-daemon did not come up with the engine mozc-jp (log: $(tail -5 "$work/ibus.log"))"
  ok=
  for _ in $(seq 25); do
    ibus engine mozc-jp >/dev/null 2>&1 || true
    if [ "$(ibus engine 2>/dev/null)" = "mozc-jp" ]; then ok=1; break; fi
    sleep 0.2
  done
  [ -n "$ok" ] || fail "ibus did not take the engine mozc-jp"

  export QT_IM_MODULE=ibus
  unset QT_QPA_PLATFORM
  cd "$work/start"

  # The first two records of the open month, as the window lists them
  # (売上日 newest first, ties in the order they were added).
  rows=()
  mapfile -t rows < <(sqlite3 "$CARDATA/receive.DB" \
    "select id from receive where 項番 / 100 = (select max(項番) / 100 from receive)
     order by 項番 desc, id limit 2")
  [ "${#rows[@]}" -eq 2 ] || fail "the ledger has no open month of two records"

  field() {  # field ROW-ID NAME: a stored text field, as UTF-8
    sqlite3 "$CARDATA/receive.DB" "select cast($2 as text) from receive where id = $1" |
      iconv -f CP932 -t UTF-8
  }
  # Both records empty and in 入力モード: a record quoted from the invoice
  # program (書込モード not 0) keeps its name read-only, and the generated
  # ledger quotes records at random.
  blank() {
    sqlite3 "$CARDATA/receive.DB" \
      "update receive set 氏名 = null, ふりがな = null, 書込モード = 0
       where id in (${rows[0]}, ${rows[1]})"
  }

  # The name field of a record panel: the panels stand 110 pixels apart.
  click_name() {
    xdotool mousemove --sync 80 $((162 + 110 * $1)) click 1
    sleep 0.3
  }
  # Romaji typed, converted with Space (again for the next candidate: さとう
  # gives 砂糖 first), the conversion committed with Enter.
  compose() {  # compose ROW ROMAJI SPACES [SHOT]
    click_name "$1"
    xdotool key ctrl+a
    xdotool type --delay 60 "$2"
    sleep 0.3
    for _ in $(seq "$3"); do
      xdotool key space
      sleep 0.4
    done
    if [ -n "${4:-}" ]; then import -window root -crop 672x493+0+0 "$4"; fi
    xdotool key Return
    sleep 0.3
  }

  attempt() {  # attempt SECONDS: one run of the program, given that long to
    # show its first view; true when both readings were stored
    blank
    "$bin" -geometry 672x493+0+0 >"$work/program.log" 2>&1 &
    prog=$!
    local win=
    for _ in $(seq 100); do
      win="$(xdotool search --onlyvisible --name 'ラヴェルト For Win32' 2>/dev/null | head -1 || true)"
      [ -n "$win" ] && break
      kill -0 "$prog" 2>/dev/null || break
      sleep 0.2
    done
    if [ -z "$win" ]; then
      kill "$prog" 2>/dev/null || true
      wait "$prog" 2>/dev/null || true
      echo "the program showed no window (log: $(tail -5 "$work/program.log"))" >&2
      return 1
    fi
    sleep "$1"  # the one-second start-up and the first month view
    compose 0 yamada 1
    compose 1 satou 2 "$work/composing.png"
    click_name 0  # moving on posts the record
    sleep 0.5
    kill "$prog" 2>/dev/null || true
    wait "$prog" 2>/dev/null || true
    local got
    got="$(field "${rows[0]}" 氏名)/$(field "${rows[0]}" ふりがな) $(field "${rows[1]}" 氏名)/$(field "${rows[1]}" ふりがな)"
    echo "$got" >"$work/result"
    [ "$got" = "山田/やまだ 佐藤/さとう" ]
  }

  # A slow machine (or a sanitizer build) gets longer for its first view.
  try=0
  for wait_s in 2.5 5 8; do
    try=$((try + 1))
    if attempt "$wait_s"; then exit 0; fi
    echo "attempt $try: stored $(cat "$work/result" 2>/dev/null || echo nothing)" >&2
  done
  fail "the readings did not reach ふりがな (wanted 山田/やまだ 佐藤/さとう, stored $(cat "$work/result" 2>/dev/null))"
fi

# ---- As the user that runs the stack: a private X server, then D-Bus. ----
if [ "$stage" = "--stack" ]; then
  work="$RAVELTO_IBUS_WORK"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.2
  done
  [ -s "$work/display" ] || fail "Xvfb did not start (log: $(tail -5 "$work/xvfb.log"))"
  export DISPLAY=":$(head -1 "$work/display")"
  dbus-run-session -- "$0" --session "$bin" "$cli" >"$work/session.log" 2>&1 && rc=0 || rc=$?
  grep '^ibus_furigana:\|^attempt' "$work/session.log" >&2 || true
  exit "$rc"
fi

# ---- Outside: the tools, a ledger, the user, and the checks. ----
for tool in Xvfb xdotool ibus-daemon ibus dbus-run-session setsid setpriv sqlite3 iconv import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup-debian.sh installs it)"
done
for f in /usr/lib/ibus-mozc/ibus-engine-mozc /usr/lib/mozc/mozc_server; do
  [ -x "$f" ] || fail "$f is missing (packages ibus-mozc, mozc-server)"
done
bin="$(realpath "$bin")"
cli="$(realpath "$cli")"
self="$(realpath "$0")"

work="$(mktemp -d)"
stack=
cleanup() {
  # The stack runs in a session of its own: everything it started ends with it.
  if [ -n "$stack" ]; then kill -- -"$stack" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
mkdir -p "$work/start" "$work/home/.config" "$work/runtime"
chmod 700 "$work/runtime"
export CARDATA="$work/start/CARDATA"
"$cli" generate --records 10 --per-month 5 --dir "$CARDATA" >/dev/null
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' >"$work/start/User.INI"

env_vars=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
  XDG_CACHE_HOME="$work/home/.cache" CARDATA="$CARDATA" RAVELTO_IBUS_WORK="$work" NO_AT_BRIDGE=1
  PATH="$PATH" LANG=C.UTF-8)
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!v:-}" ]; then env_vars+=("$v=${!v}"); fi
done
as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # The clone may lie in a folder nobody may enter (a home of mode 0700, a
  # mktemp -d folder): nobody runs copies of this script and of the program
  # from the work folder.
  mkdir -p "$work/bin"
  cp "$self" "$work/bin/ibus_furigana.sh"
  cp "$bin" "$work/bin/ravelto"
  self="$work/bin/ibus_furigana.sh"
  bin="$work/bin/ravelto"
  chown -R 65534:65534 "$work"
  "${as_user[@]}" test -x "$self" -a -x "$bin" || fail "the user nobody cannot run $work/bin"
fi

# mozc wants its configuration in HOME: start in hiragana input.
mkdir -p "$work/home/.config/mozc"
cat >"$work/home/.config/mozc/ibus_config.textproto" <<'EOF'
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
EOF
[ "$(id -u)" != 0 ] || chown -R 65534:65534 "$work/home"

setsid "${as_user[@]}" env -i "${env_vars[@]}" timeout 100 "$self" --stack "$bin" "$cli" &
stack=$!
rc=0
wait "$stack" || rc=$?
if [ -n "$shots" ] && [ -f "$work/composing.png" ]; then
  mkdir -p "$shots"
  cp "$work/composing.png" "$shots/furigana-composing.png"
  echo "$shots/furigana-composing.png"
fi
if [ "$rc" -ne 0 ]; then
  echo "ibus_furigana: failed (status $rc); the stack's log:" >&2
  tail -30 "$work/session.log" >&2 2>/dev/null || true
  exit 1
fi
echo "山田 and 佐藤 typed through ibus and mozc: ふりがな holds やまだ and さとう"
