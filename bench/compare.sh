#!/usr/bin/env bash
# The batch decoder and the log loader side by side with grep, cat and wc on
# generated logs: a 50 MB log with lower-case noise, the same with upper-case
# noise (the harder shape for grep) and a 1 GB log.
#
#   bench/compare.sh [-b BUILD_DIR] [-B BEFORE_DIR] [-n ROUNDS] [-N ROUNDS_1G] [--no-1g] [--quick]
#
#   -b DIR      build folder (default build)
#   -B DIR      the build folder of an earlier version (zorv1-decode and
#               zorv-load-once built there): its rows, marked "before", run
#               in the same sitting, paired with grep like the others
#   -n N        paired rounds on each 50 MB log (default 9)
#   -N N        paired rounds on the 1 GB log (default 3)
#   --no-1g     skip the 1 GB log
#   --quick     3 rounds, no 1 GB log
#
# Each command runs in pairs with `grep -c ZORV FILE > count` (GNU grep stops
# at its first match when its output is /dev/null, so the count goes to a
# file), the order within the pair alternating from round to round. The table
# gives per command the median wall time, the median of the per-pair ratios to
# grep and the median peak resident memory (/usr/bin/time -f %M). The machine
# may be shared: the medians and ratios are what to quote, not single runs.
#
# The logs go into a new folder under ${TMPDIR:-/tmp} (about 1.2 GB with the
# 1 GB log), which is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
before=
rounds=9
rounds1g=3
with1g=1
while [ $# -gt 0 ]; do
    case $1 in
    -b) build=$2; shift 2 ;;
    -B) before=$2; shift 2 ;;
    -n) rounds=$2; shift 2 ;;
    -N) rounds1g=$2; shift 2 ;;
    --no-1g) with1g=0; shift ;;
    --quick) rounds=3; with1g=0; shift ;;
    *) echo "usage: bench/compare.sh [-b BUILD_DIR] [-B BEFORE_DIR] [-n ROUNDS] [-N ROUNDS_1G] [--no-1g] [--quick]" >&2
       exit 2 ;;
    esac
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/zorv-compare.XXXXXX")
trap 'rm -rf "$dir"' EXIT
need_kb=$(( (100 + with1g * 1024) * 1024 + 102400 ))
free_kb=$(df -Pk "$dir" | awk 'NR==2 {print $4}')
[ "$free_kb" -gt "$need_kb" ] || { echo "compare: not enough space in $dir" >&2; exit 1; }

cmake --build "$build" -j 2 --target zorv-make-log zorv-load-once zorv1-decode >/dev/null
decode=$(realpath "$build/batch/zorv1-decode")
load=$(realpath "$build/bench/zorv-load-once")

"$build/bench/zorv-make-log" 50 "$dir/lower50.txt"
"$build/bench/zorv-make-log" --upper-noise 50 "$dir/upper50.txt"
[ "$with1g" = 1 ] && "$build/bench/zorv-make-log" 1024 "$dir/log1g.txt"

# One run: wall seconds and peak KB into the globals `secs` and `kb`.
run() {  # output, command...
    local output=$1; shift
    local start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$dir/mem" "$@" >"$output"
    local stop=$EPOCHREALTIME
    secs=$(awk -v a="$start" -v b="$stop" 'BEGIN {printf "%.6f", b - a}')
    kb=$(tail -n 1 "$dir/mem")
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

names=("cat" "wc -l" "zorv1-decode --csv" "zorv1-decode --report" "zorv-load-once")
if [ -n "$before" ]; then
    before_decode=$(realpath "$before/batch/zorv1-decode")
    before_load=$(realpath "$before/bench/zorv-load-once")
    [ -x "$before_decode" ] && [ -x "$before_load" ] ||
        { echo "compare: $before holds no zorv1-decode or zorv-load-once" >&2; exit 1; }
    names+=("before: --csv" "before: --report" "before: load-once")
fi

command_of() {  # name, log -> sets `cmd` and `out`
    out=/dev/null
    case $1 in
    "cat") cmd=(cat "$2") ;;
    "wc -l") cmd=(wc -l "$2") ;;
    "zorv1-decode --csv") cmd=("$decode" --csv "$2") ;;
    "zorv1-decode --report") cmd=("$decode" --report "$2") ;;
    "zorv-load-once") cmd=("$load" "$2") ;;
    "before: --csv") cmd=("$before_decode" --csv "$2") ;;
    "before: --report") cmd=("$before_decode" --report "$2") ;;
    "before: load-once") cmd=("$before_load" "$2") ;;
    esac
}

measure_log() {  # log, rounds
    local log=$1 n=$2 name r
    : >"$dir/grep.t"; : >"$dir/grep.m"
    for name in "${names[@]}"; do : >"$dir/$name.t"; : >"$dir/$name.m"; : >"$dir/$name.r"; done
    cat "$log" >/dev/null  # the same warm page cache for every run
    for ((r = 0; r < n; r++)); do
        for name in "${names[@]}"; do
            command_of "$name" "$log"
            local gs gk xs xk
            if ((r % 2 == 0)); then
                run "$dir/count" grep -c ZORV "$log"; gs=$secs; gk=$kb
                run "$out" "${cmd[@]}"; xs=$secs; xk=$kb
            else
                run "$out" "${cmd[@]}"; xs=$secs; xk=$kb
                run "$dir/count" grep -c ZORV "$log"; gs=$secs; gk=$kb
            fi
            echo "$gs" >>"$dir/grep.t"; echo "$gk" >>"$dir/grep.m"
            echo "$xs" >>"$dir/$name.t"; echo "$xk" >>"$dir/$name.m"
            awk -v x="$xs" -v g="$gs" 'BEGIN {printf "%.4f\n", x / g}' >>"$dir/$name.r"
        done
    done
    printf '\n%s (%d MB, %d paired rounds)\n' "$(basename "$log")" "$(( $(stat -c %s "$log") >> 20 ))" "$n"
    printf '%-24s %10s %10s %10s\n' "command" "median s" "x grep" "peak MB"
    printf '%-24s %10.3f %10s %10.1f\n' "grep -c ZORV > count" "$(median <"$dir/grep.t")" "1.00" \
        "$(awk '{print $1 / 1024}' "$dir/grep.m" | median)"
    for name in "${names[@]}"; do
        printf '%-24s %10.3f %10.2f %10.1f\n' "$name" "$(median <"$dir/$name.t")" "$(median <"$dir/$name.r")" \
            "$(awk '{print $1 / 1024}' "$dir/$name.m" | median)"
    done
}

echo "zorv1-decode $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
measure_log "$dir/lower50.txt" "$rounds"
measure_log "$dir/upper50.txt" "$rounds"
if [ "$with1g" = 1 ]; then
    measure_log "$dir/log1g.txt" "$rounds1g"
fi
