#!/usr/bin/env bash
# Headless GNOME (gnome-shell 43) through its own screenshot portal: the
# first grab waits while the desktop asks whether programs may take
# screenshots, and a second grab asked meanwhile is refused at once with the
# reason; `--grab` BMP and PNG equal the shell's own screenshot pel for pel,
# and so does a grab that reaches the running copy; no Screenshot-N.png is
# left in the home; `--grab --select` waits on the portal's own dialog.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/desktops.bash"

DESKTOP_ENV=(XDG_CURRENT_DESKTOP=GNOME)
start_buses
(exec_as_user gnome-shell --headless --wayland --no-x11 --virtual-monitor 1920x1080 \
    --wayland-display glim-desktop >"$WORK/shell.log" 2>&1) &
PIDS+=($!)
wait_desktop 30
mkdir -p "$WORK/ref"
chown $SWAY_USER:$SWAY_USER "$WORK/ref"
SHELL_PICTURE=(/usr/bin/python3 "$WORK/tools/gnome_shell.py" screenshot)
keys() { as_user /usr/bin/python3 "$WORK/tools/gnome_shell.py" keys "$@"; }
as_user mkdir -p "$WORK/out/first" "$WORK/out/refused" "$WORK/out/window" "$WORK/out/cancelled"
sleep 2

# The first grab: the access dialog shows, and waits for its answer.
(cd "$WORK" && exec_as_user "$BIN/glimsnap" --grab /BMP /NOMOUSE "/PATH=$WORK/out/first" \
    >"$WORK/first.log" 2>&1) &
FIRST=$!
PIDS+=($FIRST)
sleep 4
ended "$FIRST" && fail "the first grab did not wait for the access dialog: $(cat "$WORK/first.log")"
# Asked while that dialog shows: refused at once, and said.
session_grab refused /BMP "/PATH=$WORK/out/refused"
[ "$GRAB_STATUS" = 1 ] || fail "a grab while the access dialog shows ends with $GRAB_STATUS"
grep -qF "Already showing a system access dialog" "$WORK/refused.log" ||
    fail "a grab while the access dialog shows says: $(cat "$WORK/refused.log")"
[ -z "$(ls "$WORK/out/refused")" ] || fail "the refused grab wrote $(ls "$WORK/out/refused")"
ended "$FIRST" && fail "the first grab ended while its dialog showed: $(cat "$WORK/first.log")"
# Allowed: Tab to the allowing button, then Return.
keys Tab Return
wait_exit "$FIRST" 20
[ "$STATUS" = 0 ] || fail "the first grab, allowed, ends with $STATUS: $(cat "$WORK/first.log")"
# Taken as the dialog fades: the whole screen, not yet a still one.
[ "$(picture_size "$WORK/out/first/GLSHOT00.BMP")" = 1920x1080 ] ||
    fail "the first grab is $(picture_size "$WORK/out/first/GLSHOT00.BMP")"

# Allowed once, allowed for good: a BMP and a PNG at once, each the screen.
sleep 2
for form in BMP PNG; do
    as_user mkdir -p "$WORK/out/$form"
    still_reference "$WORK/ref/$form-before.png" "${SHELL_PICTURE[@]}"
    session_grab "$form" /$form /NOMOUSE "/PATH=$WORK/out/$form"
    [ "$GRAB_STATUS" = 0 ] || fail "--grab /$form ends with $GRAB_STATUS: $(cat "$WORK/$form.log")"
    still_reference "$WORK/ref/$form-after.png" "${SHELL_PICTURE[@]}"
    grab_like "$WORK/out/$form/GLSHOT00.$form" "$WORK/ref/$form-before.png" "$WORK/ref/$form-after.png"
done

running_copy_grab "${SHELL_PICTURE[@]}"

# The portal's screenshot dialog for a selection: the grab waits for it
# (its keys cannot be typed to it here: the remote desktop's keyboard does
# not reach the portal's window), and ends with nothing written.
(cd "$WORK" && exec_as_user "$BIN/glimsnap" --grab --select /BMP "/PATH=$WORK/out/cancelled" \
    >"$WORK/cancelled.log" 2>&1) &
SELECT=$!
PIDS+=($SELECT)
sleep 5
ended "$SELECT" && fail "--grab --select did not wait for the dialog: $(cat "$WORK/cancelled.log")"
kill "$SELECT"
wait "$SELECT" 2>/dev/null || true
[ -z "$(ls "$WORK/out/cancelled")" ] || fail "an unanswered selection wrote $(ls "$WORK/out/cancelled")"

# The portal's own files are gone.
left=$(cd "$WORK/home" && ls Screenshot*.png 2>/dev/null || true)
[ -z "$left" ] || fail "the portal's files are left in the home: $left"
echo "ok"
