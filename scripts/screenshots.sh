#!/usr/bin/env bash
# Screenshots of the ledger window and its dialogs under Xvfb, on a small demo
# ledger in a temporary start directory.
# Usage: scripts/screenshots.sh [output directory]   (default: build/screenshots)
# RAVELTO_BIN names the program (default: build/src/app/ravelto).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${RAVELTO_BIN:-$root/build/src/app/ravelto}"
cli="${RAVELTO_CLI:-$(dirname "$bin")/ravelto-cli}"
out="$(mkdir -p "${1:-$root/build/screenshots}" && cd "${1:-$root/build/screenshots}" && pwd)"

if [ -z "${RAVELTO_SCREENSHOT_INNER:-}" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/start" "$work/home" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
  export CARDATA="$work/start/CARDATA"
  export RAVELTO_SCREENSHOT_INNER=1 RAVELTO_BIN="$bin" RAVELTO_WORK="$work"
  # A demo ledger of a few months with a few records each.
  "$cli" generate --records 20 --per-month 5 --name-groups 2 --dir "$CARDATA" >/dev/null
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$out"
fi

work="$RAVELTO_WORK"
cd "$work/start"
unset QT_QPA_PLATFORM

# The view row (0-based, order 売上日 newest first) of the first record of the
# open month with 書込モード 1 in the demo ledger.
quoted_row() {
  sqlite3 "$CARDATA/receive.DB" \
    "with month as (select id, 項番 k, 書込モード m from receive
                    where 項番 / 100 = (select max(項番) / 100 from receive)),
          ranked as (select m, row_number() over (order by k desc, id) - 1 r from month)
     select min(r) from ranked where m = 1"
}

window_id() { xdotool search --sync --onlyvisible --name "$1" | head -1; }

shot() {  # shot NAME WINDOW-ID: the window's area of the screen
  local geo x y w h
  eval "$(xdotool getwindowgeometry --shell "$2")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
  echo "$out/$1.png"
}

await() {  # await TITLE-PATTERN WHAT: the id of the window that shows up, or a failure naming WHAT
  local id
  id="$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1 || true)"
  [ -n "$id" ] || { echo "$2" >&2; exit 1; }
  echo "$id"
}

pdf_page1() {  # pdf_page1 NAME PDF WHAT: waits for the program's PDF, renders its first page
  for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$2" ] && break; sleep 0.5; done
  [ -s "$2" ] || { echo "$3 wrote no PDF" >&2; exit 1; }
  sleep 1
  pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$2" "$out/$1"
  echo "$out/$1.png"
}

start() {  # start [program options]: runs the program, waits for its window
  "$bin" "$@" &
  pid=$!
  main="$(window_id 'ラヴェルト For Win32')"
  sleep 2.5  # the one-second start-up and the first view
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

dialog() {  # dialog NAME CAPTION KEYS...: opens a dialog by keys, shoots it, closes it
  local name="$1" caption="$2"; shift 2
  xdotool windowfocus --sync "$main"
  xdotool key --delay 200 "$@"
  local id
  id="$(xdotool search --sync --onlyvisible --name "$caption" | head -1)"
  sleep 0.5
  shot "$name" "$id"
  xdotool windowfocus --sync "$id"
  xdotool key Escape
  sleep 0.5
}

# The main window as designed, then widened.
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' > User.INI
start -geometry 672x493+0+0
shot main-672 "$main"
xdotool windowsize --sync "$main" 1000 600
sleep 1
shot main-1000 "$main"
# A record being edited: an amount typed into 入金額1 of the first record and
# the field left; the record's balances and the month totals follow. Escape
# then drops the change again.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + 615)) $((Y + 217)) click 1
xdotool type --delay 80 5000
xdotool key Tab
sleep 0.8
shot editing "$main"
xdotool key Escape
sleep 0.5
# An imported-looking record (書込モード 1) of the open month made current by a
# click into its panel, as for the editing shot: 引用モード, the customer and job
# fields read-only, the payments open. The panels stand 110 pixels apart.
row="$(quoted_row)"
if [ -z "$row" ] || [ "$row" -gt 2 ]; then
  echo "no imported record among the first three of the open month" >&2
  exit 1
fi
xdotool mousemove --sync $((X + 615)) $((Y + 217 + 110 * row)) click 1
sleep 0.8
shot quoted-mode "$main"
# The tabs stand at the bottom: the personal view of the current customer with
# its totals line, then a closed month in 閲覧モード.
tab() {  # tab X: clicks the tab strip X pixels from the window's left edge
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --sync $((X + $1)) $((Y + HEIGHT - 35)) click 1
  sleep 1
}
tab 30
shot personal-mode "$main"
tab 230
shot closed-month "$main"
tab 130
xdotool windowsize --sync "$main" 672 493
sleep 1

# The dialogs of the menus.
dialog version 'ﾊﾞｰｼﾞｮﾝ情報' alt+h a
dialog company-info '自社情報' alt+e j
dialog title-colors 'ﾀｲﾄﾙ色変更' alt+e t
dialog payment-kinds 'ﾘｽﾄ修正' alt+e Down Down Down Down Right Return
dialog password-setting 'パスワードの設定' alt+e Up Up Up Up Up Up Return
dialog name-groups '合計請求書の氏名の設定' alt+e Up Up Up Up Up Up Up Return
dialog help 'ヘルプ' alt+h c

# The list print's settings (編集 ▸ 一覧印刷設定, third from the bottom), read
# from RcPrint.INI each time it opens: here a few items printed, framed on
# every line, with the print date. Then the print widths of RcivLen.db
# (印刷等桁数設定(&S)).
{
  printf '128\r\n-16777208\r\n0\r\n-12\r\nＭＳ ゴシック\r\n9\r\n2\r\n6\r\n3\r\n1\r\n\r\n'
  printf '%s\r\n' 売上日 氏名 登録番号 余白1 売上 入金額1 残金合計
  printf '\r\n1\r\n'
} | iconv -f UTF-8 -t CP932 > RcPrint.INI
printf '60\r\n9\r\nTrue\r\n' > RcPrintPat.INI
dialog list-print-settings '^印刷設定$' alt+e Up Up Up Return
# A count per page too large: OK names the box, and the dialog comes back
# with what was typed.
xdotool windowfocus --sync "$main"
xdotool key --delay 200 alt+e Up Up Up Return
pat="$(timeout 10 xdotool search --sync --onlyvisible --name '^印刷設定$' | head -1 || true)"
[ -n "$pat" ] || { echo "一覧印刷設定 showed no dialog" >&2; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$pat")"
xdotool mousemove --sync $((X + 787)) $((Y + 163)) click 1  # １頁に印刷する件数
xdotool key ctrl+a
xdotool type --delay 50 60000
xdotool key Return
refused="$(timeout 10 xdotool search --sync --onlyvisible --name '^エラー$' | head -1 || true)"
[ -n "$refused" ] || { echo "a count of 60000 was not refused" >&2; exit 1; }
sleep 0.5
shot list-print-settings-refused "$refused"
xdotool windowfocus --sync "$refused"
xdotool key Return
sleep 0.8
pat="$(xdotool search --sync --onlyvisible --name '^印刷設定$' | head -1)"
shot list-print-settings-again "$pat"
# 印刷文字サイズ変更: the font dialog on the list font.
eval "$(xdotool getwindowgeometry --shell "$pat")"
xdotool mousemove --sync $((X + 756)) $((Y + 433)) click 1
fonts="$(timeout 10 xdotool search --sync --onlyvisible --name '印刷文字の指定' | head -1 || true)"
[ -n "$fonts" ] || { echo "印刷文字サイズ変更 showed no font dialog" >&2; exit 1; }
sleep 0.5
shot list-print-font "$fonts"
xdotool windowfocus --sync "$fonts"
xdotool key Escape
sleep 0.5
xdotool windowfocus --sync "$pat"
xdotool key Escape
sleep 0.5
dialog print-widths '印刷桁数設定' alt+e s

# The search: the dialog with the oldest month's label typed as the text (the
# field 売上日, method 全件), then the window after OK: the oldest month's tab
# selected, set up as a tab change sets it up, with the record found current.
oldest="$(sqlite3 "$CARDATA/receive.DB" \
  "select substr(売上日, 1, 16) from receive order by 項番 limit 1" | iconv -f CP932 -t UTF-8)"
xdotool windowfocus --sync "$main"
xdotool key ctrl+f
find_dlg="$(xdotool search --sync --onlyvisible --name '^検索$' | head -1)"
sleep 0.5
xdotool type --delay 80 "$oldest"
sleep 0.5
shot search-dialog "$find_dlg"
xdotool key Return
sleep 1
shot search-found-in-older-month "$main"
stop

# Start-up with a password: the prompt comes before anything of the ledger.
printf '1234\r\n' > RcPass.INI
start -geometry 672x493+0+0
prompt="$(xdotool search --sync --onlyvisible --name 'パスワード' | head -1)"
shot startup-password-behind "$main"
shot startup-password "$prompt"
eval "$(xdotool getwindowgeometry --shell "$prompt")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 45)) click 1  # into the password field
xdotool type --delay 50 1234  # digits: Caps Lock is on
xdotool key Return
sleep 1.5
shot startup-after-password "$main"
stop
rm -f RcPass.INI

# Start-up without User.INI: the company information is asked for.
rm -f User.INI
start -geometry 672x493+0+0
shot startup-company-info "$(xdotool search --sync --onlyvisible --name '自社情報' | head -1)"
stop

# A database folder that cannot be created: a message, and the program ends.
touch not-a-folder
CARDATA="$PWD/not-a-folder/CARDATA" "$bin" &
pid=$!
shot database-error "$(xdotool search --sync --onlyvisible --name 'ラヴェルト For Win32' | head -1)"
stop

# The personal view's commands on the top bar: the batch payment dialog
# (一括入金) filled in and the view after it; the period dialog (期間限定),
# a month where the customer has nothing (an empty view), then every month
# again, which brings the customer's records back.
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' > User.INI
start -geometry 1000x600+0+0
tab 30
top_button() {  # top_button X: clicks the top bar X pixels from the window's left edge
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --sync $((X + $1)) $((Y + 40)) click 1
}
top_button 295
batch="$(xdotool search --sync --onlyvisible --name '^一括入金$' | head -1)"
xdotool windowfocus --sync "$batch"
xdotool key Tab ctrl+a
xdotool type --delay 80 12000
sleep 0.5
shot batch-payment "$batch"
xdotool key Return
sleep 1
shot batch-payment-done "$main"
top_button 359
period="$(xdotool search --sync --onlyvisible --name '^期間設定$' | head -1)"
xdotool windowfocus --sync "$period"
sleep 0.5
shot period "$period"
xdotool key Up Up Tab Down  # from 平成14年11月 to 平成14年11月
sleep 0.3
shot period-chosen "$period"
xdotool key Tab space
sleep 1
shot period-limited "$main"
top_button 359
period="$(xdotool search --sync --onlyvisible --name '^期間設定$' | head -1)"
xdotool windowfocus --sync "$period"
xdotool key Tab Tab space  # the oldest to the newest month, as offered
sleep 1
shot period-every-month "$main"
stop

# The invoicing program installed beside the program (Pellwin.exe), in a demo
# shop of its own: the first view of the open month imports the month's
# invoices (引用モード records, estimates left out); then 編集 ▸ 決済日 ▸ ２０日
# ends the periods on the 20th and imports the month's invoices again.
inv_start="$work/invoicing"
mkdir -p "$inv_start"
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' > "$inv_start/User.INI"
"$cli" generate --records 20 --per-month 5 --invoices 8 --dir "$inv_start/CARDATA" >/dev/null
(
  export CARDATA="$inv_start/CARDATA"
  cd "$inv_start"
  start
  shot invoices-imported "$main"
  xdotool windowfocus --sync "$main"
  # 編集 opens on its first entry; 決済日 is the twelfth, ２０日 its fifth.
  xdotool key --delay 150 alt+e Down Down Down Down Down Down Down Down Down Down Down Right \
    Down Down Down Down Return
  sleep 1.5
  shot invoices-settlement-day-20 "$main"
  stop
)

# 確定 of the open month: the carry-over dialog (確定設定, Ctrl+S), the
# month before, the question, and the window after the closing: the next
# month selected, its carry-over records in 引用モード with the balances
# brought forward, the closed month's tab beside it.
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' > User.INI
start -geometry 1000x600+0+0
dialog carry-over-method '確定時の設定' ctrl+s
shot closing-before "$main"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + 295)) $((Y + 40)) click 1
question="$(timeout 10 xdotool search --sync --onlyvisible --name '警告' | head -1 || true)"
[ -n "$question" ] || { echo "確定 asked no question" >&2; exit 1; }
sleep 0.5
shot closing-question "$question"
xdotool windowfocus --sync "$question"
xdotool key Return
sleep 1.5
shot closing-done "$main"
stop

# ﾘｽﾄｱ (Ctrl+R): a file without a header line opens the column-assignment
# dialog (left as it is with ｷｬﾝｾﾙ: nothing changes); a backup written by
# ravelto-cli is read back and the window says what it stored. The window
# turns Caps Lock on, so the names typed are digits: choosing "12" reads
# 12.CSV.
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' > User.INI
"$cli" backup 34.csv >/dev/null
printf '山田,平成１４年１２月０５日\r\n' | iconv -f UTF-8 -t CP932 > 12.CSV
touch 12 34
start -geometry 672x493+0+0
restore_file() {  # restore_file NAME: Ctrl+R, the name typed into the open dialog
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+r
  local open
  open="$(timeout 10 xdotool search --sync --onlyvisible --name 'ﾘｽﾄｱﾌｧｲﾙの指定' | head -1 || true)"
  [ -n "$open" ] || { echo "ﾘｽﾄｱ showed no file dialog" >&2; exit 1; }
  sleep 0.5
  xdotool windowfocus --sync "$open"
  xdotool type --delay 50 "$1"
  xdotool key Return
}
restore_file 12
columns="$(timeout 10 xdotool search --sync --onlyvisible --name 'リストア選択' | head -1 || true)"
[ -n "$columns" ] || { echo "ﾘｽﾄｱ showed no column dialog" >&2; exit 1; }
sleep 0.5
shot restore-columns "$columns"
eval "$(xdotool getwindowgeometry --shell "$columns")"
xdotool mousemove --sync $((X + $WIDTH - 50)) $((Y + $HEIGHT - 20)) click 1  # ｷｬﾝｾﾙ
sleep 0.5
restore_file 34
done_box="$(timeout 10 xdotool search --sync --onlyvisible --name '情報' | head -1 || true)"
[ -n "$done_box" ] || { echo "ﾘｽﾄｱ said nothing" >&2; exit 1; }
sleep 0.5
shot restore-done "$done_box"
xdotool windowfocus --sync "$done_box"
xdotool key Return
sleep 0.5
stop

# 一覧印刷 (Ctrl+P): the print dialog, with "PDFに保存" beside the printers and
# the file of the last print offered, then its プレビュー (Alt+V): a framed
# list of two printed lines a record, ten records a page.
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' > User.INI
{
  printf '%s\r\n' 128 -16777208 0 -12 'ＭＳ ゴシック' 9 2 10 1 0 ''
  for item in 余白1 売上日 氏名 登録番号 車名 売上 合計入金額 残金合計 改行 余白2 住所 電話番号; do
    printf '%s\r\n' "$item"
  done
  printf '\r\n0\r\n'
} | iconv -f UTF-8 -t CP932 > RcPrint.INI
printf 'PDF\r\n\r\n%s\r\nA4\r\nTrue\r\n' "$work/list.pdf" > RcPrinter.INI
start -geometry 672x493+0+0
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
print_dlg="$(timeout 10 xdotool search --sync --onlyvisible --name '^印刷$' | head -1 || true)"
[ -n "$print_dlg" ] || { echo "一覧印刷 showed no print dialog" >&2; exit 1; }
sleep 1
shot print-dialog "$print_dlg"
xdotool windowfocus --sync "$print_dlg"
xdotool key alt+v
preview="$(timeout 10 xdotool search --sync --onlyvisible --name '印刷プレビュー' | head -1 || true)"
[ -n "$preview" ] || { echo "プレビュー showed no preview" >&2; exit 1; }
xdotool windowsize --sync "$preview" 1000 850
sleep 1.5
shot print-preview-list "$preview"
xdotool windowfocus --sync "$preview"
xdotool key Escape
sleep 0.5
# The same list printed to the PDF file the dialog offers, its first page
# rendered as the paper gets it.
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
print_dlg="$(await '^印刷$' '一覧印刷 showed no print dialog')"
sleep 1
xdotool windowfocus --sync "$print_dlg"
xdotool key Return
pdf_page1 list-print-pdf-page1 "$work/list.pdf" 一覧印刷
stop
rm -f RcPrint.INI RcPrinter.INI

# 合計請求書印刷, the demo's continuous total invoice (ﾌｧｲﾙ, fifth entry), to
# a PDF file: the print dialog, the question whether each customer gets a
# file of their own (いいえ: one file), and the first page as printed.
printf '%s\r\n' "東京都品川区南大井６－１－１" "デモ自動車整備株式会社" \
  "デモ自動車整備株式会社　御中" "03-3761-0000" "" "" "" | iconv -f UTF-8 -t CP932 >User.INI
printf 'T7000012050002\r\n' > RcRegNumber.INI
printf 'PDF\r\n\r\n%s\r\nA4\r\nFalse\r\n' "$work/invoice.pdf" > RcPrinter.INI
start -geometry 672x493+0+0
xdotool windowfocus --sync "$main"
xdotool key --delay 200 alt+f Down Down Down Down Return
print_dlg="$(await '^印刷$' '合計請求書印刷 showed no print dialog')"
sleep 1
xdotool windowfocus --sync "$print_dlg"
xdotool key Return
ask="$(await '確認' '合計請求書印刷 asked nothing about the files')"
sleep 0.5
shot invoice-files-question "$ask"
xdotool windowfocus --sync "$ask"
xdotool key n
pdf_page1 invoice-pdf-page1 "$work/invoice.pdf" 合計請求書印刷
stop
rm -f RcPrinter.INI RcRegNumber.INI

# 印刷設定: the form chooser, then the layout designer over the demo's total
# invoice (its second entry), the current record's customer in the preview.
start -geometry 672x493+0+0
xdotool windowfocus --sync "$main"
xdotool key --delay 200 alt+e Up Up Return
chooser="$(timeout 10 xdotool search --sync --onlyvisible --name '^印刷名$' | head -1 || true)"
[ -n "$chooser" ] || { echo "印刷設定 showed no form chooser" >&2; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$chooser"
xdotool key --delay 200 Down Down Return
designer="$(timeout 10 xdotool search --sync --onlyvisible --name '^印刷設定$' | head -1 || true)"
[ -n "$designer" ] || { echo "印刷設定 showed no designer" >&2; exit 1; }
sleep 1.5
shot designer "$designer"
xdotool windowfocus --sync "$designer"
xdotool key Escape
sleep 0.5
stop

# The preview of a print form over its background image (an invoice of
# A5 landscape): forms are printed through the test program in this version.
ui_tests="${RAVELTO_UI_TESTS:-$root/build/tests/ravelto_ui_tests}"
QT_QPA_PLATFORM=xcb RAVELTO_SHOW_FORM_PREVIEW=1 "$ui_tests" --gtest_filter='FormPreviewShownTest.*' >"$work/preview.out" 2>&1 &
pid=$!
form_preview="$(timeout 20 xdotool search --sync --onlyvisible --name '印刷プレビュー' | head -1 || true)"
[ -n "$form_preview" ] || { echo "the form showed no preview" >&2; cat "$work/preview.out" >&2; exit 1; }
xdotool windowsize --sync "$form_preview" 1000 760
sleep 1.5
shot print-preview-form "$form_preview"
xdotool windowfocus --sync "$form_preview"
xdotool key Escape
wait "$pid" || { cat "$work/preview.out" >&2; exit 1; }
pid=

# The form chooser of 印刷設定 with names of its own, and
# the postal code window after データ読込 of the Tokyo file with its search
# panel, both shown by the test program.
shown() {  # shown NAME CAPTION FILTER VARIABLE: a window the test program shows, shot, closed
  QT_QPA_PLATFORM=xcb env "$4=1" "$ui_tests" --gtest_filter="$3" >"$work/shown.out" 2>&1 &
  pid=$!
  local id
  id="$(timeout 20 xdotool search --sync --onlyvisible --name "$2" | head -1 || true)"
  [ -n "$id" ] || { echo "no window $2" >&2; cat "$work/shown.out" >&2; exit 1; }
  sleep 1
  shot "$1" "$id"
  xdotool windowfocus --sync "$id"
  xdotool key Escape
  wait "$pid" || { cat "$work/shown.out" >&2; exit 1; }
  pid=
}
shown form-chooser '^印刷名$' 'FormChooserShownTest.*' RAVELTO_SHOW_FORM_CHOOSER
shown postal-window '郵便番号変換' 'PostFormTest.ShownForTheScreenshots' RAVELTO_SHOW_POST_FORM
# The inspection lookup with a customer's second vehicle chosen.
shown inspection-lookup '車検管理表からの呼び出し' 'CFormDlgTest.ShownForTheScreenshots' RAVELTO_SHOW_CAR_FORM
# The dialogs of fixed-form printing: the date word asked before a page, the
# order of the forms in the menu, and the printers' calibration (two printers
# installed, so all three panels show).
shown date-select '^日付選択$' 'FixedFormDialogsShownTest.*' RAVELTO_SHOW_DATE_SELECT
shown print-order '^印刷順序変更$' 'PrintSlctDlgUi.ShownOnTheScreen' RAVELTO_SHOW_PRINT_ORDER
shown print-functions '^印刷機能修正$' 'ToolEditFormShownTest.*' RAVELTO_SHOW_TOOL_EDIT

# 再計算 and データ整理, the first two entries of 編集: the open month's totals
# made to drift, then rebuilt from its records; the cleanup's period dialog,
# its confirmation naming the range, and the window once every month is gone
# (today's month, empty).
printf 'a\r\nb\r\nc\r\nd\r\n\r\n\r\n\r\n' > User.INI
sqlite3 "$CARDATA/RcivTotal.db" "update RcivTotal set 売上 = 売上 + 12345 where 書込モード = 1"
start -geometry 672x493+0+0
shot recalculation-before "$main"
xdotool windowfocus --sync "$main"
xdotool key --delay 200 alt+e Down Return
sleep 1
shot recalculation-after "$main"
xdotool key --delay 200 alt+e Return
period="$(timeout 10 xdotool search --sync --onlyvisible --name '期間設定' | head -1 || true)"
[ -n "$period" ] || { echo "データ整理 showed no period dialog" >&2; exit 1; }
sleep 0.5
shot cleanup-period "$period"
# Without a window manager only a click makes the dialog active; Enter in the
# "from" list is OK.
eval "$(xdotool getwindowgeometry --shell "$period")"
xdotool mousemove --sync $((X + 80)) $((Y + 52)) click 1
sleep 0.3
xdotool key Return
confirm="$(timeout 10 xdotool search --sync --onlyvisible --name '確認' | head -1 || true)"
[ -n "$confirm" ] || { echo "データ整理 asked no confirmation" >&2; exit 1; }
sleep 0.5
shot cleanup-confirm "$confirm"
xdotool windowfocus --sync "$confirm"
xdotool key Return
sleep 1.5
shot cleanup-everything "$main"
stop

# 令和を使う (on by default): a ledger whose newest month is this December
# shows its tabs and dates in 令和, while the tables keep the 平成 bytes that
# backups and the sibling programs read.
mkdir -p "$work/reiwa"
"$cli" generate --records 20 --per-month 5 --month 202612 --dir "$work/reiwa/CARDATA" >/dev/null
cp User.INI "$work/reiwa/"
(
  cd "$work/reiwa"
  export CARDATA="$work/reiwa/CARDATA"
  start -geometry 672x493+0+0
  shot reiwa-window "$main"
  stop
)
stored="$(sqlite3 "$work/reiwa/CARDATA/RcivTotal.db" "select 売上日 from RcivTotal order by 売上日 desc limit 1" | iconv -f CP932 -t UTF-8)"
echo "newest month as stored: $stored"
case "$stored" in 平成３８年１２月*) ;; *) echo "the month is not stored in 平成: $stored" >&2; exit 1 ;; esac

# 請求明細書 of the demo shop (ravelto-cli statement, as ﾌｧｲﾙ ▸ 請求明細書印刷
# issues them): the first page of a statement with an inspection, whose
# statutory fees are 立替金; then 発行済み請求書 (ﾌｧｲﾙ, second from the
# bottom) listing what was issued.
mkdir -p "$work/billing"
"$cli" generate --demo --dir "$work/billing/CARDATA" >/dev/null
(
  cd "$work/billing"
  export CARDATA="$work/billing/CARDATA"
  mkdir -p pdf
  "$cli" statement --month "$(date +%Y%m)" --pdf pdf >/dev/null
  chosen=""
  for f in $(ls -S pdf/*.pdf); do
    if pdftotext "$f" - | grep -q '車検整備'; then chosen="$f"; break; fi
  done
  [ -n "$chosen" ] || chosen="$(ls -S pdf/*.pdf | head -1)"
  pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$chosen" "$out/statement-page1"
  echo "$out/statement-page1.png"
  start -geometry 1000x700+0+0
  xdotool windowfocus --sync "$main"
  xdotool key --delay 200 alt+f Up Up Return
  issued="$(await '発行済み請求書' '発行済み請求書 did not open')"
  sleep 0.8
  shot issued-documents "$issued"
  xdotool windowfocus --sync "$issued"
  xdotool key Escape
  stop
)

# 集計 ▸ 売掛金の状況 on the demo shop (its months up to today), then the
# aging list of 集計 ▸ 売掛金年齢表.
mkdir -p "$work/demo"
"$cli" generate --demo --dir "$work/demo/CARDATA" >/dev/null
(
  cd "$work/demo"
  export CARDATA="$work/demo/CARDATA"
  start -geometry 900x600+0+0
  xdotool windowfocus --sync "$main"
  xdotool key --delay 200 alt+r c
  chart="$(await '^売掛金の状況$' '売掛金の状況 showed no window')"
  sleep 1
  shot receivables-chart "$chart"
  xdotool windowfocus --sync "$main"
  xdotool key --delay 200 alt+r a
  aging="$(await '^売掛金年齢表' '売掛金年齢表 showed no window')"
  sleep 1
  shot aging-list "$aging"
  stop
)

# A name being composed through ibus and mozc in 氏名, the reading of the name
# before it in ふりがな (its own X server and input method).
"$root/tests/app/ibus_furigana.sh" "$bin" "$cli" "$out"
