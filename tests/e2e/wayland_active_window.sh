#!/usr/bin/env bash
# Active window on headless sway: Print through the binding takes the focused
# window with its title bar and borders, as sway reports its rectangle, equal
# pel for pel to that part of grim's picture; with no window focused nothing
# is grabbed; where the compositor has no sway IPC the full screen is taken
# and standard error says so once.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

start_sway 1280x800 "$BIN/glimsnap --grab"
pattern_background
start_session_program program /NOLOGO /NOSOUND /NOMOUSE /ACTIVE /BMP "/PATH=$WORK/out"
# Its own window elsewhere; the user works in another one.
as_user swaymsg '[app_id=glimsnap] move container to workspace 2' >/dev/null
show_window 401 203 still
rect=$(focused_rect)
[ -n "$rect" ] || fail "sway has no focused window"
bmp="$WORK/out/GLSHOT00.BMP"
reference "$WORK/before.ppm"
for try in 1 2 3; do
    as_user wtype -k Shift_L -k Print
    wait_for 8 bmp_complete "$bmp" && break
done
bmp_complete "$bmp" || fail "Print through the binding wrote no complete BMP"
w=$(echo "$rect" | cut -d, -f3) h=$(echo "$rect" | cut -d, -f4)
[ "$(picture_size "$bmp")" = "${w}x$h" ] ||
    fail "the BMP is $(picture_size "$bmp"), sway's focused window $rect"
differ=$(same_pels "$bmp" "$WORK/before.ppm" "$rect") || fail "$differ"
[ "$differ" = 0 ] || fail "the BMP differs from the window in grim's picture in $differ pels"
kill "$GLIM" "$WINDOW"
wait "$GLIM" "$WINDOW" 2>/dev/null || true

# Nothing focused but the empty workspace.
no_windows() { ! as_user swaymsg -t get_tree | grep -q '"app_id"'; }
wait_for 10 no_windows || fail "the windows do not go"
status=0
as_user "$BIN/glimsnap" --grab /BMP /ACTIVE "/PATH=$WORK/out" >"$WORK/none.log" 2>&1 || status=$?
[ "$status" = 1 ] && grep -q "no active window" "$WORK/none.log" ||
    fail "with no window focused: status $status, $(cat "$WORK/none.log")"

# A compositor without sway's IPC.
as_user mkdir "$WORK/out/noipc"
reference "$WORK/screen.ppm"
SWAYSOCK="" as_user env -u SWAYSOCK "$BIN/glimsnap" --grab /BMP /ACTIVE "/PATH=$WORK/out/noipc" \
    >"$WORK/noipc.log" 2>"$WORK/noipc.err" || fail "without sway IPC: $(cat "$WORK/noipc.err")"
[ "$(grep -c 'does not tell which window is active' "$WORK/noipc.err")" = 1 ] ||
    fail "without sway IPC, standard error says: $(cat "$WORK/noipc.err")"
differ=$(same_pels "$WORK/out/noipc/GLSHOT00.BMP" "$WORK/screen.ppm") || fail "$differ"
[ "$differ" = 0 ] || fail "without sway IPC the BMP differs from the screen in $differ pels"
stop_sway
echo "ok"
