#!/usr/bin/env bash
# The clipboard on headless sway, through data control: after Print through
# the binding (the program's window not focused, on another workspace), another
# program reads the picture as BMP and as PPM, each equal pel for pel to the
# screen; a later grab replaces it.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

start_sway 800x600 "$BIN/glimsnap --grab"
pattern_background
start_session_program program /NOLOGO /NOSOUND /NOMOUSE /CLIP /BMP "/PATH=$WORK/out"
as_user swaymsg '[app_id=glimsnap] move container to workspace 2' >/dev/null
sleep 0.3

# grab_to <bmp>: Print through the binding until the BMP is written whole.
grab_to() {
    local try
    for try in 1 2 3; do
        as_user wtype -k Shift_L -k Print
        wait_for 8 bmp_complete "$1" && break
    done
    bmp_complete "$1" || fail "Print through the binding wrote no complete $1"
    sleep 0.5
}

reference "$WORK/screen.ppm"
grab_to "$WORK/out/GLSHOT00.BMP"
clipboard_is "$WORK/screen.ppm"

# Another screen, another picture on the clipboard.
show_window 300 200 still
as_user swaymsg '[app_id=still] move position 50 40' >/dev/null
sleep 0.3
reference "$WORK/screen2.ppm"
grab_to "$WORK/out/GLSHOT01.BMP"
as_user wl-paste -t image/bmp >"$WORK/clip2.bmp" || fail "wl-paste failed the second time"
differ=$(same_pels "$WORK/clip2.bmp" "$WORK/screen2.ppm") || fail "$differ"
[ "$differ" = 0 ] || fail "the second picture on the clipboard differs in $differ pels"
[ -s "$GLIM_BOX_LOG" ] && fail "$(cat "$GLIM_BOX_LOG")"
stop_sway
echo "ok"
