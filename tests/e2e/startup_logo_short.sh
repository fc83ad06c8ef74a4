#!/usr/bin/env bash
# A logo of 1 ms is gone before the desktop has even put it on the screen:
# the main window must still get the keyboard, under a window manager and
# without one. The keys are typed wherever the focus is, never aimed at the
# window, so only the program's own handing of the focus gets them there.
. "$(dirname "$0")/lib/common.bash"
start_display 24

printf '[ControlPanel]\nLogoDisplayTime=1\n' >"$XDG_CONFIG_HOME/glimmet-host.ini"
cd "$WORK"

# The main window by its title, not the logo's "Glimmet - Product Information".
main_title() { [[ $1 =~ ^Glimmet(\ \ \(24\ bit\ RGB\))?$ ]]; }
main_window() {
    xdotool search --onlyvisible --pid "$1" --name '^Glimmet(  \(24 bit RGB\))?$' 2>/dev/null |
        head -n1 || true
}
# Sets w. A search can come back empty while some other window goes away, and
# it has been seen to answer with the logo while the logo went away; so the
# answer's title is read again, and it is asked again until both agree.
main_found() {
    w=$(main_window "$1")
    [ -n "$w" ] && main_title "$(xdotool getwindowname "$w" 2>/dev/null)"
}
focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# menu_is <pid> <main window> open|closed: whether the program shows a window
# beside its main window; "closed" only when the main window is found alone.
menu_is() {
    local shown
    shown=$(windows_of "$1")
    case $3 in
    open) grep -vqx "$2" <<<"$shown" ;;
    closed) [ "$shown" = "$2" ] ;;
    esac
}

# One start: Alt+O opens the Options menu, Esc closes it, F3 ends the program.
start_and_type() {
    local what=$1 pid w
    "$BIN/glimsnap" >"$WORK/short.log" 2>&1 &
    pid=$!
    PIDS+=($pid)
    wait_for 20 main_found "$pid" || fail "$what: no main window"
    # The logo must be gone for good before its own window could take the focus.
    wait_for 10 sh -c "! xdotool search --onlyvisible --name 'Product Information' | grep -q ." ||
        fail "$what: the logo stays on the screen"
    # Found again now that the logo is gone, in case the first answer was the logo.
    wait_for 10 main_found "$pid" || fail "$what: no main window once the logo is gone"
    wait_for 10 focus_is "$w" || fail "$what: the focus is on $(xdotool getwindowfocus), not on $w"
    wait_for 10 menu_is "$pid" "$w" closed || fail "$what: more than the main window on the screen"
    xdotool key alt+o
    wait_for 10 menu_is "$pid" "$w" open || fail "$what: Alt+O opened no menu"
    xdotool key Escape
    wait_for 10 menu_is "$pid" "$w" closed || fail "$what: Esc left the menu open"
    xdotool key F3
    wait_for 10 ended "$pid" || fail "$what: F3 did not end the program"
    wait_exit "$pid" 5
    [ "$STATUS" = 0 ] || fail "$what: ended with status $STATUS"
}

for i in 1 2 3 4; do start_and_type "without a window manager, start $i"; done

start_openbox
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"
for i in 1 2 3 4 5 6 7 8; do start_and_type "under openbox, start $i"; done
echo "ok"
