#!/usr/bin/env bash
# Times our writers against the netpbm tools a user would reach for instead,
# on the same 1920 x 1080 picture in the same run, taking turns, best of five each:
#   BMP         ppmtobmp
#   PostScript  pnmtops -rle
#   page seg.   ppmtopgm | pamscale 2 | pamditherbw -cluster4
# usage: bench/compare.sh [build dir]   (configured with -DGLIM_BENCH=ON)
# With GLIM_BENCH_ROWS=<file> the figures are also appended to the file, one
# comparison a line, in ms, for bench/report.sh.
set -euo pipefail
build=${1:-$(dirname "$0")/../build}
tool=$build/bench/glim_compare
[ -x "$tool" ] || { echo "no $tool: build with -DGLIM_BENCH=ON" >&2; exit 2; }
for t in ppmtobmp pnmtops ppmtopgm pamscale pamditherbw; do
    command -v $t >/dev/null || { echo "netpbm's $t is missing" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/glim-compare.XXXXXX") # TMPDIR=/dev/shm leaves the disk out
trap 'rm -rf "$work"' EXIT

once() { # command... ; prints its wall time in seconds
    local s
    s=$(date +%s%N)
    "$@" >/dev/null
    awk -v ns="$(($(date +%s%N) - s))" 'BEGIN { printf "%.6f\n", ns / 1e9 }'
}
least() { sort -g | head -n1; }

printf '%-28s %10s %10s %8s\n' "writer (bits)" "ours s" "theirs s" "ratio"
for bits in 24 8; do
    "$tool" picture $bits "$work/pic.ppm"
    # Ours and theirs by turns, five rounds; the best of each.
    : >"$work/times"
    for _ in 1 2 3 4 5; do
        echo "ours_bmp $("$tool" write bmp $bits "$work/ours.bmp" 1)"
        echo "theirs_bmp $(once sh -c "ppmtobmp '$work/pic.ppm' > '$work/theirs.bmp' 2>/dev/null")"
        echo "ours_ps $("$tool" write ps $bits "$work/ours.ps" 1)"
        echo "theirs_ps $(once sh -c "pnmtops -rle -nocenter '$work/pic.ppm' > '$work/theirs.ps' 2>/dev/null")"
        echo "ours_pseg $("$tool" write pseg $bits "$work/ours.pse" 1)"
        echo "theirs_pseg $(once sh -c "ppmtopgm '$work/pic.ppm' | pamscale 2 | pamditherbw -cluster4 > '$work/theirs.pbm' 2>/dev/null")"
    done >"$work/times"
    best() { awk -v w="$1" '$1 == w { print $2 }' "$work/times" | least; }
    ours_bmp=$(best ours_bmp) theirs_bmp=$(best theirs_bmp)
    ours_ps=$(best ours_ps) theirs_ps=$(best theirs_ps)
    ours_pseg=$(best ours_pseg) theirs_pseg=$(best theirs_pseg)
    for row in "SaveBMP/ppmtobmp $ours_bmp $theirs_bmp" "SavePS/pnmtops $ours_ps $theirs_ps" \
               "SavePSEG/pamditherbw $ours_pseg $theirs_pseg"; do
        set -- $row
        printf '%-28s %10.4f %10.4f %7.1fx\n' "$1 ($bits)" "$2" "$3" "$(awk -v a="$3" -v b="$2" 'BEGIN { print a / b }')"
        if [ -n "${GLIM_BENCH_ROWS:-}" ]; then
            awk -v w="${1%%/*} ($bits bits)" -v p="${1#*/}" -v a="$2" -v b="$3" \
                'BEGIN { printf "%s\t%.3f\t%s\t%.3f\n", w, a * 1000, p, b * 1000 }' >>"$GLIM_BENCH_ROWS"
        fi
    done
done
