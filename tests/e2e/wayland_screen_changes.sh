#!/usr/bin/env bash
# On a headless sway, the outputs change while the window runs: after an
# output is added and after a mode is changed, the next grab the running copy
# is asked for is grim's picture of the layout as it is then, and a monitor
# grab by name, by number and "pointer" (the output with the focus: Wayland
# tells no program where the pointer is, which is said once) is that
# output's rectangle of it; the same for a --grab with no copy running.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

# check <case> <expected size> [<x,y,w,h of grim's picture>] [<option...>]:
# one grab against grim's picture, or that rectangle of it, taken just
# before or just after it (the window's text cursor blinks meanwhile).
check() {
    local case=$1 size=$2 box=${3:-} out="$WORK/out/$1"
    shift 3 || shift $#
    as_user mkdir -p "$out"
    reference "$WORK/$case.ppm"
    as_user "$BIN/glimsnap" --grab /BMP /NOMOUSE /NOSOUND /NONBR /FILE=SHOT "/PATH=$out" "$@" \
        >"$WORK/grab.log" 2>"$WORK/grab.err" || fail "$case: --grab failed: $(cat "$WORK/grab.err")"
    reference "$WORK/$case-after.ppm"
    [ "$(cat "$WORK/grab.log")" = "$out/SHOT.BMP" ] || fail "$case: $(cat "$WORK/grab.log")"
    [ "$(picture_size "$out/SHOT.BMP")" = "$size" ] ||
        fail "$case: the BMP is $(picture_size "$out/SHOT.BMP"), not $size"
    local before after
    before=$(same_pels "$out/SHOT.BMP" "$WORK/$case.ppm" $box) || fail "$case: $before"
    [ "$before" = 0 ] && return 0
    after=$(same_pels "$out/SHOT.BMP" "$WORK/$case-after.ppm" $box) || fail "$case: $after"
    [ "$after" = 0 ] ||
        fail "$case: the BMP differs from grim's picture in $before pels (in $after from the one after)"
}

told='this desktop does not tell where the pointer is; the output with the focus is taken'

SWAY_EXTRA_CONFIG="output HEADLESS-2 mode 640x480 position 1280 0" start_sway 1280x720
pattern_background
start_session_program window /NOLOGO /NOSOUND /NOMOUSE
check start 1280x720

as_user swaymsg create_output >/dev/null
second() { as_user swaymsg -t get_outputs | grep -q HEADLESS-2; }
wait_for 10 second || fail "no second output"
pattern_background
check "an output added" 1920x720
check "the added output by name" 640x480 1280,0,640,480 --monitor=headless-2
check "the first output by number" 1280x720 0,0,1280,720 --monitor=1

as_user swaymsg "output HEADLESS-1 mode 1024x768; output HEADLESS-2 position 1024 0" >/dev/null
wait_for 10 as_user sh -c 'swaymsg -t get_outputs | grep -q "\"width\": 1024"' ||
    fail "the mode did not change"
pattern_background
check "a mode changed" 1664x768
check "the output moved, by number" 640x480 1024,0,640,480 --monitor=2
as_user swaymsg focus output HEADLESS-2 >/dev/null
check "the focused output for the pointer's" 640x480 1024,0,640,480 --monitor=pointer
as_user swaymsg focus output HEADLESS-1 >/dev/null
check "the other focused output" 1024x768 0,0,1024,768 --monitor=pointer
[ "$(grep -cF "$told" "$WORK/window.log")" = 1 ] ||
    fail "the window did not say once what stands for the pointer: $(cat "$WORK/window.log")"
! box_logged "could not be read" || fail "a box said: $(cat "$GLIM_BOX_LOG")"
ended "$GLIM" && fail "the window has gone: $(cat "$WORK/window.log")"
kill "$GLIM"
wait "$GLIM" 2>/dev/null || true

# With no copy running, the one-shot reads the outputs itself.
check "alone, by name" 640x480 1024,0,640,480 --monitor=HEADLESS-2
as_user swaymsg focus output HEADLESS-2 >/dev/null
check "alone, the pointer's" 640x480 1024,0,640,480 --monitor=pointer
[ "$(grep -cF "$told" "$WORK/grab.err")" = 1 ] ||
    fail "the one-shot did not say once what stands for the pointer: $(cat "$WORK/grab.err")"
status=0
as_user "$BIN/glimsnap" --grab /BMP "/PATH=$WORK/out" --monitor=HEADLESS-7 >/dev/null \
    2>"$WORK/none.err" || status=$?
[ "$status" = 1 ] || fail "no such output: status $status"
grep -qF 'no monitor "HEADLESS-7" is on the screen' "$WORK/none.err" ||
    fail "no such output: said $(cat "$WORK/none.err")"
stop_sway
echo ok
