#!/usr/bin/env bash
# /MIN starts the window as an icon under a window manager that honours an
# initial state (openbox) and under one that takes the request only once the
# window is mapped (xfwm4); without it the window is a normal one.
. "$(dirname "$0")/lib/common.bash"

# The state of the program's window with a title, once the manager set one.
window_state() {
    local w
    for w in $(xdotool search --name Glimmet 2>/dev/null); do
        [ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed 's/.* = //')" = "$GLIM" ] && wm_state "$w"
    done
}
state_is() { [ "$(window_state)" = "$1" ]; }

for wm in openbox xfwm4; do
    for how in /MIN -; do
        start_display 24
        start_wm $wm
        want=Iconic
        options=(/NOLOGO /MIN)
        [ "$how" = - ] && { want=Normal; options=(/NOLOGO); }
        (cd "$WORK" && exec "$BIN/glimsnap" "${options[@]}" >"$WORK/$wm.log" 2>&1) &
        GLIM=$!
        PIDS+=("$GLIM")
        wait_for 20 state_is "$want" || fail "$wm, ${options[*]}: the window is '$(window_state)', not $want"
        # It stays so: nothing of the start undoes it.
        sleep 1
        state_is "$want" || fail "$wm, ${options[*]}: the window became '$(window_state)'"
        stop_glimsnap
        stop_display
    done
done
echo "ok"
