#!/usr/bin/env bash
# The one-shot's memory against the screen's size: the peak resident set
# (/usr/bin/time -f %M) of `glimsnap --grab /BMP` and `--grab /PNG` as whole
# processes, on a private Xvfb of 1920 x 1080 and one of 7680 x 4320 (x 24,
# a plasma picture tiled as the root), median of N runs each, by turns with
# scrot and maim writing BMP and scrot writing PNG; with what each pel adds
# between the two sizes. Targets at 7680 x 4320: BMP at most 32 MiB, PNG at
# most 48 MiB.
# usage: bench/memory.sh [build dir] [N]
# With GLIM_BENCH_ROWS=<file> the figures are also appended to the file, for bench/report.sh.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
n=${2:-3}
[ -x "$build/bin/glimsnap" ] || { echo "no $build/bin/glimsnap" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing" >&2; exit 2; }
for t in Xvfb xdpyinfo scrot maim display convert; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
. "$(dirname "$0")/lib.sh"
machine

convert -seed 7 -size 1920x1080 plasma:fractal "$work/plasma.png"
# peak <label> <output file> <command...>: one run's peak resident set in
# KiB, "<label> <KiB>"; {} in the command stands for the file.
peak() {
    local label=$1 out=$2
    shift 2
    /usr/bin/time -o "$work/rss" -f %M "${@//\{\}/$out}" >/dev/null 2>&1 || true
    [ -s "$out" ] || fail "$label wrote nothing"
    rm -f "$out"
    echo "$label $(tail -n1 "$work/rss")"
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
row() { printf '%-34s %10s %10s  %s\n' "$@"; }
declare -A kib
for geometry in 1920x1080 7680x4320; do
    start_display "${geometry}x24"
    xvfb=${pids[-1]}
    display -window root "$work/plasma.png" >/dev/null 2>&1 || true # tiled
    once=$work/once
    mkdir -p "$once"
    for ((i = 1; i <= n; i++)); do
        peak bmp "$once/GLSHOT00.BMP" "$build/bin/glimsnap" --grab /BMP /NOPNG /NOMOUSE "/PATH=$once"
        peak scrot-bmp "$work/theirs/s.bmp" scrot -o {}
        peak maim-bmp "$work/theirs/m.bmp" maim -f bmp {}
        peak png "$once/GLSHOT00.PNG" "$build/bin/glimsnap" --grab /PNG /NOBMP /NOMOUSE "/PATH=$once"
        peak scrot-png "$work/theirs/s.png" scrot -o {}
    done >"$work/peaks"
    for w in bmp scrot-bmp maim-bmp png scrot-png; do
        kib[$w-$geometry]=$(awk -v w="$w" '$1 == w { print $2 }' "$work/peaks" | median)
    done
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    unset 'pids[-1]'
done

pels() { awk -v g="$1" 'BEGIN { split(g, v, "x"); print v[1] * v[2] }'; }
slope() { # bytes per pel between the two sizes
    awk -v a="${kib[$1-1920x1080]}" -v b="${kib[$1-7680x4320]}" -v p="$(pels 1920x1080)" \
        -v q="$(pels 7680x4320)" 'BEGIN { printf "%.2f B/pel", (b - a) * 1024 / (q - p) }'
}
printf 'peak resident set, median of %s, by turns\n' "$n"
row "" "1920x1080" "7680x4320" "per pel"
for t in "bmp:glimsnap --grab /BMP:32" "scrot-bmp:scrot x.bmp:" "maim-bmp:maim -f bmp:" \
    "png:glimsnap --grab /PNG:48" "scrot-png:scrot (PNG):"; do
    IFS=: read -r w name limit <<<"$t"
    big=$(mib "${kib[$w-7680x4320]}")
    row "$name" "$(mib "${kib[$w-1920x1080]}") MiB" "$big MiB" "$(slope "$w")$([ -z "$limit" ] ||
        awk -v a="$big" -v t="$limit" 'BEGIN { printf "; target at 7680x4320 at most %s MiB: %s", t, a <= t ? "met" : "MISSED" }')"
done

if [ -n "${GLIM_BENCH_ROWS:-}" ]; then
    for t in "bmp:BMP:scrot-bmp:scrot x.bmp:32" "bmp:BMP:maim-bmp:maim -f bmp:32" \
        "png:PNG:scrot-png:scrot (PNG):48"; do
        IFS=: read -r w what peer name limit <<<"$t"
        for geometry in 1920x1080 7680x4320; do
            verdict=""
            [ "$geometry" != 7680x4320 ] || verdict=$(awk -v a="$(mib "${kib[$w-$geometry]}")" -v t="$limit" \
                'BEGIN { printf "target at most %s MiB: %s", t, a <= t ? "met" : "MISSED" }')
            printf 'peak memory, --grab /%s at %s\t%s\t%s\t%s\tMiB\t%s\n' "$what" "$geometry" \
                "$(mib "${kib[$w-$geometry]}")" "$name" "$(mib "${kib[$peer-$geometry]}")" "$verdict"
        done
    done >>"$GLIM_BENCH_ROWS"
fi
