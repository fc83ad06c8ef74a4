#!/usr/bin/env bash
# F1 in the panel opens the help window on the panel of the control that has
# the focus, with the library read from GLIMSNAP.HLP beside the program and no
# help error. What the window shows is read back through the clipboard.
. "$(dirname "$0")/lib/common.bash"
start_display 24

help_up() { xdotool search --onlyvisible --name "^Glimmet Help Window$"; }

# help_shows <title>: the help window's text, selected whole and copied, begins
# with the panel title <title>.
help_shows() {
    local h
    h=$(help_up | head -n1)
    [ -n "$h" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$h")"
    xdotool windowfocus --sync "$h"
    # Into the text, which fills the window below its row of buttons.
    xdotool mousemove --window "$h" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    xdotool key ctrl+a ctrl+c
    [ "$(xclip -o -selection clipboard 2>/dev/null | head -n1)" = "$1" ]
}

cd "$WORK"
"$BIN/glimsnap" /NOLOGO >"$WORK/program.log" 2>&1 &
pid=$!
PIDS+=($pid)
wait_for 20 has_window "$pid" || fail "no window"
w=$(windows_of "$pid" | head -n1)

# <key before F1, or "-"> <panel title>: the window starts with the focus in
# its first field, Path; Tab goes on from control to control.
while read -r key title; do
    [ "$key" = - ] || press_key "$w" "$key"
    press_key "$w" F1
    wait_for 10 help_up || fail "F1 opened no help window"
    wait_for 10 help_shows "$title" ||
        fail "F1 after $key shows \"$(xclip -o -selection clipboard | head -n1)\", not \"$title\""
done <<'EOF'
- Path
Tab Numbered or dated names
Tab Numbered or dated names
Tab Name
Tab File numbering
EOF
[ -s "$GLIM_BOX_LOG" ] && fail "help reported: $(cat "$GLIM_BOX_LOG")"
kill "$pid"
wait "$pid" 2>/dev/null || true
stop_display

# On an 800-pel screen under a window manager that frames windows, the help
# window opens wholly on the screen, frame and all.
start_display 24 1280x800
start_openbox
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"
"$BIN/glimsnap" /NOLOGO >"$WORK/program2.log" 2>&1 &
pid=$!
PIDS+=($pid)
wait_for 20 has_window "$pid" || fail "no window under openbox: $(cat "$WORK/program2.log")"
sleep 1 # framed and placed
w=$(windows_of "$pid" | head -n1)
press_key "$w" F1
wait_for 10 help_up || fail "F1 opened no help window under openbox"
sleep 1
h=$(help_up | head -n1)
geometry=$(xwininfo -id "$h" -frame)
x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$geometry")
width=$(awk '/Width:/ { print $2 }' <<<"$geometry")
height=$(awk '/Height:/ { print $2 }' <<<"$geometry")
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le 1280 ] && [ $((y + height)) -le 800 ] ||
    fail "the help window's frame lies at ${width}x$height+$x+$y, not wholly on the 1280x800 screen"
echo "ok"
