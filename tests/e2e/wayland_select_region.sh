#!/usr/bin/env bash
# Partial screen on headless sway: Print through the binding freezes the
# screen on an overlay; a drag of the left button through a virtual pointer
# shows the box's frame of black and white, the dashed cross-hair and the
# read-out on its plate, and Return writes a BMP of exactly the dragged rectangle, equal
# to that part of grim's picture before the grab; Esc writes nothing and the
# overlay goes; a box moved with the right button follows the pointer.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

W=1024 H=768
start_sway ${W}x$H "$BIN/glimsnap --grab"
pattern_background
start_session_program program /NOLOGO /NOSOUND /NOMOUSE /PART /BMP "/PATH=$WORK/out"
as_user swaymsg '[app_id=glimsnap] move container to workspace 2' >/dev/null
sleep 0.3
reference "$WORK/before.ppm"

# The headless seat has a pointer only while a virtual one lives: each waits
# a moment first, so that the program has made its pointer before the motion
# comes (a busy machine lost the first motions, and so the cross-hair).
pointer() { as_user "$WL_CLIENT" pointer $W $H wait 150 "$@" || fail "the virtual pointer failed: $*"; }
keys() { as_user wtype -k Shift_L "$@"; }
# changed: grim's picture is no longer the screen before the grab.
changed() {
    as_user grim -t ppm - >"$WORK/now.ppm" && ! cmp -s "$WORK/now.ppm" "$WORK/before.ppm"
}
# select_up: Print, then the pointer moved until the cross-hair shows.
select_up() {
    local try
    for try in 1 2 3 4 5; do
        keys -k Print
        sleep 0.5
        pointer move 500 400
        wait_for 3 changed && return 0
    done
    fail "Print through the binding shows no selection"
}

select_up
# Each step waits: the program reads the pointer's place when it takes the
# step's message, as on X11.
pointer move 100 120 wait 500 down 1 wait 500 move 300 250 wait 300 move 400 350 wait 500 up 1 wait 300
sleep 0.5
# figures_match: the overlay shows the box, the cross-hair and the read-out.
figures_match() {
    as_user grim -t ppm - >"$WORK/figures.ppm"
    /usr/bin/python3 "$(dirname "$0")/lib/frame_figures.py" "$WORK/figures.ppm" "$WORK/before.ppm" \
        100 120 400 350 400 350
}
# A busy machine shows them late.
wait_for 5 figures_match || {
    figures_match || true
    [ -n "${GLIM_SHOT:-}" ] && cp "$WORK/figures.ppm" "$WORK/before.ppm" "$GLIM_SHOT"
    fail "the figures are not on the overlay as they should be"
}
# return_until <file>: Return until the file is written whole (a key of a
# new virtual keyboard may be lost while its keymap comes).
return_until() {
    local try
    for try in 1 2 3; do
        keys -k Return
        wait_for 5 bmp_complete "$1" && return 0
    done
    return 1
}
bmp="$WORK/out/GLSHOT00.BMP"
return_until "$bmp" || fail "Return wrote no complete BMP"
[ "$(picture_size "$bmp")" = 301x231 ] || fail "the BMP is $(picture_size "$bmp"), not 301x231"
differ=$(same_pels "$bmp" "$WORK/before.ppm" 100,120,301,231) || fail "$differ"
[ "$differ" = 0 ] || fail "the BMP differs from the dragged rectangle in $differ pels"
gone() { as_user grim -t ppm - >"$WORK/now.ppm" && cmp -s "$WORK/now.ppm" "$WORK/before.ppm"; }
wait_for 5 gone || fail "the overlay stays after Return"

# Esc: nothing is written, the overlay goes.
sleep 1
select_up
pointer move 50 50 wait 500 down 1 wait 500 move 200 200 wait 500 up 1
for try in 1 2 3; do
    keys -k Escape
    wait_for 3 gone && break
done
gone || fail "the overlay stays after Esc"
sleep 1
[ "$(ls "$WORK/out")" = GLSHOT00.BMP ] || fail "after Esc the files are: $(ls "$WORK/out")"

# The box of the last grab, moved with the right button by 30 and 20 pels.
sleep 1
select_up
pointer move 150 150 wait 500 down 2 wait 500 move 170 160 wait 300 move 180 170 wait 500 up 2 wait 300
bmp="$WORK/out/GLSHOT01.BMP"
return_until "$bmp" || fail "Return after a move wrote no complete BMP"
[ "$(picture_size "$bmp")" = 301x231 ] || fail "the moved box is $(picture_size "$bmp")"
differ=$(same_pels "$bmp" "$WORK/before.ppm" 130,140,301,231) || fail "$differ"
[ "$differ" = 0 ] || fail "the moved box differs from that rectangle in $differ pels"
[ -s "$GLIM_BOX_LOG" ] && fail "$(cat "$GLIM_BOX_LOG")"
stop_sway
echo "ok"
