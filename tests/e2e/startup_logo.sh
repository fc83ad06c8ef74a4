#!/usr/bin/env bash
# With the host's LogoDisplayTime set, the product information comes up at
# start, closes itself, and only then is the program ready: its panel is
# enabled and F3 ends it. With /LOGO it waits until Esc.
. "$(dirname "$0")/lib/common.bash"
start_display 24

printf '[ControlPanel]\nLogoDisplayTime=1500\n' >"$XDG_CONFIG_HOME/glimmet-host.ini"

logo_up() { xdotool search --onlyvisible --name "Glimmet - Product Information"; }
logo_gone() { ! logo_up; }
# Sets w to the window of the process; asked again while a search comes back
# empty, as it can while the logo's window goes away.
main_found() {
    w=$(windows_of "$1" | head -n1)
    [ -n "$w" ]
}

# f3_ends <pid> <when>: with the logo gone, F3 typed into the main window ends
# the program with status 0.
f3_ends() {
    local w
    wait_for 10 main_found "$1" || fail "$2: no main window"
    press_key "$w" F3
    wait_for 10 ended "$1" || fail "$2: F3 did not end the program"
    wait_exit "$1" 5
    [ "$STATUS" = 0 ] || fail "$2: ended with status $STATUS"
}

cd "$WORK"
"$BIN/glimsnap" >"$WORK/timed.log" 2>&1 &
pid=$!
PIDS+=($pid)
wait_for 20 logo_up || fail "no product information at start"
wait_for 20 logo_gone || fail "the logo did not close itself"
f3_ends "$pid" "after the timed logo"

"$BIN/glimsnap" /LOGO >"$WORK/waiting.log" 2>&1 &
pid=$!
PIDS+=($pid)
wait_for 20 logo_up || fail "no product information with /LOGO"
# Longer than the timed logo above stays: this one is to stay until Esc.
sleep 2.5
logo_up >/dev/null || fail "the logo of /LOGO closed by itself"
w=$(logo_up | head -n1)
press_key "$w" Escape
wait_for 10 logo_gone || fail "Esc did not close the logo"
f3_ends "$pid" "after Esc on the logo"
echo "ok"
