#!/usr/bin/env bash
# The core's floors: a room of src/core includes only rooms on lower floors,
# never a room above it nor a room beside it on its own floor, and nothing
# outside the core. Every #include "…" of src/core is read; each one that
# breaks the rule is named with its file and line.
# Usage: core_floors.sh [SOURCE_DIR]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
core="$root/src/core"

# The floors, lowest first. A room not listed here is refused until it is
# given its floor.
floors=(
  "text"
  "store"
  "settings"
  "ledger"
  "accounting"
  "print exchange"
  "reports journal billing"
  "ledgerwin"
)

declare -A floor_of
for i in "${!floors[@]}"; do
  for room in ${floors[$i]}; do floor_of[$room]=$((i + 1)); done
done

[ -d "$core" ] || { echo "no folder $core" >&2; exit 2; }

faults=0
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

# Rooms that exist but have no floor.
for dir in "$core"/*/; do
  room="$(basename "$dir")"
  [ -n "${floor_of[$room]:-}" ] || fault "src/core/$room/: a room without a floor (give it one in tests/app/core_floors.sh)"
done

while IFS= read -r -d '' file; do
  rel="${file#"$root"/}"
  inside="${file#"$core"/}"
  if [[ "$inside" != */* ]]; then
    fault "$rel: a file of the core outside every room"
    continue
  fi
  room="${inside%%/*}"
  from="${floor_of[$room]:-}"
  [ -n "$from" ] || continue  # said above
  while IFS=: read -r line include; do
    case "$include" in
      core/*/*) target="${include#core/}"; target="${target%%/*}" ;;
      core/*) fault "$rel:$line: #include \"$include\" names no room"; continue ;;
      */*) fault "$rel:$line: #include \"$include\" reaches outside the core"; continue ;;
      *) continue ;;  # a file beside this one, in its own room
    esac
    [ "$target" = "$room" ] && continue
    to="${floor_of[$target]:-}"
    if [ -z "$to" ]; then
      fault "$rel:$line: #include \"$include\": room $target/ has no floor"
    elif [ "$to" -gt "$from" ]; then
      fault "$rel:$line: #include \"$include\": $room/ (floor $from) reaches up to $target/ (floor $to)"
    elif [ "$to" -eq "$from" ]; then
      fault "$rel:$line: #include \"$include\": $room/ and $target/ share floor $from and do not use each other"
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2/')
done < <(find "$core" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$faults" -gt 0 ]; then
  echo "$faults fault(s) against the core's floors" >&2
  exit 1
fi
echo "the core's floors hold"
