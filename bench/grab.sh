#!/usr/bin/env bash
# Times a grab on one private 1920 x 1080 x 24 Xvfb with a plasma picture as
# its root background, median of N each:
#   glimsnap, already running: from the Print Screen press (as the server hands
#   it to the clients watching it) to the complete BMP file taking its name
#   (the rename that puts it in place, seen by inotify),
#   against whole processes writing the same screen: maim (BMP),
#   ImageMagick's import (BMP), scrot (PNG);
#   glimsnap --grab /BMP as a whole process, against the same three;
#   the screen copy alone (glim_bench_grab): host::CopyScreenToBitmap against
#   one bare XShmGetImage of the root.
# usage: bench/grab.sh [build dir] [N]   (configured with -DGLIM_BENCH=ON)
# The files go to a directory under ${TMPDIR:-/tmp}; TMPDIR=/dev/shm leaves the disk out.
# With GLIM_BENCH_ROWS=<file> the figures are also appended to the file, one
# comparison a line, for bench/report.sh.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
n=${2:-21}
[ "$n" -ge 1 ] && [ "$n" -le 90 ] || { echo "N is 1 to 90 (the file number has two digits)" >&2; exit 2; }
for f in bin/glimsnap bench/glim_bench_grab bench/glim_grab_keystamp; do
    [ -x "$build/$f" ] || { echo "no $build/$f: build with -DGLIM_BENCH=ON" >&2; exit 2; }
done
for t in Xvfb xdpyinfo xdotool inotifywait maim import scrot display convert; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/glim-grab.XXXXXX")
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() { echo "grab.sh: $*" >&2; exit 1; }

# until <tenths> <command...>: until the command succeeds.
until_ok() {
    local i
    for ((i = 0; i < $1; i++)); do
        "${@:2}" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

median() { # values, one a line, on stdin
    sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
until_ok 100 test -s "$work/display" || fail "Xvfb picked no display"
export DISPLAY=":$(head -n1 "$work/display")"
until_ok 100 xdpyinfo || fail "Xvfb did not start on $DISPLAY"
mkdir -p "$work/config" "$work/run" "$work/out" "$work/theirs"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"

# Something the encoders must really work on: a million colours or so.
convert -seed 7 -size 1920x1080 plasma:fractal "$work/screen.png"
display -window root "$work/screen.png" >/dev/null 2>&1 || true # it answers 1 after setting it
colours=$(import -window root -format '%k' info:)
[ "$colours" -gt 10000 ] || fail "the root shows $colours colours: the background did not take"

# whole_process <name> <output file> <command...>: {} in the command stands for
# the file; the file is removed after each run. Prints the median in ms.
whole_process() {
    local name=$1 out=$2 s e i
    shift 2
    for ((i = 1; i <= n; i++)); do
        s=$EPOCHREALTIME
        "${@//\{\}/$out}" >/dev/null 2>&1
        e=$EPOCHREALTIME
        [ -s "$out" ] || fail "$name wrote nothing"
        rm -f "$out"
        awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }'
    done | median
}
# glimsnap --grab before a copy of it runs, which it would ask instead.
mkdir -p "$work/once"
once_ms=$(whole_process "glimsnap --grab" "$work/once/GLSHOT00.BMP" \
    "$build/bin/glimsnap" --grab /BMP "/PATH=$work/once")
maim_ms=$(whole_process maim "$work/theirs/maim.bmp" maim -f bmp {})
import_ms=$(whole_process import "$work/theirs/import.bmp" import -window root {})
scrot_ms=$(whole_process scrot "$work/theirs/scrot.png" scrot {})

"$build/bin/glimsnap" /NOLOGO /NOMOUSE /NOSOUND "/PATH=$work/out" >"$work/glimsnap.log" 2>&1 &
glim=$!
pids+=($glim)
until_ok 100 sh -c "xdotool search --onlyvisible --pid $glim | grep -q ." || fail "glimsnap shows no window"

# The press clock and the close clock, both in bash's $EPOCHREALTIME scale.
"$build/bench/glim_grab_keystamp" >"$work/press.log" 2>"$work/keystamp.log" &
pids+=($!)
until_ok 50 grep -q ready "$work/press.log" || fail "the key clock did not start"
mkfifo "$work/events"
inotifywait -m -e moved_to --format %f "$work/out" >"$work/events" 2>"$work/inotify.log" &
pids+=($!)
while IFS= read -r f; do printf '%s %s\n' "$EPOCHREALTIME" "$f"; done <"$work/events" >"$work/close.log" &
pids+=($!)
until_ok 50 grep -q "Watches established" "$work/inotify.log" || fail "inotifywait did not start"
sleep 0.5 # the program settles after its start

closed() { [ "$(grep -c 'BMP$' "$work/close.log")" -ge "$1" ]; }
: >"$work/starts.log"
for ((i = 1; i <= n; i++)); do
    echo "$EPOCHREALTIME" >>"$work/starts.log"
    xdotool key Print
    until_ok 50 closed "$i" || fail "grab $i wrote no BMP"
    rm -f "$work"/out/*.BMP
    sleep 0.3 # the save ends (panel, number) before the next press counts
done
presses=$(grep -c '^[0-9]' "$work/press.log")
[ "$presses" -eq "$n" ] || fail "the key clock saw $presses presses for $n"
closes=$(grep 'BMP$' "$work/close.log" | cut -d' ' -f1)
ours=$(paste <(grep '^[0-9]' "$work/press.log") <(echo "$closes") |
    awk '{ printf "%.3f\n", $2 * 1000 - $1 / 1000 }' | median)
ours_xdotool=$(paste "$work/starts.log" <(echo "$closes") |
    awk '{ printf "%.3f\n", ($2 - $1) * 1000 }' | median)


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

ratio() { awk -v a="$1" -v b="$2" -v f="${3:-%.1f}" 'BEGIN { printf f "x", a / b }'; }
verdict() { # a, b, "at least" or "at most", target: whether a / b meets it
    awk -v a="$1" -v b="$2" -v w="$3" -v t="$4" 'BEGIN {
        ok = w == "at least" ? a / b >= t : a / b <= t
        printf "target %s %sx: %s", w, t, ok ? "met" : "MISSED" }'
}
row() { printf '%-46s %9.3f %11s   %s\n' "$@"; }
printf 'grab of %s, 1920 x 1080 x 24; files in %s\n' "$DISPLAY" "${TMPDIR:-/tmp}"
printf '%-46s %9s %11s\n' "key press to file, median of $n" "ms" "theirs/ours"
row "glimsnap: Print Screen press to BMP in place" "$ours" "" ""
row "glimsnap: xdotool started to BMP in place" "$ours_xdotool" "" "(xdotool's start-up included)"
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
for t in "maim -f bmp:$maim_ms" "import -window root (BMP):$import_ms" "scrot (PNG):$scrot_ms"; do
    row "${t%:*}" "${t##*:}" "$(ratio "${t##*:}" "$once_ms")" "$(verdict "${t##*:}" "$once_ms" "at least" 3)"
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
    } >>"$GLIM_BENCH_ROWS"
fi
