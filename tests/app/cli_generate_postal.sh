#!/usr/bin/env bash
# ravelto-cli generate-postal: a postal code file of the lines asked for,
# never written over a file that is there.
# Usage: cli_generate_postal.sh CLI
set -euo pipefail
cli="$1"
source "$(dirname "$0")/cli_lib.sh"

expect 2 generate-postal
expect 2 generate-postal --lines 0 a.CSV
expect 2 generate-postal --lines x a.CSV
expect 2 generate-postal --lines 10 a.CSV b.CSV
[ ! -e a.CSV ] || fail "a file was written on bad arguments"

expect 0 generate-postal --lines 500 KEN_ALL.CSV
[ "$(wc -l < KEN_ALL.CSV)" -eq 500 ] || fail "not 500 lines"
[ "$(awk -F, 'NF != 15' KEN_ALL.CSV | wc -l)" -eq 0 ] || fail "a line without 15 columns"
cp KEN_ALL.CSV first.CSV

# An existing file, perhaps the shop's real one, is left alone.
expect 1 generate-postal --lines 10 KEN_ALL.CSV
grep -q '既にあります' err || fail "no word about the existing file"
cmp -s KEN_ALL.CSV first.CSV || fail "the existing file was changed"

# The same seed gives the same bytes; another seed other ones.
expect 0 generate-postal --lines 500 --seed 1 same.CSV
cmp -s same.CSV first.CSV || fail "seed 1 differs from the default"
expect 0 generate-postal --lines 500 --seed 2 other.CSV
! cmp -s other.CSV first.CSV || fail "seed 2 gave the same file"
