#!/usr/bin/env bash
# On a headless sway: `glimsnap --grab /BMP` writes the screen equal pel for
# pel to what grim reads just before, on outputs of an even and an odd size,
# turned and flipped, scaled by 2 (in logical pels: each the mean of its 2 by
# 2 device pels) and on two outputs side by side (one picture of the layout);
# the running program shows its window on the compositor, not on an X server.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

# check <case> <expected size> [<reduced by>]: one grab against grim's
# picture, brought to logical pels (the mean of each square of so many device
# pels) where the output is scaled.
check() {
    local case=$1 size=$2 out="$WORK/out/$1"
    as_user mkdir -p "$out"
    reference "$WORK/$case.ppm"
    if [ -n "${3:-}" ]; then
        /usr/bin/python3 -c 'import sys; from PIL import Image
Image.open(sys.argv[1]).reduce(int(sys.argv[2])).save(sys.argv[1])' "$WORK/$case.ppm" "$3"
    fi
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
start_session_program program /NOLOGO /NOSOUND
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
for turn in "90 601x1001" "flipped-270 601x1001" "180 1001x601"; do
    SWAY_EXTRA_CONFIG="output HEADLESS-1 transform ${turn% *}" start_sway 1001x601
    pattern_background
    check "turned-${turn% *}" "${turn#* }"
    stop_sway
done

SWAY_EXTRA_CONFIG="output HEADLESS-1 scale 2" start_sway 1280x800
pattern_background
check scaled 640x400 2
stop_sway
echo "ok"
