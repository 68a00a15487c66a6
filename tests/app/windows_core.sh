#!/usr/bin/env bash
# The core on Windows: builds it with MinGW-w64 (scripts/build-windows.sh,
# build-windows/ reused, ccache), runs its test executable under Wine in a
# Wine prefix of its own (a temporary HOME), then ravelto-cli.exe generate,
# backup, restore and check on a 10,000-record ledger, each backup equal byte
# for byte to the Linux tool's backup of the same ledger, and each ledger's
# table files read by the other system's tool.
# Usage: windows_core.sh SOURCE_DIR LINUX_CLI
set -uo pipefail
root="$1"
linux_cli="$2"
records="${RAVELTO_WINDOWS_RECORDS:-10000}"
fail() { echo "windows_core: $1" >&2; exit 1; }

wine=""
for w in wine64 wine /usr/lib/wine/wine64; do
  if command -v "$w" >/dev/null 2>&1; then wine="$(command -v "$w")"; break; fi
done
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  fail "MinGW-w64 is missing: install g++-mingw-w64-x86-64-posix (scripts/setup-debian.sh installs it)."
[ -n "$wine" ] || fail "Wine is missing: install wine64 and wine (scripts/setup-debian.sh installs them)."

work="$(mktemp -d)"
trap 'WINEPREFIX="$work/wine" wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
unset CARDATA DISPLAY WAYLAND_DISPLAY
export HOME="$work/home" WINEPREFIX="$work/wine" WINEDEBUG=-all
# No Mono, no Gecko: a console program needs neither, and asking for them
# would wait on a dialog.
export WINEDLLOVERRIDES="mscoree,mshtml="
# A Japanese Windows: Wine takes the ANSI code page (932) from the locale,
# and the Linux file names of what it writes (UTF-8) from its character set,
# so the locale must be there: made here, nothing is installed. The Linux
# tool runs in the C locale.
mkdir -p "$work/locale"
localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >"$work/localedef.log" 2>&1 ||
  { cat "$work/localedef.log" >&2; fail "localedef could not make ja_JP.UTF-8 (package locales, scripts/setup-debian.sh)."; }
wine_locale=(env LOCPATH="$work/locale" LC_ALL=ja_JP.UTF-8)
mkdir -p "$HOME"

started=$SECONDS
"$root/scripts/build-windows.sh" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; fail "scripts/build-windows.sh failed"; }
built=$SECONDS
bin="$root/build-windows"
tests_exe="$bin/tests/ravelto_core_tests.exe"
cli_exe="$bin/src/app/ravelto-cli.exe"
[ -f "$tests_exe" ] && [ -f "$cli_exe" ] || fail "the build left no $tests_exe or $cli_exe"

# Nothing beside the programs but the system's own DLLs.
if command -v x86_64-w64-mingw32-objdump >/dev/null; then
  for exe in "$tests_exe" "$cli_exe"; do
    x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
      grep -v -x -E 'kernel32\.dll|msvcrt\.dll|user32\.dll|shell32\.dll|advapi32\.dll|ws2_32\.dll|api-ms-win-.*\.dll' &&
      fail "$(basename "$exe") needs a DLL that Windows does not have (above)"
  done
fi

"${wine_locale[@]}" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot failed"; }
# One Wine server for every program below: a server of its own for each
# would start again each time.
wineserver -p
booted=$SECONDS

# The core's tests.
"${wine_locale[@]}" "$wine" "$tests_exe" --gtest_brief=1 >"$work/tests.log" 2>&1
rc=$?
# The summary, and each test skipped on Windows with its reason.
tr -d '\r' <"$work/tests.log" >"$work/tests.txt"
grep -a -E '^\[==========\]|^\[  (PASSED|SKIPPED|FAILED) *\] [0-9]+ test' "$work/tests.txt"
grep -a -A1 ': Skipped$' "$work/tests.txt" | grep -a -v '^--$' | paste - - | sed 's/^/  skipped on Windows: /'
if [ "$rc" -ne 0 ]; then
  grep -a -B30 '^\[  FAILED' "$work/tests.txt" | grep -a -v '^\[ \(RUN\|      OK\) ' | head -200 >&2
  fail "the core's tests failed under Wine (status $rc)"
fi
tested=$SECONDS

# The command-line tool: the same ledger on both systems, the same backup.
win() { (cd "$1" && shift && "${wine_locale[@]}" "$wine" "$cli_exe" "$@"); }
mkdir -p "$work/linux" "$work/windows" "$work/back"
month="$(date +%Y%m)"
gen=(generate --records "$records" --seed 7 --month "$month" --dir CARDATA)
(cd "$work/linux" && "$linux_cli" "${gen[@]}") >/dev/null || fail "Linux generate failed"
win "$work/windows" "${gen[@]}" >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "Windows generate failed"; }
(cd "$work/linux" && "$linux_cli" backup ledger.CSV) >/dev/null || fail "Linux backup failed"
win "$work/windows" backup ledger.CSV >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "Windows backup failed"; }
cmp "$work/linux/ledger.CSV" "$work/windows/ledger.CSV" ||
  fail "the Windows backup of the ledger differs from the Linux one"
lines="$(wc -l <"$work/windows/ledger.CSV")"
[ "$lines" -gt "$records" ] || fail "the backup holds $lines lines for $records records"

# Restored on Windows into an empty folder, the ledger gives the same backup again.
cp "$work/linux/ledger.CSV" "$work/back/from-linux.CSV"
win "$work/back" restore from-linux.CSV >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "Windows restore failed"; }
win "$work/back" check >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "Windows check of the restored ledger failed"; }
win "$work/back" backup again.CSV >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "Windows backup of the restored ledger failed"; }
cmp "$work/linux/ledger.CSV" "$work/back/again.CSV" || fail "the restored ledger's backup differs"

# Each system's table files, read by the other's tool.
win "$work/linux" check >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "Windows check of the Linux ledger failed"; }
(cd "$work/windows" && "$linux_cli" check) >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "Linux check of the Windows ledger failed"; }
(cd "$work/back" && "$linux_cli" backup linux-again.CSV) >/dev/null || fail "Linux backup of the Windows restore failed"
cmp "$work/linux/ledger.CSV" "$work/back/linux-again.CSV" || fail "the Linux backup of the Windows restore differs"

cli_done=$SECONDS
echo "build $((built - started)) s, Wine prefix $((booted - built)) s, core tests $((tested - booted)) s, ravelto-cli.exe $((cli_done - tested)) s"
exit 0
