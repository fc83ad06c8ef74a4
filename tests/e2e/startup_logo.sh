#!/usr/bin/env bash
# With the host's LogoDisplayTime set, the product information comes up at
# start, closes itself, and only then is the program ready: its panel is
# enabled and F3 ends it. With /LOGO it waits until Esc.
. "$(dirname "$0")/lib/common.bash"
start_display 24

printf '[ControlPanel]\nLogoDisplayTime=1500\n' >"$XDG_CONFIG_HOME/glimmet-host.ini"

logo_up() { xdotool search --onlyvisible --name "Glimmet - Product Information"; }
logo_gone() { ! logo_up; }

cd "$WORK"
"$BIN/glimsnap" >"$WORK/timed.log" 2>&1 &
pid=$!
PIDS+=($pid)
wait_for 20 logo_up || fail "no product information at start"
wait_for 20 logo_gone || fail "the logo did not close itself"
sleep 0.5
for w in $(windows_of "$pid"); do press_key "$w" F3; done
wait_exit "$pid" 20
[ "$STATUS" = 0 ] || fail "ended with status $STATUS"

"$BIN/glimsnap" /LOGO >"$WORK/waiting.log" 2>&1 &
pid=$!
PIDS+=($pid)
wait_for 20 logo_up || fail "no product information with /LOGO"
sleep 2.5
logo_up >/dev/null || fail "the logo of /LOGO closed by itself"
w=$(logo_up | head -n1)
press_key "$w" Escape
wait_for 10 logo_gone || fail "Esc did not close the logo"
sleep 0.5
for w in $(windows_of "$pid"); do press_key "$w" F3; done
wait_exit "$pid" 20
[ "$STATUS" = 0 ] || fail "ended with status $STATUS"
echo "ok"
