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
# with ours run by run, and its running program takes turns with ours for
# half the presses at a time: both figures side by side.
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
    # Named by the commit its tree was at, where it tells.
    base_name=$(git -C "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$base/CMakeCache.txt")" \
        rev-parse --short HEAD 2>/dev/null) && base_name="build of $base_name" || base_name=$base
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

# start_program <build> <name>: its glimsnap running, its window shown, as
# $glim; its files are called name and a number.
start_program() {
    "$1/bin/glimsnap" /NOLOGO /NOMOUSE /NOSOUND "/PATH=$work/out" "/FILE=$2" \
        >>"$work/glimsnap.log" 2>&1 &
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
# The press clock and the close clock, both in bash's $EPOCHREALTIME scale.
start_clocks "$work/out"

# run_presses <label> <build> <count>: that build's program started, pressed
# count times; each press's label one a line in $work/who.
: >"$work/starts.log"
: >"$work/who"
runs=0
run_presses() {
    local from i
    from=$(($(wc -l <"$work/who") + 1))
    runs=$((runs + 1))
    # Each run's files named apart, so that no two in a row share a name.
    start_program "$2" "RUN$runs"
    sleep 0.5 # the program settles after its start
    presses "$from" $((from + $3 - 1))
    for ((i = 0; i < $3; i++)); do echo "$1"; done >>"$work/who"
    kill "$glim"
    wait "$glim" 2>/dev/null || true
}
# With a second build, the two take turns, half the presses each time, so
# that a machine busy for a while weighs on both alike.
if [ -n "$base" ]; then
    run_presses ours "$build" $(((n + 1) / 2))
    run_presses base "$base" $(((n + 1) / 2))
    run_presses ours "$build" $((n / 2))
    run_presses base "$base" $((n / 2))
else
    run_presses ours "$build" "$n"
fi
total=$(wc -l <"$work/who")
seen=$(grep -c '^[0-9]' "$work/press.log")
[ "$seen" -eq "$total" ] || fail "the key clock saw $seen presses for $total"
# press_medians <label>: the median of press to close, and of xdotool's start to close.
press_medians() {
    paste "$work/who" <(grep '^[0-9]' "$work/press.log") "$work/starts.log" <(closes BMP) |
        awk -v w="$1" '$1 == w { printf "%.3f %.3f\n", $4 * 1000 - $2 / 1000, ($4 - $3) * 1000 }' \
            >"$work/press-$1"
    echo "$(cut -d' ' -f1 "$work/press-$1" | median) $(cut -d' ' -f2 "$work/press-$1" | median)"
}
read -r ours ours_xdotool <<<"$(press_medians ours)"
[ -z "$base" ] || read -r base_press _ <<<"$(press_medians base)"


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
[ -z "$base" ] || row "  the same, $base_name" "$base_press" "$(ratio "$base_press" "$ours" %.2f)" \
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
[ -z "$base" ] || row "  the same, $base_name (by turns)" "$base_once_ms" \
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
            printf 'Print Screen to BMP closed\t%s\t%s\t%s\n' "$ours" "$base_name" "$base_press"
            printf 'glimsnap --grab /BMP, whole process\t%s\t%s\t%s\n' "$once_ms" "$base_name" \
                "$base_once_ms"
        fi
        for t in "maim -g:$maim_g_ms" "scrot -M:$scrot_m_ms"; do
            printf 'glimsnap --grab of one monitor, whole process\t%s\t%s\t%s\n' "$monitor_ms" \
                "${t%:*}" "${t##*:}"
        done
    } >>"$GLIM_BENCH_ROWS"
fi
