#!/usr/bin/env bash
# Times a grab on one private 1920 x 1080 x 24 Xvfb with a plasma picture as
# its root background, median of N each, ours and the peers taking turns run
# by run (A B C A B C ...), so that a machine busy for a while weighs on all alike:
#   glimsnap, already running: from the Print Screen press (as the server hands
#   it to the clients watching it) to the complete BMP file taking its name
#   (the rename that puts it in place, seen by inotify); each press followed
#   by one of the resident floor (glim_grab_floor: one XShmGetImage and one
#   write, on F12) and one run of each of maim -f bmp, import (BMP) and
#   scrot x.bmp; and the CPU time per grab of the program and of the floor
#   over the presses (/proc/PID/stat);
#   glimsnap --grab /BMP as a whole process, by turns with the same three;
#   glimsnap --grab --monitor=2 /BMP of the right half, split off as a monitor
#   of its own, by turns with maim -g (BMP) and scrot -M (BMP) of that monitor;
#   glimsnap --grab --stdout (PNG, into a file through the shell's
#   redirection) by turns with maim, import and scrot writing PNG;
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
for f in bin/glimsnap bench/glim_bench_grab bench/glim_grab_keystamp bench/glim_grab_floor; do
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
# The peers writing BMP, and the same for one monitor: "<label> <file> <command>"
# for turns.
peers_bmp=(maim "$work/theirs/maim.bmp" maim -f bmp {} -- import "$work/theirs/import.bmp"
    import -window root {} -- scrot "$work/theirs/scrot.bmp" scrot -o {})
# glimsnap --grab before a copy of it runs, which it would ask instead; each
# taking turns with the peers run by run.
mkdir -p "$work/once" "$work/base-once" "$work/monitor"
base_turn=()
[ -z "$base" ] || base_turn=(base "$work/base-once/GLSHOT00.BMP" "$base/bin/glimsnap" --grab /BMP
    "/PATH=$work/base-once" --)
once=$(turns ours "$work/once/GLSHOT00.BMP" "$build/bin/glimsnap" --grab /BMP "/PATH=$work/once" \
    -- "${base_turn[@]}" "${peers_bmp[@]}")
once_ms=$(of_turns ours "$once")
base_once_ms=$(of_turns base "$once")
png=$(turns ours ">$work/once/stdout.png" "$build/bin/glimsnap" --grab --stdout -- \
    maim "$work/theirs/maim.png" maim -f png {} -- import "$work/theirs/import.png" \
    import -window root {} -- scrot "$work/theirs/scrot.png" scrot -o {})
png_ms=$(of_turns ours "$png")
# One monitor of two: the right half, the second monitor (scrot counts from 0).
xrandr --setmonitor LEFT 960/254x1080/286+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 960/254x1080/286+960+0 none >/dev/null
monitor=$(turns ours "$work/monitor/GLSHOT00.BMP" "$build/bin/glimsnap" --grab --monitor=2 /BMP \
    "/PATH=$work/monitor" -- maim "$work/theirs/maim-g.bmp" maim -f bmp -g 960x1080+960+0 {} -- \
    scrot "$work/theirs/scrot-m.bmp" scrot -o -M 1 {})
monitor_ms=$(of_turns ours "$monitor")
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
# rounds <from> <to>: for the from'th to the to'th file, Print Screen pressed
# for the running program, F12 for the floor, and each peer run once.
floors=0
rounds() {
    local i
    for ((i = $1; i <= $2; i++)); do
        echo "$EPOCHREALTIME" >>"$work/starts.log"
        press_until BMP "$i"
        rm -f "$work"/out/*.BMP
        sleep 0.3 # the save ends (panel, number) before anything else runs
        floors=$((floors + 1))
        press_floor "$floors"
        rm -f "$work"/out/*.RAW
        n=1 turns "${peers_bmp[@]}" >/dev/null
        cat "$work/turns" >>"$work/peer-turns"
    done
}
# The press clock and the close clock, both in bash's $EPOCHREALTIME scale.
start_clocks "$work/out"
start_floor "$work/out"
floor_cpu0=$(cpu_ms "$floor")

# run_presses <label> <build> <count>: that build's program started, pressed
# count times; each press's label one a line in $work/who, its CPU time over
# the presses added to $work/cpu-<label>.
: >"$work/starts.log"
: >"$work/who"
: >"$work/peer-turns"
runs=0
run_presses() {
    local from i c0
    from=$(($(wc -l <"$work/who") + 1))
    runs=$((runs + 1))
    # Each run's files named apart, so that no two in a row share a name.
    start_program "$2" "RUN$runs"
    sleep 0.5 # the program settles after its start
    c0=$(cpu_ms "$glim")
    rounds "$from" $((from + $3 - 1))
    awk -v a="$c0" -v b="$(cpu_ms "$glim")" 'BEGIN { print b - a }' >>"$work/cpu-$1"
    for ((i = 0; i < $3; i++)); do echo "$1"; done >>"$work/who"
    kill "$glim"
    wait "$glim" 2>/dev/null || true
}
# With a second build, the two take turns, half the presses each time (two
# copies cannot both hold the key).
if [ -n "$base" ]; then
    run_presses ours "$build" $(((n + 1) / 2))
    run_presses base "$base" $(((n + 1) / 2))
    run_presses ours "$build" $((n / 2))
    run_presses base "$base" $((n / 2))
else
    run_presses ours "$build" "$n"
fi
floor_cpu=$(per_grab "$floor_cpu0" "$(cpu_ms "$floor")" "$floors")
floor_ms=$(floor_press_to_close)
cpu_of() { per_grab 0 "$(awk '{ s += $1 } END { print s }' "$work/cpu-$1")" "$(grep -c "^$1\$" "$work/who")"; }
ours_cpu=$(cpu_of ours)
[ -z "$base" ] || base_cpu=$(cpu_of base)
peer_ms() { awk -v w="$1" '$1 == w { print $2 }' "$work/peer-turns" | median; }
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
# peer_rows <ours> <target> <label:name>...: a row for each peer of the last turns.
peer_rows() {
    local ours=$1 target=$2 t ms
    shift 2
    for t in "$@"; do
        ms=$(of_turns "${t%%:*}" "$turns_out")
        row "${t#*:}" "$ms" "$(ratio "$ms" "$ours")" "$(verdict "$ms" "$ours" "at least" "$target")"
    done
}
machine
printf 'grab of %s, 1920 x 1080 x 24; files in %s; ours and the peers by turns\n' "$DISPLAY" "${TMPDIR:-/tmp}"
printf '%-46s %9s %11s\n' "key press to file, median of $n" "ms" "theirs/ours"
row "glimsnap: Print Screen press to BMP in place" "$ours" "" ""
row "glimsnap: xdotool started to BMP in place" "$ours_xdotool" "" "(xdotool's start-up included)"
[ -z "$base" ] || row "  the same, $base_name" "$base_press" "$(ratio "$base_press" "$ours" %.2f)" \
    "$(verdict "$base_press" "$ours" "at least" 1)"
row "floor: F12 press to its file written" "$floor_ms" "$(ratio "$floor_ms" "$ours" %.2f)" \
    "(one XShmGetImage and one write, resident)"
for t in "maim:maim -f bmp" "import:import -window root (BMP)" "scrot:scrot x.bmp"; do
    ms=$(peer_ms "${t%%:*}")
    row "${t#*:}" "$ms" "$(ratio "$ms" "$ours")" "$(verdict "$ms" "$ours" "at least" 5)"
done
printf '%-46s %9s %11s\n' "CPU per grab over $n presses (/proc/PID/stat)" "ms" "ours/floor"
row "glimsnap: Print Screen to BMP" "$ours_cpu" "$(ratio "$ours_cpu" "$floor_cpu" %.2f)" \
    "$(verdict "$ours_cpu" "$floor_cpu" "at most" 1.5)"
[ -z "$base" ] || row "  the same, $base_name" "$base_cpu" "$(ratio "$base_cpu" "$floor_cpu" %.2f)" ""
row "  floor: one XShmGetImage and one write" "$floor_cpu" "" "(ticks of $((1000 / $(getconf CLK_TCK))) ms over all presses)"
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
[ -z "$base" ] || row "  the same, $base_name" "$base_once_ms" \
    "$(ratio "$base_once_ms" "$once_ms" %.2f)" "$(verdict "$base_once_ms" "$once_ms" "at least" 1)"
turns_out=$once peer_rows "$once_ms" 3 "maim:maim -f bmp" "import:import -window root (BMP)" "scrot:scrot x.bmp"
row "glimsnap --grab --monitor=2 /BMP (960 x 1080)" "$monitor_ms" "" ""
turns_out=$monitor peer_rows "$monitor_ms" 3 "maim:maim -f bmp -g 960x1080+960+0" "scrot:scrot -M 1 x.bmp"
row "glimsnap --grab --stdout (PNG) >file" "$png_ms" "" ""
turns_out=$png peer_rows "$png_ms" 3 "maim:maim (PNG)" "import:import -window root (PNG)" "scrot:scrot (PNG)"

# For bench/report.sh: what, ours, the peer, the peer's figure, the unit and
# the verdict, tab-separated.
if [ -n "${GLIM_BENCH_ROWS:-}" ]; then
    out_row() { printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$@"; }
    # peer_out <what> <ours> <target> <turns output> <label:name>...
    peer_out() {
        local what=$1 ours=$2 target=$3 from=$4 t ms
        shift 4
        for t in "$@"; do
            ms=$(of_turns "${t%%:*}" "$from")
            out_row "$what" "$ours" "${t#*:}" "$ms" ms "$(verdict "$ms" "$ours" "at least" "$target")"
        done
    }
    {
        out_row 'screen copy (warm)' "$copy" 'bare XShmGetImage' "$floor" ms \
            "ours/floor $(ratio "$copy" "$floor" %.2f), $(verdict "$copy" "$floor" "at most" 1.5)"
        out_row 'screen copy (caches evicted)' "$copy_cold" 'bare XShmGetImage' "$floor_cold" ms \
            "ours/floor $(ratio "$copy_cold" "$floor_cold" %.2f), $(verdict "$copy_cold" "$floor_cold" "at most" 1.5)"
        for t in "maim:maim -f bmp" "import:import (BMP)" "scrot:scrot x.bmp"; do
            ms=$(peer_ms "${t%%:*}")
            out_row 'Print Screen to BMP closed' "$ours" "${t#*:}" "$ms" ms "$(verdict "$ms" "$ours" "at least" 5)"
        done
        out_row 'Print Screen to BMP closed' "$ours" 'resident floor' "$floor_ms" ms \
            "ours/floor $(ratio "$ours" "$floor_ms" %.2f)"
        out_row 'CPU per Print Screen to BMP' "$ours_cpu" 'resident floor' "$floor_cpu" 'ms CPU' \
            "ours/floor $(ratio "$ours_cpu" "$floor_cpu" %.2f), $(verdict "$ours_cpu" "$floor_cpu" "at most" 1.5)"
        peer_out 'glimsnap --grab /BMP, whole process' "$once_ms" 3 "$once" "maim:maim -f bmp" \
            "import:import (BMP)" "scrot:scrot x.bmp"
        peer_out 'glimsnap --grab --stdout (PNG), whole process' "$png_ms" 3 "$png" "maim:maim (PNG)" \
            "import:import (PNG)" "scrot:scrot (PNG)"
        if [ -n "$base" ]; then
            out_row 'Print Screen to BMP closed' "$ours" "$base_name" "$base_press" ms \
                "$(verdict "$base_press" "$ours" "at least" 1)"
            out_row 'glimsnap --grab /BMP, whole process' "$once_ms" "$base_name" "$base_once_ms" ms \
                "$(verdict "$base_once_ms" "$once_ms" "at least" 1)"
            out_row 'CPU per Print Screen to BMP' "$ours_cpu" "$base_name" "$base_cpu" 'ms CPU' ""
        fi
        peer_out 'glimsnap --grab of one monitor, whole process' "$monitor_ms" 3 "$monitor" \
            "maim:maim -f bmp -g" "scrot:scrot -M 1 x.bmp"
    } >>"$GLIM_BENCH_ROWS"
fi
