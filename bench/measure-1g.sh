#!/usr/bin/env bash
# Peak memory and time of the batch decoder and of LoadLogFile on a generated
# 1 GB log, beside `grep -c ZORV` on the same file.
#   bench/measure-1g.sh [BUILD_DIR] [MEGABYTES]     (defaults: build 1024)
# Needs the free space for the log in ${TMPDIR:-/tmp}; the log is deleted at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mb=${2:-1024}
log="${TMPDIR:-/tmp}/zorv_${mb}m.txt"
# The loader writes its info file beside the log.
trap 'rm -f "$log" "${log%.txt}.info" "${log%.txt}.count"' EXIT

need_kb=$((mb * 1024 + 102400))
free_kb=$(df -Pk "$(dirname "$log")" | awk 'NR==2 {print $4}')
[ "$free_kb" -gt "$need_kb" ] || { echo "measure: not enough space for a ${mb} MB log" >&2; exit 1; }
cmake --build "$build" -j 2 --target zorv-make-log zorv-load-once zorv1-decode >/dev/null

"$build/bench/zorv-make-log" "$mb" "$log" >/dev/null
cat "$log" >/dev/null  # same warm page cache for every run

measure() {  # name, output, command...
  local name=$1 output=$2; shift 2
  local stats
  stats=$( { /usr/bin/time -v "$@" >"$output"; } 2>&1 )
  local rss secs
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' <<<"$stats")
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' <<<"$stats")
  printf '%-28s %10s MB %12s\n' "$name" "$((rss / 1024))" "$secs"
}

printf '%-28s %13s %12s\n' "${mb} MB log" "peak RSS" "wall time"
# GNU grep stops at the first match when its output is /dev/null, so its
# count goes to a file.
measure "grep -c ZORV" "${log%.txt}.count" grep -c ZORV "$log"
measure "zorv1-decode" /dev/null "$build/batch/zorv1-decode" "$log"
measure "zorv-load-once (LoadLogFile)" /dev/null "$build/bench/zorv-load-once" "$log"
