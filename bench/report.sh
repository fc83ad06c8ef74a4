#!/usr/bin/env bash
# Every benchmark and side-by-side comparison in one run, and one table of
# them: our figure, the peer's, and how many times faster we are. It runs
# bench/compare.sh (each writer against netpbm), bench/grab.sh (the screen
# copy against a bare XShmGetImage, Print Screen to a complete file and
# glimsnap --grab as a whole process against maim, import and scrot, and
# --grab --stdout's PNG against maim's and scrot's; with a second build, its
# --grab and Print Screen beside ours),
# bench/png.sh (the PNG output against scrot, maim and import, speed, size and
# CPU per grab; once on all cores and once under taskset -c 0,1), bench/png_sizes.sh
# (PNG size on screens unlike one another), bench/memory.sh (the one-shot's peak
# memory against the screen's size) and the writers' own benchmark; ours and
# the peers take turns within each; their full output goes to the log named at the end.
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
machine() {
    printf '%s: load %s; %s cores, this run on %s (cpus %s)\n' "$1" "$(cut -d' ' -f1-3 /proc/loadavg)" \
        "$(nproc --all)" "$(nproc)" "$(taskset -pc $$ | sed 's/.*: //')"
}
machine "machine at the start"
run "writers against netpbm" "$here/compare.sh" "$build"
run "grab" "$here/grab.sh" "$build" "$n" ${base:+"$base"}
run "PNG" "$here/png.sh" "$build" "$(( n < 45 ? n : 45 ))"
# Two cores for all the run starts: the display, the program and the peers.
run "PNG on two cores" taskset -c 0,1 "$here/png.sh" "$build" "$(( n < 45 ? n : 45 ))"
run "PNG sizes" "$here/png_sizes.sh" "$build"
run "memory" "$here/memory.sh" "$build"
run "writers alone" "$build/bench/glim_bench_writers" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true
machine "machine at the end"

# The rows: what, ours, the peer, the peer's figure, the unit (ms unless
# given) and the verdict of the script that measured it.
printf '%-52s %10s %-7s %-22s %10s %8s  %s\n' "what" "ours" "unit" "peer" "theirs" "th/ours" "verdict"
awk -F'\t' '{ u = $5 == "" ? "ms" : $5; f = u == "bytes" ? "%10d" : "%10.3f"
    printf "%-52s " f " %-7s %-22s " f " %7.2fx  %s\n", $1, $2, u, $3, $4, $2 == 0 ? 0 : $4 / $2, $6 }' "$rows"
echo
echo "PNG size on screens unlike one another (bench/png_sizes.sh):"
sed -n '/^== PNG sizes$/,/^== /{/^== /d;p}' "$log"
echo
echo "One-shot memory against the screen's size (bench/memory.sh):"
sed -n '/^== memory$/,/^== /{/^== /d;/^machine:/d;p}' "$log"
echo "(every run's own output: $log; figures from a shared machine are noisy: medians)"
