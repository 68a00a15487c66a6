#!/usr/bin/env bash
# Prints a list and a form through a real CUPS queue: starts a private cupsd
# (its own configuration, spool and logs in a temporary folder, listening on a
# socket that clients reach through CUPS_SERVER, as Qt does), adds a queue
# with the "Generic PDF Printer" driver of cups-filters writing to a file, and
# runs the print tests of the UI test program against it, as a user picking
# that printer in the print dialog. Checks the pages and text of the file and
# the queue's page log. Works as root (as CI runs) and as a normal user.
# Usage: cups_print.sh UI_TESTS
set -euo pipefail
# A command that ends the script says which line it was.
trap 'echo "cups_print: line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR
tests="$(realpath "$1")"

for tool in cupsd lpadmin lpstat cupsreject pdftotext pdfinfo; do
  if ! command -v "$tool" >/dev/null && [ ! -x "/usr/sbin/$tool" ]; then
    echo "cups_print: $tool is not installed (scripts/setup-debian.sh installs it)" >&2
    exit 1
  fi
done
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$ppd" ] || { echo "cups_print: $ppd missing (package cups-filters)" >&2; exit 1; }
export PATH="$PATH:/usr/sbin"

work="$(mktemp -d)"
pid=
stop() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap stop EXIT
# Run as root, cupsd runs the filters as the user lp: they must reach the
# folders they read and write.
chmod 755 "$work"
mkdir -p "$work/conf" "$work/spool" "$work/cache" "$work/state" "$work/log" "$work/run" \
  "$work/tmp" "$work/out"
chmod 1777 "$work/tmp" "$work/out"
group="$(id -gn)"

cat >"$work/conf/cupsd.conf" <<CONF
Listen $work/run/cups.sock
Printcap $work/run/printcap
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
cat >"$work/conf/cups-files.conf" <<CONF
ServerRoot $work/conf
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
TempDir $work/tmp
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
FileDevice Yes
SystemGroup $group
CONF

cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" &
pid=$!
export CUPS_SERVER="$work/run/cups.sock"
for _ in $(seq 50); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.2
done
if ! lpstat -r >/dev/null 2>&1; then
  echo "cups_print: cupsd did not start" >&2
  cat "$work/log/error_log" >&2 || true
  exit 1
fi

# A daemon that has just started may turn the first requests away while it
# settles: each set-up command is tried again for a few seconds, and a last
# failure is said.
admin() {  # admin COMMAND ARGS...
  for _ in $(seq 20); do
    "$@" >/dev/null 2>"$work/admin.err" && return 0
    sleep 0.25
  done
  echo "cups_print: $* failed:" >&2
  cat "$work/admin.err" >&2
  exit 1
}
out="$work/out/print.pdf"
admin lpadmin -p ravelto-pdf -E -v "file://$out" -P "$ppd"
# A queue that takes no jobs, and one whose jobs fail (its file cannot be
# written) and are aborted rather than stopping the queue.
admin lpadmin -p ravelto-refusing -E -v "file://$work/out/refused.pdf" -P "$ppd"
admin cupsreject ravelto-refusing
admin lpadmin -p ravelto-failing -E -v "file://$work/no-such-folder/failed.pdf" -P "$ppd" \
  -o printer-error-policy=abort-job

mkdir -p "$work/home"
export HOME="$work/home" QT_QPA_PLATFORM=offscreen
export RAVELTO_TEST_QUEUE=ravelto-pdf RAVELTO_TEST_REFUSING_QUEUE=ravelto-refusing \
  RAVELTO_TEST_FAILING_QUEUE=ravelto-failing

fail() {
  echo "cups_print: $*" >&2
  echo "--- page log" >&2; cat "$work/log/page_log" >&2 || true
  echo "--- error log (end)" >&2; grep -E '^[EW]' "$work/log/error_log" | tail -20 >&2 || true
  exit 1
}
run_test() {  # run_test NAME: one test of the UI program, which must pass
  "$tests" --gtest_filter="CupsQueueTest.$1" --gtest_brief=1 >"$work/test.out" 2>&1 ||
    { cat "$work/test.out" >&2; fail "CupsQueueTest.$1 failed"; }
  grep -q "1 test" "$work/test.out" || { cat "$work/test.out" >&2; fail "CupsQueueTest.$1 did not run"; }
  if grep -q SKIPPED "$work/test.out"; then cat "$work/test.out" >&2; fail "CupsQueueTest.$1 skipped"; fi
}
page_log_lines() { grep -c "^ravelto-pdf " "$work/log/page_log" 2>/dev/null || true; }

# The list: two pages, two jobs of one page each; the file holds the last.
run_test AListPrintsEachPageAsAJobOfItsOwn
[ "$(page_log_lines)" = 2 ] || fail "the list should be two jobs in the page log"
grep "^ravelto-pdf " "$work/log/page_log" | grep -q " total 1 " || fail "a job of the list is not one page"
[ "$(pdfinfo "$out" | awk '/^Pages:/ {print $2}')" = 1 ] || fail "the last job is not one page"
pdftotext -layout "$out" - | grep -q "一覧の２頁目" || fail "the last page of the list is not in the file"

# The form: one job of one page with its items.
run_test AFormPrintsOnItsPage
[ "$(page_log_lines)" = 3 ] || fail "the form should be one more job in the page log"
text="$(pdftotext -layout "$out" -)"
echo "$text" | grep -q "山田" || fail "the form's items are not in the file: $text"
echo "$text" | grep -q "12,000" || fail "the form's items are not in the file: $text"

# Refused and failed jobs are said; nothing more reaches the page log.
run_test AQueueThatRefusesOrFailsIsSaidAndNothingClaimsSuccess
[ "$(page_log_lines)" = 3 ] || fail "a refused or failed job printed"
echo "cups_print: ok"
