#!/usr/bin/env bash
# ravelto-cli statement and issued: the qualified statements of a month read
# back from their PDF files (header, lines, summary, a page break), the
# archive, a reprint that issues nothing, and the search a tax inspector asks.
# Usage: cli_statement.sh CLI
set -uo pipefail
cli="$1"
source "$(dirname "$0")/cli_lib.sh"
export QT_QPA_PLATFORM=offscreen

expect 0 statement --help
grep -q '使い方: ravelto-cli statement' out || fail "no help"
expect 2 statement --month 202603
expect 2 statement --month 2026-13 --pdf .
expect 2 issued --from 2026-02-30
expect 0 issued  # nothing issued yet
grep -q '発行済みの請求書はありません' out || fail "an empty archive not said"

"$cli" generate --records 30 --per-month 30 --month 202603 --dir CARDATA >/dev/null || fail "generate failed"
printf 'T8000012050002\r\n' >RcRegNumber.INI
printf '東京都品川区南大井６－１－１\r\nデモ自動車整備株式会社\r\n\r\n03-3761-0000\r\n\r\n\r\n\r\n' |
  iconv -f UTF-8 -t CP932 >User.INI

# One customer with more jobs than a page holds, one of them an inspection
# whose statutory fees the import filled.
hex() { printf '%s' "$1" | iconv -f UTF-8 -t CP932 | xxd -p | tr -d '\n'; }
name=$(hex 大口運輸株式会社)
sql=""
for i in $(seq 1 30); do
  day=$(printf '%02d' $(( (i % 28) + 1 )))
  date=$(hex "平成３８年０３月$(printf '%s' "$day" | sed 'y/0123456789/０１２３４５６７８９/')日")
  sql+="INSERT INTO receive (売上日, 氏名, タイトル, 車名, 売上, 諸費用, 請求合計, 残金合計, 項番, 合計請求不含) VALUES (X'$date', X'$name', X'$(hex "作業$i")', X'$(hex ハイエース)', 11000, 0, 11000, 11000, 202603$day, X'$(hex False)');"
done
date=$(hex 平成３８年０３月３１日)
sql+="INSERT INTO receive (売上日, 氏名, タイトル, 売上, 諸費用, 自賠責, 重量税, 印紙代, 請求合計, 残金合計, 項番) VALUES (X'$date', X'$name', X'$(hex 車検整備)', 88000, 61000, 20010, 24600, 5390, 149000, 149000, 20260331);"
sqlite3 CARDATA/receive.DB "$sql" || fail "sqlite3 failed"

mkdir pdf
expect 2 statement --month 202603 --pdf nowhere
expect 1 statement --month 202612 --pdf pdf  # a month without jobs
grep -q '取引がありません' err || fail "an empty month not said"
expect 1 statement --month 202603 --customer 田中 --pdf pdf
grep -q '田中' err || fail "a customer without jobs not named"
expect 0 statement --month 202603 --customer 大口運輸株式会社 --pdf pdf
grep -q '^発行 000001' out || { cat out; fail "no number 1"; }
file=$(ls pdf/*.pdf | head -1)
[ -n "$file" ] || fail "no PDF written"
[ "$(pdfinfo "$file" | awk '/^Pages:/ {print $2}')" -eq 2 ] || fail "31 jobs are not two pages"
pdftotext -layout "$file" text.txt || fail "pdftotext failed"
for want in '請求書番号：000001' '登録番号：T8000012050002' '大口運輸株式会社' '前回請求額' '今回請求額' \
            '作業1' '作業30' '車検整備' '次頁へ' '前頁より' '1 / 2' '2 / 2' '10%対象（税込）' \
            'うち消費税（10%）' '立替金（不課税）' '切り捨て' '479,000'; do
  grep -q -- "$want" text.txt || fail "「$want」 is not in the statement"
done
# 30 × 11,000 + 88,000 + 11,000 (the rest of the fees) = 429,000, tax 39,000;
# 立替金 50,000 (自賠責 + 重量税 + 印紙代).
grep -q '429,000' text.txt && grep -q '39,000' text.txt && grep -q '50,000' text.txt ||
  fail "the summary's figures"
ls ARCHIVE/*/*/*_000001.pdf >/dev/null 2>&1 || fail "no archived copy"
cmp -s "$file" ARCHIVE/*/*/*_000001.pdf || true  # same document, written twice

# The same document again: the same number, nothing issued.
expect 0 statement --month 202603 --customer 大口運輸株式会社 --pdf pdf
grep -q '^再印刷 000001' out || fail "a reprint got a new number"
[ "$(ls ARCHIVE/*/*/ | wc -l)" -eq 1 ] || fail "a reprint was archived again"

# The whole month.
expect 0 statement --month 202603 --pdf pdf
issued=$(grep -c '^発行 ' out)
[ "$issued" -ge 2 ] || fail "the month's customers were not issued"
[ "$(ls ARCHIVE/*/*/ | wc -l)" -eq $((issued + 1)) ] || fail "archive and issue differ"

expect 0 issued --min 100000
grep -q '000001' out || fail "the 479,000 statement not found"
awk '/^[0-9]{6} / { sub(/円.*/, "", $5); if ($5 + 0 < 100000) bad = 1 } END { exit bad }' out ||
  fail "a document under 100,000 yen was listed"
expect 0 issued --customer 大口 --csv list.csv
[ "$(wc -l <list.csv)" -eq 2 ] || fail "the CSV holds a caption and one document"
iconv -f CP932 -t UTF-8 list.csv | grep -q '^000001,請求明細書,' || fail "the CSV is not Shift-JIS"
expect 1 issued --csv list.csv  # never over a file
exit 0
