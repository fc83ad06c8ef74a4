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
Tab Name
Tab File numbering
EOF
[ -s "$GLIM_BOX_LOG" ] && fail "help reported: $(cat "$GLIM_BOX_LOG")"
echo "ok"
