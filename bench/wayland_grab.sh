#!/usr/bin/env bash
# Times a grab on one private headless sway (1920 x 1080, a plasma picture as
# its background, run as an unprivileged user like the Wayland tests), median
# of N each:
#   glimsnap, already running, with Print bound in sway to `glimsnap --grab`:
#   from the binding's start (a stamp its command writes before it becomes
#   `glimsnap --grab`) to the close of the BMP seen by inotify, the request
#   channel and the running copy's grab and save included; and the same from
#   the start of the `wtype` that presses Print;
#   glimsnap --grab /BMP as a whole process, against grim (PNG, its default
#   level) and grim -t ppm;
# ours and grim's two take turns run by run (each press followed by one run of
# each of grim's, the one-shot likewise), so that a machine busy for a while
# weighs on all alike.
# usage: bench/wayland_grab.sh [build dir] [N]   (run as root: sway runs as 65534)
# With GLIM_BENCH_ROWS=<file> the figures are also appended to the file, for
# bench/report.sh.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
n=${2:-21}
[ "$n" -ge 1 ] && [ "$n" -le 90 ] || { echo "N is 1 to 90 (the file number has two digits)" >&2; exit 2; }
for t in sway swaybg grim wtype inotifywait convert setpriv; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
# It runs this script again in a scope of its own: with the script's own arguments.
E2E_SCRIPT_ARGS=("$@")
. "$(dirname "$0")/../tests/e2e/lib/common.bash" "$build/bin"
. "$(dirname "$0")/../tests/e2e/lib/sway.bash"

median() { # values, one a line, on stdin
    sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The binding: a stamp, then glimsnap --grab in its place.
cat >"$WORK/bound.sh" <<SH
echo \$EPOCHREALTIME >>"$WORK/out/stamps"
exec "$BIN/glimsnap" --grab
SH
chmod 755 "$WORK/bound.sh"
start_sway 1920x1080 "bash $WORK/bound.sh"
convert -seed 7 -size 1920x1080 plasma:fractal "$WORK/screen.png"
chmod 644 "$WORK/screen.png"
as_user swaymsg output '*' bg "$WORK/screen.png" stretch >/dev/null
sleep 1

# one_run <label> <output file> <command...>: one run as the session's user,
# "<label> <ms>"; {} in the command stands for the file, removed after.
one_run() {
    local label=$1 out=$2 s e
    shift 2
    s=$EPOCHREALTIME
    as_user "${@//\{\}/$out}" >/dev/null 2>&1
    e=$EPOCHREALTIME
    [ -s "$out" ] || fail "$label wrote nothing"
    rm -f "$out"
    awk -v w="$label" -v s="$s" -v e="$e" 'BEGIN { printf "%s %.3f\n", w, (e - s) * 1000 }'
}
grims() { # one run of each of grim's
    one_run grim "$WORK/out/theirs/grim.png" grim {}
    one_run ppm "$WORK/out/theirs/grim.ppm" grim -t ppm {}
}
of() { awk -v w="$1" '$1 == w { print $2 }' "$2" | median; }
as_user mkdir -p "$WORK/out/once" "$WORK/out/theirs" "$WORK/out/bound"
# The one-shot and grim by turns, run by run.
for ((i = 1; i <= n; i++)); do
    one_run once "$WORK/out/once/GLSHOT00.BMP" "$BIN/glimsnap" --grab /BMP /NOMOUSE "/PATH=$WORK/out/once"
    grims
done >"$WORK/once-turns"
once_ms=$(of once "$WORK/once-turns")
png_ms=$(of grim "$WORK/once-turns")
ppm_ms=$(of ppm "$WORK/once-turns")

start_session_program program /NOLOGO /NOMOUSE /NOSOUND /BMP "/PATH=$WORK/out/bound"
as_user swaymsg '[app_id=glimsnap] move container to workspace 2' >/dev/null
mkfifo "$WORK/events"
inotifywait -m -e close_write --format %f "$WORK/out/bound" >"$WORK/events" 2>"$WORK/inotify.log" &
PIDS+=($!)
while IFS= read -r f; do printf '%s %s\n' "$EPOCHREALTIME" "$f"; done <"$WORK/events" >"$WORK/close.log" &
PIDS+=($!)
wait_for 5 grep -q "Watches established" "$WORK/inotify.log" || fail "inotifywait did not start"
sleep 0.5
closed() { [ "$(grep -c 'BMP$' "$WORK/close.log")" -ge "$1" ]; }
: >"$WORK/starts.log"
: >"$WORK/bound-turns"
# Each press followed by one run of each of grim's, by turns.
for ((i = 1; i <= n; i++)); do
    echo "$EPOCHREALTIME" >>"$WORK/starts.log"
    # The first key of a wtype run is lost.
    as_user wtype -k Shift_L -k Print
    wait_for 5 closed "$i" || fail "press $i wrote no BMP"
    rm -f "$WORK"/out/bound/*.BMP
    sleep 0.3 # the save ends before anything else runs
    grims >>"$WORK/bound-turns"
done
closes=$(grep 'BMP$' "$WORK/close.log" | cut -d' ' -f1)
[ "$(wc -l <"$WORK/out/stamps")" -eq "$n" ] || fail "the binding ran $(wc -l <"$WORK/out/stamps") times for $n"
bound_ms=$(paste "$WORK/out/stamps" <(echo "$closes") |
    awk '{ printf "%.3f\n", ($2 - $1) * 1000 }' | median)
wtype_ms=$(paste "$WORK/starts.log" <(echo "$closes") |
    awk '{ printf "%.3f\n", ($2 - $1) * 1000 }' | median)
bound_png_ms=$(of grim "$WORK/bound-turns")
bound_ppm_ms=$(of ppm "$WORK/bound-turns")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1fx", a / b }'; }
verdict() { # a, b, "at least" or "at most", target: whether a / b meets it
    awk -v a="$1" -v b="$2" -v w="$3" -v t="$4" 'BEGIN {
        ok = w == "at least" ? a / b >= t : a / b <= t
        printf "target %s %sx: %s", w, t, ok ? "met" : "MISSED" }'
}
row() { printf '%-46s %9.3f %11s   %s\n' "$@"; }
printf 'machine: load %s; %s cores, this run on %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc --all)" "$(nproc)"
printf 'grab of a headless sway, 1920 x 1080; files in %s; ours and grim by turns\n' "${TMPDIR:-/tmp}"
printf '%-46s %9s %11s\n' "median of $n" "ms" "theirs/ours"
row "glimsnap: binding started to BMP closed" "$bound_ms" "" "(--grab and the request included)"
row "glimsnap: wtype started to BMP closed" "$wtype_ms" "" "(wtype's start-up included)"
row "glimsnap --grab /BMP, whole process" "$once_ms" "" ""
row "grim (PNG)" "$png_ms" "$(ratio "$png_ms" "$once_ms")" "$(verdict "$png_ms" "$once_ms" "at least" 3)"
row "grim -t ppm" "$ppm_ms" "$(ratio "$ppm_ms" "$once_ms")" "$(verdict "$ppm_ms" "$once_ms" "at least" 1)"
row "  by turns with the binding: grim (PNG)" "$bound_png_ms" "$(ratio "$bound_png_ms" "$bound_ms")" \
    "$(verdict "$bound_png_ms" "$bound_ms" "at least" 3)"
row "  by turns with the binding: grim -t ppm" "$bound_ppm_ms" "$(ratio "$bound_ppm_ms" "$bound_ms")" \
    "$(verdict "$bound_ppm_ms" "$bound_ms" "at least" 1)"

if [ -n "${GLIM_BENCH_ROWS:-}" ]; then
    {
        for t in "grim:$bound_png_ms:3" "grim -t ppm:$bound_ppm_ms:1"; do
            IFS=: read -r name ms target <<<"$t"
            printf 'Wayland: Print binding to BMP closed\t%s\t%s\t%s\tms\t%s\n' "$bound_ms" "$name" "$ms" \
                "$(verdict "$ms" "$bound_ms" "at least" "$target")"
        done
        for t in "grim:$png_ms:3" "grim -t ppm:$ppm_ms:1"; do
            IFS=: read -r name ms target <<<"$t"
            printf 'Wayland: glimsnap --grab /BMP, whole process\t%s\t%s\t%s\tms\t%s\n' "$once_ms" "$name" \
                "$ms" "$(verdict "$ms" "$once_ms" "at least" "$target")"
        done
    } >>"$GLIM_BENCH_ROWS"
fi
