#!/usr/bin/env bash
# The one-shot's peak memory against the screen size: the peak resident set
# (/usr/bin/time's %M) of glimsnap --grab /BMP and --grab /PNG on a private
# Xvfb of 1920 x 1080 and of 7680 x 4320 (24 bits) showing a plasma picture,
# the most of N runs each, with what it comes to a screen pel. At 7680 x 4320
# the one-shot should stay within 32 MiB for BMP and 48 MiB for PNG.
# With a second build (a third argument, or GLIM_BENCH_BASELINE), its glimsnap
# is measured the same way beside ours.
# usage: bench/grab_memory.sh [build dir] [N] [second build dir]
# With GLIM_BENCH_ROWS=<file> the figures are also appended to the file, one
# measure a line, for bench/report.sh.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
n=${2:-3}
base=${3:-${GLIM_BENCH_BASELINE:-}}
[ -z "$base" ] || base=$(cd "$base" && pwd)
for b in "$build" ${base:+"$base"}; do
    [ -x "$b/bin/glimsnap" ] || { echo "no $b/bin/glimsnap" >&2; exit 2; }
done
for t in Xvfb xdpyinfo display import convert; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing" >&2; exit 2; }
. "$(dirname "$0")/lib.sh"

# peak <glimsnap> <output option> <directory>: the most KiB of N runs, of
# that output alone (an install's defaults may select others).
peak() {
    local most=0 kib i others=(/NOBMP /NOPNG /NOJPEG)
    others=("${others[@]/\/NO${2#/}/}")
    for ((i = 1; i <= n; i++)); do
        rm -rf "$3" && mkdir -p "$3"
        kib=$(/usr/bin/time -f %M "$1" --grab "$2" ${others[@]} "/PATH=$3" 2>&1 >/dev/null | tail -n1)
        [ "$(ls "$3" | wc -l)" = 1 ] || fail "$1 --grab $2 wrote $(ls "$3" | wc -l) files"
        [ "$kib" -gt "$most" ] && most=$kib
    done
    echo "$most"
}

convert -seed 7 -size 1920x1080 plasma:fractal "$work/plasma.png"
printf '%-11s %-6s %12s %12s %14s\n' screen output "peak MiB" "bytes/pel" "target"
for size in 1920x1080 7680x4320; do
    start_display "${size}x24"
    convert "$work/plasma.png" -resize "${size}!" "$work/screen.png"
    show_on_root "$work/screen.png" 10000
    pels=$((${size%x*} * ${size#*x}))
    for output in /BMP /PNG; do
        for who in ours ${base:+base}; do
            bin=$build/bin/glimsnap
            [ "$who" = base ] && bin=$base/bin/glimsnap
            kib=$(peak "$bin" "$output" "$work/out")
            target=-
            if [ "$size" = 7680x4320 ] && [ "$who" = ours ]; then
                most=32 && [ "$output" = /PNG ] && most=48
                target=$(awk -v k="$kib" -v m="$most" \
                    'BEGIN { printf "%s %d: %s", "<=", m, k / 1024 <= m ? "met" : "MISSED" }')
            fi
            label=$output && [ "$who" = base ] && label="$output (base)"
            printf '%-11s %-12s %8.1f %12.2f %14s\n' "$size" "$label" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
                "$(awk -v k="$kib" -v p="$pels" 'BEGIN { print k * 1024 / p }')" "$target"
            if [ -n "${GLIM_BENCH_ROWS:-}" ]; then
                printf 'one-shot memory %s %s %s: %.1f MiB\n' "$size" "$output" "$who" \
                    "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" >>"$GLIM_BENCH_ROWS"
            fi
        done
    done
    kill "${pids[-1]}" 2>/dev/null || true
done
