#!/usr/bin/env bash
# The PNG output on one private 1920 x 1080 x 24 Xvfb, for two screens: a
# noisy one (a plasma picture as the root) and a desktop-like one (windows of
# text on flat colours over a gradient), median of N each:
#   glimsnap, already running with /PNG: from the Print Screen press to the
#   complete PNG;
#   glimsnap --grab /PNG as a whole process;
#   scrot, maim and import writing PNG as whole processes;
# each press followed by one of the resident floor (glim_grab_floor) and one
# run of each peer, so that all take turns; the CPU time per grab of the
# program and of the floor; and the size of every file. Targets: ours at least
# 10 times faster than each peer (8 times the fastest when run on two cores),
# and no larger than scrot's file.
# usage: bench/png.sh [build dir] [N]   (configured with -DGLIM_BENCH=ON)
#        taskset -c 0,1 bench/png.sh [build dir] [N]   (two cores for everything it starts)
# With GLIM_BENCH_ROWS=<file> the figures are also appended to the file, for bench/report.sh.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
n=${2:-11}
[ "$n" -ge 1 ] && [ "$n" -le 45 ] || { echo "N is 1 to 45 (two screens share the file numbers)" >&2; exit 2; }
for f in bin/glimsnap bench/glim_grab_keystamp bench/glim_grab_floor; do
    [ -x "$build/$f" ] || { echo "no $build/$f: build with -DGLIM_BENCH=ON" >&2; exit 2; }
done
for t in Xvfb xdpyinfo xdotool inotifywait maim import scrot display convert taskset; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
. "$(dirname "$0")/lib.sh"
start_display

convert -seed 7 -size 1920x1080 plasma:fractal "$work/noisy.png"
desktop_picture "$work/desktop.png"

start_clocks "$work/out"
start_floor "$work/out"
# On two cores or fewer (taskset -c 0,1 for the whole run: the display, the
# program and the peers alike) the target is 8 times the fastest peer, on more
# 10 times each.
cores=$(nproc)
target=$([ "$cores" -le 2 ] && echo 8 || echo 10)
where=$([ "$cores" -le 2 ] && echo "two cores (cpus $(taskset -pc $$ | sed 's/.*: //'))" || echo "$cores cores")
tag=$([ "$cores" -le 2 ] && echo ", two cores" || true)
machine

size() { stat -c %s "$1"; }
row() { printf '%-40s %9.3f %11s %10s  %s\n' "$@"; }
peers=(scrot "$work/theirs/scrot.png" scrot -o {} -- maim "$work/theirs/maim.png" maim -f png {} --
    import "$work/theirs/import.png" import -window root {})
pressed=0
floors=0
for screen in noisy desktop; do
    show_on_root "$work/$screen.png" 100
    # The one-shot first: a copy that runs would take its request.
    mkdir -p "$work/once"
    once=$(whole_process "glimsnap --grab" "$work/once/ONCE.PNG" \
        "$build/bin/glimsnap" --grab /PNG /NOBMP /NONBR /FILE=ONCE "/PATH=$work/once")
    "$build/bin/glimsnap" /NOLOGO /NOMOUSE /NOSOUND /PNG /NOBMP "/PATH=$work/out" \
        >"$work/glimsnap.log" 2>&1 &
    glim=$!
    pids+=($glim)
    until_ok 100 sh -c "xdotool search --onlyvisible --pid $glim | grep -q ." || fail "glimsnap shows no window"
    sleep 0.5 # the program settles after its start
    first=$((pressed + 1))
    first_floor=$((floors + 1))
    : >"$work/peer-turns"
    # Ours, the floor and each peer by turns; the peers while the program's
    # window is on the screen too: the same picture for every file.
    cpu0=$(cpu_ms "$glim")
    floor_cpu0=$(cpu_ms "$floor")
    for ((i = 1; i <= n; i++)); do
        pressed=$((pressed + 1))
        press_until PNG "$pressed"
        sleep 0.3 # the save ends (panel, number) before anything else runs
        floors=$((floors + 1))
        press_floor "$floors"
        rm -f "$work"/out/*.RAW
        n=1 turns "${peers[@]}" >/dev/null
        cat "$work/turns" >>"$work/peer-turns"
    done
    cpu=$(per_grab "$cpu0" "$(cpu_ms "$glim")" "$n")
    floor_cpu=$(per_grab "$floor_cpu0" "$(cpu_ms "$floor")" "$n")
    ours=$(press_to_close PNG "$first")
    floor_ms=$(paste <(grep '^[0-9]' "$work/floor.log" | tail -n +"$first_floor") \
        <(closes RAW | tail -n +"$first_floor") | awk '{ printf "%.3f\n", $2 * 1000 - $1 / 1000 }' | median)
    ours_file=$(ls -t "$work"/out/*.PNG | head -n1)
    ours_size=$(size "$ours_file")
    rm -f "$work"/out/*.PNG
    kill "$glim"
    wait "$glim" 2>/dev/null || true
    scrot_size=$(size "$work/theirs/scrot.png.kept")
    peer_ms() { awk -v w="$1" '$1 == w { print $2 }' "$work/peer-turns" | median; }
    scrot_ms=$(peer_ms scrot)
    maim_ms=$(peer_ms maim)
    import_ms=$(peer_ms import)
    fastest=$(printf '%s\n' "$scrot_ms" "$maim_ms" "$import_ms" | sort -g | head -n1)

    printf '%s screen, 1920 x 1080 x 24 on %s, %s, median of %s, by turns\n' "$screen" "$DISPLAY" "$where" "$n"
    printf '%-40s %9s %11s %10s\n' "" "ms" "theirs/ours" "bytes"
    row "glimsnap: Print Screen press to PNG" "$ours" "" "$ours_size" \
        "$(awk -v a="$ours_size" -v b="$scrot_size" 'BEGIN { printf "size: %s scrot'"'"'s", a <= b ? "no larger than" : "LARGER than" }')"
    row "glimsnap --grab /PNG, whole process" "$once" "" "$(size "$work/once/ONCE.PNG.kept")" "(alone)"
    for t in "scrot:$scrot_ms:scrot.png" "maim -f png:$maim_ms:maim.png" "import -window root:$import_ms:import.png"; do
        IFS=: read -r name ms file <<<"$t"
        row "$name" "$ms" "$(ratio "$ms" "$ours")" "$(size "$work/theirs/$file.kept")" \
            "$(verdict "$ms" "$ours" "at least" "$target")"
    done
    row "  the fastest of them" "$fastest" "$(ratio "$fastest" "$ours")" "" \
        "$(verdict "$fastest" "$ours" "at least" "$target")"
    row "floor: F12 press to its file written" "$floor_ms" "" "" "(one XShmGetImage and one write)"
    printf '%-40s %9s %11s\n' "CPU per grab over $n presses" "ms" "ours/floor"
    row "glimsnap: Print Screen to PNG" "$cpu" "$(ratio "$cpu" "$floor_cpu" %.2f)" "" ""
    row "  floor: one XShmGetImage and one write" "$floor_cpu" "" "" ""
    if [ -n "${GLIM_BENCH_ROWS:-}" ]; then
        for t in "scrot:$scrot_ms" "maim -f png:$maim_ms" "import -window root:$import_ms"; do
            printf 'Print Screen to PNG (%s%s)\t%s\t%s\t%s\tms\t%s\n' "$screen" "$tag" "$ours" "${t%:*}" \
                "${t##*:}" "$(verdict "${t##*:}" "$ours" "at least" "$target")"
        done
        printf 'CPU per Print Screen to PNG (%s%s)\t%s\tresident floor\t%s\tms CPU\tours/floor %s\n' \
            "$screen" "$tag" "$cpu" "$floor_cpu" "$(ratio "$cpu" "$floor_cpu" %.2f)"
        [ -n "$tag" ] || printf 'PNG bytes (%s)\t%s\tscrot\t%s\tbytes\t%s\n' "$screen" "$ours_size" \
            "$scrot_size" "$([ "$ours_size" -le "$scrot_size" ] && echo "no larger: met" || echo "LARGER: MISSED")"
    fi >>"${GLIM_BENCH_ROWS:-/dev/null}"
done
[ -n "${GLIM_BENCH_KEEP:-}" ] && cp "$work"/*.log "$GLIM_BENCH_KEEP"/ 2>/dev/null
exit 0
