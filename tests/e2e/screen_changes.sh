#!/usr/bin/env bash
# The screen changes while the window runs: after a RandR mode switch to a
# smaller size and to a larger one than at the start, after monitors added
# with xrandr --setmonitor, and during a --grab -d 2's delay, each next grab
# (asked of the running copy by --grab) is exactly xwd -root of the screen
# as it is then, and a monitor grab is that monitor's rectangle of it. Xvfb
# cannot change its size here; TigerVNC's Xvnc, an X server of the same
# kind, can.
. "$(dirname "$0")/lib/common.bash"

command -v Xvnc >/dev/null || fail "Xvnc is missing (tigervnc-standalone-server)"

rm -f "$WORK/display"
Xvnc -displayfd 3 -geometry 1920x1080 -depth 24 -SecurityTypes None -rfbport -1 -nolisten tcp \
    3>"$WORK/display" >"$WORK/xvnc.log" 2>&1 &
PIDS+=($!)
wait_for 10 test -s "$WORK/display" || fail "Xvnc picked no display: $(cat "$WORK/xvnc.log")"
export DISPLAY=":$(head -n1 "$WORK/display")"
wait_for 10 xdpyinfo >/dev/null 2>&1 || fail "Xvnc did not start on $DISPLAY"
private_session
output=$(xrandr | awk '/ connected/ { print $1; exit }')
[ -n "$output" ] || fail "no output: $(xrandr)"

# A tile of an odd size, so that a picture of the wrong size or place shows.
/usr/bin/convert-im6.q16 -size 37x23 plasma:fractal -monochrome "xbm:$WORK/tile.xbm"
xsetroot -bitmap "$WORK/tile.xbm" -fg orange -bg navy
xdotool mousemove 5 5

start_glimsnap window /NOLOGO /NOSOUND /NOMOUSE

# expect <case> <WxH+X+Y or WxH> <option...>: the running copy's grab with the
# options writes one BMP, exactly that rectangle of the root as it is now.
expect() {
    local case=$1 rect=$2
    shift 2
    local out="$WORK/out"
    rm -rf "$out" && mkdir -p "$out"
    steady_root "$WORK/root.xwd"
    grab_once grab /NOMOUSE /BMP /NOPNG /NOPS /NOPSEGVELT /NONBR "/PATH=$out" /FILE=SHOT "$@"
    [ "$status" = 0 ] || fail "$case: status $status: $(cat "$WORK/grab.err")"
    [ -s "$out/SHOT.BMP" ] || fail "$case: no file: $(cat "$WORK/grab.out" "$WORK/grab.err")"
    [ "$(picture_size "$out/SHOT.BMP")" = "${rect%%+*}" ] ||
        fail "$case: $(picture_size "$out/SHOT.BMP"), not ${rect%%+*}"
    [[ $rect == *+* ]] || rect="$rect+0+0"
    crop "$WORK/root.xwd" "$rect" "$WORK/want.png"
    local differ
    differ=$(differing_pels "$out/SHOT.BMP" "$WORK/want.png") || fail "$case: $differ"
    [ "$differ" = 0 ] || fail "$case: $differ pels differ from $rect of the root"
}

mode() {
    xrandr --output "$output" --mode "$1" || fail "xrandr --mode $1 failed"
    [ "$(xdpyinfo | awk '/dimensions:/ { print $2 }')" = "$1" ] || fail "the screen is not $1"
}

expect "as at the start" 1920x1080
mode 1280x720
expect "after a switch to a smaller mode" 1280x720
mode 1920x1200
expect "after a switch to a larger mode than at the start" 1920x1200
mode 1920x1080
expect "back at the start's mode" 1920x1080

# Two monitors added, the first bound to the output so that its own goes.
xrandr --setmonitor LEFT 1200/100x1080/100+0+0 "$output" >/dev/null || fail "setmonitor LEFT"
xrandr --setmonitor RIGHT 720/100x600/100+1200+300 none >/dev/null || fail "setmonitor RIGHT"
expect "the monitor added, by name" 720x600+1200+300 --monitor=right
expect "the monitor added, by number" 1200x1080+0+0 --monitor=1
xdotool mousemove 1500 500
expect "the monitor added, under the pointer" 720x600+1200+300 --monitor=pointer
expect "the whole screen with monitors" 1920x1080
xrandr --delmonitor RIGHT >/dev/null || fail "delmonitor RIGHT"
grab_once gone /NOMOUSE /BMP "/PATH=$WORK" --monitor=RIGHT
[ "$status" = 1 ] || fail "a monitor removed: status $status"
grep -qF 'no monitor "RIGHT" is on the screen' "$WORK/gone.err" ||
    fail "a monitor removed: said $(cat "$WORK/gone.err")"
xrandr --delmonitor LEFT >/dev/null || fail "delmonitor LEFT"

# The mode changes while the running copy counts its delay down: the grab
# is of the screen as it is when the delay ends.
rm -rf "$WORK/late" && mkdir -p "$WORK/late"
(cd "$WORK" && exec "$BIN/glimsnap" --grab -d 2 /NOMOUSE /BMP /NOPNG /NOPS /NOPSEGVELT /NONBR \
    "/PATH=$WORK/late" /FILE=LATE >"$WORK/late.out" 2>"$WORK/late.err") &
late=$!
PIDS+=($late)
sleep 0.5
mode 1280x720
steady_root "$WORK/root.xwd"
status=0
wait "$late" || status=$?
[ "$status" = 0 ] || fail "a switch during the delay: status $status: $(cat "$WORK/late.err")"
differ=$(differing_pels "$WORK/late/LATE.BMP" "$WORK/root.xwd") || fail "during the delay: $differ"
[ "$differ" = 0 ] || fail "a switch during the delay: $differ pels differ from the root"

# No box was left for any of it.
! box_logged "could not be read" || fail "a box said: $(cat "$GLIM_BOX_LOG")"
ended "$GLIM" && fail "the window has gone: $(cat "$WORK/window.log")"
stop_glimsnap
