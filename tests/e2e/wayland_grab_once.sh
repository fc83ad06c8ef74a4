#!/usr/bin/env bash
# On a headless sway: `glimsnap --grab /BMP` writes the screen equal pel for
# pel to what grim reads just before, on outputs of an even and an odd size
# and on two outputs side by side (one picture of the layout); the running
# program shows its window on the compositor, not on an X server.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

# check <case> <expected size>: one grab against grim's picture.
check() {
    local case=$1 size=$2 out="$WORK/out/$1"
    as_user mkdir -p "$out"
    reference "$WORK/$case.ppm"
    as_user "$BIN/glimsnap" --grab /BMP /NOMOUSE /NOSOUND "/PATH=$out" >"$WORK/grab.log" 2>&1 ||
        fail "$case: --grab failed"
    [ "$(cat "$WORK/grab.log")" = "$out/GLSHOT00.BMP" ] || fail "$case: $(cat "$WORK/grab.log")"
    [ "$(picture_size "$out/GLSHOT00.BMP")" = "$size" ] ||
        fail "$case: the BMP is $(picture_size "$out/GLSHOT00.BMP"), not $size"
    local differ
    differ=$(same_pels "$out/GLSHOT00.BMP" "$WORK/$case.ppm") || fail "$case: $differ"
    [ "$differ" = 0 ] || fail "$case: the BMP differs from grim's picture in $differ pels"
}

start_sway 1920x1080
pattern_background
check even 1920x1080

# The program's own window is a window of the compositor.
(cd "$WORK" && exec setpriv --reuid=$SWAY_USER --regid=$SWAY_USER --clear-groups \
    env HOME="$WORK/home" XDG_RUNTIME_DIR="$SWAY_RUN" WAYLAND_DISPLAY=wayland-1 \
    XDG_CONFIG_HOME="$WORK/config" LSAN_OPTIONS="$LSAN_OPTIONS" GLIM_BOX_LOG="$GLIM_BOX_LOG" \
    "$BIN/glimsnap" /NOLOGO /NOSOUND >"$WORK/program.log" 2>&1) &
GLIM=$!
PIDS+=($GLIM)
shown() { as_user swaymsg -t get_tree | grep -q '"app_id": "glimsnap"'; }
wait_for 20 shown || fail "glimsnap shows no window on sway"
kill "$GLIM"
wait "$GLIM" 2>/dev/null || true
stop_sway

start_sway 1001x601
pattern_background
check odd 1001x601
stop_sway

SWAY_EXTRA_CONFIG="output HEADLESS-2 mode 640x480 position 1001 0" start_sway 1001x601
as_user swaymsg create_output >/dev/null
second() { as_user swaymsg -t get_outputs | grep -q HEADLESS-2; }
wait_for 10 second || fail "no second output"
pattern_background
check two 1641x601
stop_sway
echo "ok"
