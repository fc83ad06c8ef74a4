#!/usr/bin/env bash
# F1 in the panel opens the help window, with the library read from
# GLIMSNAP.HLP beside the program and no help error. (Which panel each control
# shows is checked by the behaviour tests.)
. "$(dirname "$0")/lib/common.bash"
start_display 24

help_up() { xdotool search --onlyvisible --name "^Glimmet Help Window$"; }

cd "$WORK"
"$BIN/glimsnap" /NOLOGO >"$WORK/program.log" 2>&1 &
pid=$!
PIDS+=($pid)
wait_for 20 has_window "$pid" || fail "no window"
sleep 0.5
w=$(windows_of "$pid" | head -n1)
# Into the path field, the first field under the menu bar.
xdotool mousemove --window "$w" 150 38 click 1
sleep 0.3
press_key "$w" F1
wait_for 10 help_up || fail "F1 opened no help window"
[ -s "$GLIM_BOX_LOG" ] && fail "help reported: $(cat "$GLIM_BOX_LOG")"
echo "ok"
