#!/usr/bin/env bash
# Every benchmark and side-by-side comparison in one run, and one table of
# them: our figure, the peer's, and how many times faster we are. It runs
# bench/compare.sh (each writer against netpbm), bench/grab.sh (the screen
# copy against a bare XShmGetImage, Print Screen to a complete file and
# glimsnap --grab as a whole process against maim, import and scrot, and
# --grab --stdout's PNG against maim's and scrot's; with a second build, its
# --grab and Print Screen beside ours),
# bench/png.sh (the PNG output against scrot, maim and import, speed and size)
# and the writers' own benchmark; their full output goes to the log named at the end.
# usage: bench/report.sh [build dir] [N for grab.sh] [second build dir for grab.sh]
#        (configured with -DGLIM_BENCH=ON)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
n=${2:-21}
base=${3:-}
[ -z "$base" ] || base=$(cd "$base" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/glim-report.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=${GLIM_BENCH_LOG:-$build/bench/report.log}
: >"$log"
rows="$work/rows"
: >"$rows"

run() { # title, command...: its output into the log; the run stops when it fails
    local title=$1
    shift
    echo "== $title" >>"$log"
    if ! GLIM_BENCH_ROWS=$rows "$@" >>"$log" 2>&1; then
        echo "report.sh: $title failed; see $log" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
}
run "writers against netpbm" "$here/compare.sh" "$build"
run "grab" "$here/grab.sh" "$build" "$n" ${base:+"$base"}
run "PNG" "$here/png.sh" "$build" "$(( n < 45 ? n : 45 ))"
run "writers alone" "$build/bench/glim_bench_writers" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true

printf '%-38s %10s  %-22s %10s %8s\n' "what" "ours ms" "peer" "peer ms" "faster"
awk -F'\t' '{ printf "%-38s %10.3f  %-22s %10.3f %7.2fx\n", $1, $2, $3, $4, $4 / $2 }' "$rows"
echo "(every run's own output: $log)"
