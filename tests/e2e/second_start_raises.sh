#!/usr/bin/env bash
# A second start of glimsnap brings the running copy's window up, from an
# icon too, as well as saying that it runs already; under openbox and xfwm4.
. "$(dirname "$0")/lib/common.bash"

# The running copy's main window: its one window with the program's title.
main_window() {
    local w
    for w in $(xdotool search --name '^Glimmet' 2>/dev/null); do
        [ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed 's/.* = //')" = "$GLIM" ] && echo "$w"
    done | head -n1
}
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

for wm in openbox xfwm4; do
    for how in behind icon; do
        start_display 24
        start_wm $wm
        start_glimsnap first /NOLOGO
        main=$(main_window)
        [ -n "$main" ] || fail "$wm: no main window"
        xlogo -geometry 600x600+0+0 >"$WORK/xlogo.log" 2>&1 &
        PIDS+=($!)
        wait_for 10 sh -c 'xdotool search --onlyvisible --class xlogo | grep -q .' || fail "no xlogo"
        other=$(xdotool search --onlyvisible --class xlogo | head -n1)
        xdotool windowactivate --sync "$other" 2>/dev/null || true
        wait_for 10 active_is "$other" || fail "$wm: the other window is not active"
        if [ $how = icon ]; then
            xdotool windowminimize --sync "$main" 2>/dev/null || true
            wait_for 10 sh -c "xprop -id $main WM_STATE | grep -q Iconic" ||
                fail "$wm: the window did not become an icon"
        fi
        (cd "$WORK" && exec "$BIN/glimsnap" /NOLOGO >"$WORK/second.log" 2>&1) &
        second=$!
        PIDS+=($second)
        wait_for 20 box_logged "You can load the Glimmet only once!" || fail "$wm: nothing said"
        [ "$(wm_state "$main")" = Normal ] || fail "$wm, $how: the window is $(wm_state "$main")"
        # Once the box is answered, the running copy's window is the active one.
        answer_box "$second" "You can load the Glimmet only once!"
        wait_exit "$second" 20
        [ "$STATUS" = 1 ] || fail "$wm: the second copy ended with status $STATUS"
        wait_for 10 active_is "$main" ||
            fail "$wm, $how: the active window is $(xdotool getactivewindow), not $main"
        stop_glimsnap
        stop_display
    done
done
echo "ok"
