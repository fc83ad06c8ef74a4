#!/usr/bin/env bash
# The window title follows the capture depth the display gives: the plain
# product name on an 8-bit display (where the toolkit cannot draw, the program
# must still run and end cleanly), "  (24 bit RGB)" behind it on a 24-bit one,
# and with /24BIT on the 8-bit one.
. "$(dirname "$0")/lib/common.bash"

check() {
    local depth=$1 want=$2
    shift 2
    (cd "$WORK" && exec "$BIN/glimsnap" /NOLOGO "$@" >"$WORK/run.log" 2>&1) &
    local pid=$! got w
    PIDS+=($pid)
    wait_for 20 has_window "$pid" || fail "no window at depth $depth $*"
    got=$(xdotool getwindowname "$(windows_of "$pid" | head -n1)")
    [ "$got" = "$want" ] || fail "depth $depth $*: title \"$got\", not \"$want\""
    for w in $(windows_of "$pid"); do press_key "$w" F3; done
    wait_exit "$pid" 20
    [ "$STATUS" = 0 ] || fail "depth $depth $*: ended with status $STATUS"
}

start_display 8
check 8 "Glimmet"
check 8 "Glimmet  (24 bit RGB)" /24BIT
stop_display
start_display 24
check 24 "Glimmet  (24 bit RGB)"
echo "ok"
