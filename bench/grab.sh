#!/usr/bin/env bash
# Times a grab on one private 1920 x 1080 x 24 Xvfb with a plasma picture as
# its root background, median of N each:
#   glimsnap, already running: from the Print Screen press (as the server hands
#   it to the clients watching it) to the complete BMP file taking its name
#   (the rename that puts it in place, seen by inotify),
#   against whole processes writing the same screen: maim (BMP),
#   ImageMagick's import (BMP), scrot (PNG);
#   glimsnap --grab /BMP as a whole process, against the same three;
#   glimsnap --grab --monitor=2 /BMP of the right half, split off as a monitor
#   of its own, against maim -g (BMP) and scrot -M (PNG) of that monitor;
#   glimsnap --grab --stdout (PNG, into a file through the shell's
#   redirection) against maim (PNG) and scrot (PNG);
#   the screen copy alone (glim_bench_grab): host::CopyScreenToBitmap against
#   one bare XShmGetImage of the root.
# With a second build (a third argument, or GLIM_BENCH_BASELINE; configured
# the same way, of an earlier tree, say), its glimsnap --grab /BMP takes turns
# with ours run by run, and its running program gets the same presses after
# ours: both figures side by side.
# usage: bench/grab.sh [build dir] [N] [second build dir]   (configured with -DGLIM_BENCH=ON)
# The files go to a directory under ${TMPDIR:-/tmp}; TMPDIR=/dev/shm leaves the disk out.
# With GLIM_BENCH_ROWS=<file> the figures are also appended to the file, one
# comparison a line, for bench/report.sh.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
n=${2:-21}
base=${3:-${GLIM_BENCH_BASELINE:-}}
if [ -n "$base" ]; then
    base=$(cd "$base" && pwd)
    [ -x "$base/bin/glimsnap" ] || { echo "no $base/bin/glimsnap" >&2; exit 2; }
fi
[ "$n" -ge 1 ] && [ "$n" -le 90 ] || { echo "N is 1 to 90 (the file number has two digits)" >&2; exit 2; }
for f in bin/glimsnap bench/glim_bench_grab bench/glim_grab_keystamp; do
    [ -x "$build/$f" ] || { echo "no $build/$f: build with -DGLIM_BENCH=ON" >&2; exit 2; }
done
for t in Xvfb xdpyinfo xdotool xrandr inotifywait maim import scrot display convert; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
. "$(dirname "$0")/lib.sh"
start_display

# Something the encoders must really work on: a million colours or so.
convert -seed 7 -size 1920x1080 plasma:fractal "$work/screen.png"
show_on_root "$work/screen.png" 10000
# glimsnap --grab before a copy of it runs, which it would ask instead.
mkdir -p "$work/once" "$work/base-once"
if [ -n "$base" ]; then
    turns=$(whole_process_turns "$work/once/GLSHOT00.BMP" \
        "$build/bin/glimsnap" --grab /BMP "/PATH=$work/once" -- \
        "$work/base-once/GLSHOT00.BMP" "$base/bin/glimsnap" --grab /BMP "/PATH=$work/base-once")
    read -r once_ms base_once_ms <<<"$turns"
else
    once_ms=$(whole_process "glimsnap --grab" "$work/once/GLSHOT00.BMP" \
        "$build/bin/glimsnap" --grab /BMP "/PATH=$work/once")
fi
png_ms=$(whole_process_to "glimsnap --grab --stdout" "$work/once/stdout.png" \
    "$build/bin/glimsnap" --grab --stdout)
maim_png_ms=$(whole_process "maim (PNG)" "$work/theirs/maim.png" maim {})
maim_ms=$(whole_process maim "$work/theirs/maim.bmp" maim -f bmp {})
import_ms=$(whole_process import "$work/theirs/import.bmp" import -window root {})
scrot_ms=$(whole_process scrot "$work/theirs/scrot.png" scrot {})
# One monitor of two: the right half, the second monitor (scrot counts from 0).
xrandr --setmonitor LEFT 960/254x1080/286+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 960/254x1080/286+960+0 none >/dev/null
mkdir -p "$work/monitor"
monitor_ms=$(whole_process "glimsnap --grab --monitor" "$work/monitor/GLSHOT00.BMP" \
    "$build/bin/glimsnap" --grab --monitor=2 /BMP "/PATH=$work/monitor")
maim_g_ms=$(whole_process "maim -g" "$work/theirs/maim-g.bmp" maim -f bmp -g 960x1080+960+0 {})
scrot_m_ms=$(whole_process "scrot -M" "$work/theirs/scrot-m.png" scrot -M 1 {})
xrandr --delmonitor RIGHT >/dev/null
xrandr --delmonitor LEFT >/dev/null

# start_program <build>: its glimsnap running, its window shown, as $glim.
start_program() {
    "$1/bin/glimsnap" /NOLOGO /NOMOUSE /NOSOUND "/PATH=$work/out" >>"$work/glimsnap.log" 2>&1 &
    glim=$!
    pids+=($glim)
    until_ok 100 sh -c "xdotool search --onlyvisible --pid $glim | grep -q ." ||
        fail "$1/bin/glimsnap shows no window"
}
# presses <from> <to>: Print Screen pressed for the from'th to the to'th file.
presses() {
    local i
    for ((i = $1; i <= $2; i++)); do
        echo "$EPOCHREALTIME" >>"$work/starts.log"
        press_until BMP "$i"
        rm -f "$work"/out/*.BMP
        sleep 0.3 # the save ends (panel, number) before the next press counts
    done
}
start_program "$build"

# The press clock and the close clock, both in bash's $EPOCHREALTIME scale.
start_clocks "$work/out"
sleep 0.5 # the program settles after its start

: >"$work/starts.log"
presses 1 "$n"
seen=$(grep -c '^[0-9]' "$work/press.log")
[ "$seen" -eq "$n" ] || fail "the key clock saw $seen presses for $n"
ours=$(press_to_close BMP 1)
ours_xdotool=$(paste "$work/starts.log" <(closes BMP) |
    awk '{ printf "%.3f\n", ($2 - $1) * 1000 }' | median)
if [ -n "$base" ]; then
    kill "$glim"
    wait "$glim" 2>/dev/null || true
    start_program "$base"
    sleep 0.5
    presses $((n + 1)) $((2 * n))
    seen=$(grep -c '^[0-9]' "$work/press.log")
    [ "$seen" -eq $((2 * n)) ] || fail "the key clock saw $seen presses for $((2 * n))"
    base_press=$(press_to_close BMP $((n + 1)))
fi


GLIM_BENCH_DIR="$work/theirs" "$build/bench/glim_bench_grab" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv >"$work/copy.csv" 2>"$work/copy.log" ||
    fail "glim_bench_grab: $(cat "$work/copy.log")"
figure() { # benchmark/args: the median of its runs in ms
    local v
    v=$(grep "^\"$1/real_time_median\"" "$work/copy.csv" | cut -d, -f3)
    [ -n "$v" ] || fail "no figure for $1: $(cat "$work/copy.log")"
    echo "$v"
}
copy=$(figure BM_CopyScreenToBitmap/cold:0)
floor=$(figure BM_XShmGetImageFloor/cold:0)
copy_cold=$(figure BM_CopyScreenToBitmap/cold:1)
floor_cold=$(figure BM_XShmGetImageFloor/cold:1)
writer=$(figure BM_SaveBMPFromScreen/cold:1)

row() { printf '%-46s %9.3f %11s   %s\n' "$@"; }
printf 'grab of %s, 1920 x 1080 x 24; files in %s\n' "$DISPLAY" "${TMPDIR:-/tmp}"
printf '%-46s %9s %11s\n' "key press to file, median of $n" "ms" "theirs/ours"
row "glimsnap: Print Screen press to BMP in place" "$ours" "" ""
row "glimsnap: xdotool started to BMP in place" "$ours_xdotool" "" "(xdotool's start-up included)"
[ -z "$base" ] || row "  the same, $base" "$base_press" "$(ratio "$base_press" "$ours" %.2f)" \
    "$(verdict "$base_press" "$ours" "at least" 1)"
for t in "maim -f bmp:$maim_ms" "import -window root (BMP):$import_ms" "scrot (PNG):$scrot_ms"; do
    row "${t%:*}" "${t##*:}" "$(ratio "${t##*:}" "$ours")" "$(verdict "${t##*:}" "$ours" "at least" 5)"
done
printf '%-46s %9s %11s\n' "screen copy, median of 5 runs" "ms" "ours/floor"
row "CopyScreenToBitmap, over and over" "$copy" "$(ratio "$copy" "$floor" %.2f)" \
    "$(verdict "$copy" "$floor" "at most" 1.5)"
row "  bare XShmGetImage, over and over" "$floor" "" ""
row "CopyScreenToBitmap, caches evicted" "$copy_cold" "$(ratio "$copy_cold" "$floor_cold" %.2f)" \
    "$(verdict "$copy_cold" "$floor_cold" "at most" 1.5)"
row "  bare XShmGetImage, caches evicted" "$floor_cold" "" ""
row "SaveBMP of that capture, no window" "$writer" "" "(the writer alone, caches evicted)"
printf '%-46s %9s %11s\n' "whole process, median of $n" "ms" "theirs/ours"
row "glimsnap --grab /BMP" "$once_ms" "" ""
[ -z "$base" ] || row "  the same, $base (by turns)" "$base_once_ms" \
    "$(ratio "$base_once_ms" "$once_ms" %.2f)" "$(verdict "$base_once_ms" "$once_ms" "at least" 1)"
for t in "maim -f bmp:$maim_ms" "import -window root (BMP):$import_ms" "scrot (PNG):$scrot_ms"; do
    row "${t%:*}" "${t##*:}" "$(ratio "${t##*:}" "$once_ms")" "$(verdict "${t##*:}" "$once_ms" "at least" 3)"
done
row "glimsnap --grab --monitor=2 /BMP (960 x 1080)" "$monitor_ms" "" ""
for t in "maim -f bmp -g 960x1080+960+0:$maim_g_ms" "scrot -M 1 (PNG):$scrot_m_ms"; do
    row "${t%:*}" "${t##*:}" "$(ratio "${t##*:}" "$monitor_ms")" "$(verdict "${t##*:}" "$monitor_ms" "at least" 3)"
done

row "glimsnap --grab --stdout (PNG) >file" "$png_ms" "" ""
for t in "maim (PNG):$maim_png_ms" "scrot (PNG):$scrot_ms"; do
    row "${t%:*}" "${t##*:}" "$(ratio "${t##*:}" "$png_ms")" "$(verdict "${t##*:}" "$png_ms" "at least" 3)"
done

# For bench/report.sh: what<TAB>ours<TAB>peer<TAB>peer's figure, in ms.
if [ -n "${GLIM_BENCH_ROWS:-}" ]; then
    {
        printf 'screen copy (warm)\t%s\tbare XShmGetImage\t%s\n' "$copy" "$floor"
        printf 'screen copy (caches evicted)\t%s\tbare XShmGetImage\t%s\n' "$copy_cold" "$floor_cold"
        for t in "maim -f bmp:$maim_ms" "import -window root:$import_ms" "scrot:$scrot_ms"; do
            printf 'Print Screen to BMP closed\t%s\t%s\t%s\n' "$ours" "${t%:*}" "${t##*:}"
        done
        for t in "maim -f bmp:$maim_ms" "import -window root:$import_ms" "scrot:$scrot_ms"; do
            printf 'glimsnap --grab /BMP, whole process\t%s\t%s\t%s\n' "$once_ms" "${t%:*}" "${t##*:}"
        done
        for t in "maim:$maim_png_ms" "scrot:$scrot_ms"; do
            printf 'glimsnap --grab --stdout (PNG), whole process\t%s\t%s (PNG)\t%s\n' "$png_ms" \
                "${t%:*}" "${t##*:}"
        done
        if [ -n "$base" ]; then
            printf 'Print Screen to BMP closed\t%s\t%s\t%s\n' "$ours" "second build" "$base_press"
            printf 'glimsnap --grab /BMP, whole process\t%s\t%s\t%s\n' "$once_ms" "second build" \
                "$base_once_ms"
        fi
        for t in "maim -g:$maim_g_ms" "scrot -M:$scrot_m_ms"; do
            printf 'glimsnap --grab of one monitor, whole process\t%s\t%s\t%s\n' "$monitor_ms" \
                "${t%:*}" "${t##*:}"
        done
    } >>"$GLIM_BENCH_ROWS"
fi
