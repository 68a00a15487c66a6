#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang-14, into build-fuzz/) and runs each for
# the given number of seconds (default 20), starting from its seed inputs in
# fuzz/corpus/<target>/ and from what earlier runs found (build-fuzz/corpus/).
# Prints the executions per target. Any finding (crash, leak, failed property,
# timeout, out of memory) fails the run; its input is kept in
# build-fuzz/findings/<target>/ and named in the report.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
shift || true
case "$seconds" in
  '' | *[!0-9]*) echo "使い方: scripts/fuzz.sh [1対象あたりの秒数] [対象…]" >&2; exit 2 ;;
esac
dir="$root/build-fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DRAVELTO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14
fi
cmake --build "$dir"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi

# The targets' scratch files: memory where there is some to spare.
scratch="$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/ravelto-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=0
summary=()
start=$SECONDS
for name in "${targets[@]}"; do
  exe="$dir/fuzz/fuzz_$name"
  if [ ! -x "$exe" ]; then
    echo "fuzz: no target fuzz_$name" >&2
    failed=1
    continue
  fi
  corpus="$dir/corpus/$name"
  findings="$dir/findings/$name"
  log="$dir/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  status=0
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  found="$(ls -t "$findings" 2>/dev/null | head -1)"
  if [ "$status" -ne 0 ]; then
    failed=1
    summary+=("$(printf '%-20s FOUND   %12s runs  %s' "$name" "${runs:-?}" "${found:+$findings/$found}")")
    echo "---- fuzz_$name failed (exit $status); the end of its log ($log):" >&2
    tail -40 "$log" >&2
  else
    summary+=("$(printf '%-20s ok      %12s runs' "$name" "${runs:-?}")")
  fi
done

echo "---- fuzz: ${seconds}s per target, $((SECONDS - start))s in all"
printf '%s\n' "${summary[@]}"
exit "$failed"
