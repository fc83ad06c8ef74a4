#!/usr/bin/env bash
# --grab --monitor on one Xvfb screen split into monitors of different sizes
# with xrandr --setmonitor (the first bound to the output, so that the
# output's own whole-screen monitor goes): the monitor under the pointer, the
# nearest one when the pointer is in a gap, one by number and one by name,
# each exactly that rectangle of xwd -root; one left of another and one above
# another; through RandR and through Xinerama alone. A monitor that is not
# there is status 1 and no file; "full screen" stays the whole screen.
. "$(dirname "$0")/lib/common.bash"

# split <size> <monitor>...: a new screen of that size (of $DEPTH bits, 24
# unless set), the monitors given as name:WxH+X+Y, the first bound to the output.
split() {
    start_display "${DEPTH:-24}" "$1"
    shift
    local output=screen m
    for m in "$@"; do
        local name=${m%%:*} geometry=${m#*:}
        local w=${geometry%%x*} rest=${geometry#*x}
        local h=${rest%%+*}
        xrandr --setmonitor "$name" "$w/100x$h/100${rest#"$h"}" "$output" >/dev/null ||
            fail "xrandr --setmonitor $name failed"
        output=none
    done
    [ "$(xrandr --listmonitors | head -n1)" = "Monitors: $#" ] ||
        fail "the screen has not $# monitors: $(xrandr --listmonitors)"
    # A tile of an odd size, so that a rectangle taken from the wrong place shows.
    /usr/bin/convert-im6.q16 -size 37x23 plasma:fractal -monochrome "xbm:$WORK/tile.xbm"
    xsetroot -bitmap "$WORK/tile.xbm" -fg orange -bg navy
}

# expect <case> <WxH+X+Y> <option...>: --grab with the options writes one BMP,
# exactly that rectangle of the root.
expect() {
    local case=$1 rect=$2
    shift 2
    local out="$WORK/out"
    rm -rf "$out" && mkdir -p "$out"
    steady_root "$WORK/root.xwd"
    local status=0
    (cd "$WORK" && exec "$BIN/glimsnap" --grab /NOMOUSE /BMP /NOPNG /NOPS /NOPSEGVELT /NONBR \
        "/PATH=$out" /FILE=MON "$@" >"$WORK/grab.out" 2>"$WORK/grab.err") || status=$?
    [ "$status" = 0 ] || fail "$case: status $status: $(cat "$WORK/grab.err")"
    [ "$(picture_size "$out/MON.BMP")" = "${rect%%+*}" ] ||
        fail "$case: $(picture_size "$out/MON.BMP"), not ${rect%%+*}"
    crop "$WORK/root.xwd" "$rect" "$WORK/want.png"
    local differ
    differ=$(differing_pels "$out/MON.BMP" "$WORK/want.png") || fail "$case: $differ"
    [ "$differ" = 0 ] || fail "$case: $differ pels differ from $rect of the root"
}

split 1600x900 A:1000x900+0+0 B:600x400+1000+250
xdotool mousemove 200 800
expect "pointer on the left monitor" 1000x900+0+0 --monitor=pointer
xdotool mousemove 1599 250
expect "pointer on the right monitor" 600x400+1000+250 --monitor=pointer
xdotool mousemove 1300 60
expect "pointer in the gap above the right monitor" 600x400+1000+250 /MONITOR=POINTER
xdotool mousemove 1010 890
expect "pointer in the gap below, nearer the left one" 1000x900+0+0 --monitor=pointer
expect "by number" 600x400+1000+250 --monitor=2
expect "by name" 1000x900+0+0 --monitor=a
GLIM_NO_RANDR=1 expect "Xinerama alone, by number" 600x400+1000+250 --monitor=2
xdotool mousemove 1200 300
GLIM_NO_RANDR=1 expect "Xinerama alone, the pointer" 600x400+1000+250 --monitor=pointer
expect "full screen" 1600x900+0+0 /FULL
status=0
(cd "$WORK" && exec "$BIN/glimsnap" --grab /BMP "/PATH=$WORK" --monitor=HDMI-9 \
    >"$WORK/none.out" 2>"$WORK/none.err") || status=$?
[ "$status" = 1 ] || fail "no such monitor: status $status"
grep -qF 'no monitor "HDMI-9" is on the screen' "$WORK/none.err" ||
    fail "no such monitor: said $(cat "$WORK/none.err")"
[ -z "$(find "$WORK" -maxdepth 1 -name '*.BMP')" ] || fail "no such monitor: a file was written"
stop_display

split 1024x1000 TOP:1024x600+0+0 LOW:500x400+200+600
xdotool mousemove 300 900
expect "the lower monitor" 500x400+200+600 --monitor=pointer
xdotool mousemove 1000 990
expect "pointer in the gap beside the lower one" 500x400+200+600 --monitor=pointer
xdotool mousemove 1000 10
expect "the upper monitor" 1024x600+0+0 --monitor=pointer
expect "by name, the upper one" 1024x600+0+0 --monitor=top
stop_display

# Only the monitor is copied from the server: at each depth its lines must
# land at its own columns and rows (pels of one byte, two, four), the very
# pels of that rectangle of a full-screen grab, the pointer drawn in at its
# place on both. (At 16 bits the channels are widened to 8 bits otherwise
# than xwd's readers do.)
for depth in 24 8 16; do
    DEPTH=$depth split 1000x700 L:300x700+0+0 R:700x500+300+130
    [ "$depth" != 8 ] || expect "$depth bits, the right monitor" 700x500+300+130 --monitor=2
    xdotool mousemove 310 140
    for m in 1:300x700+0+0 2:700x500+300+130; do
        rm -rf "$WORK/both" && mkdir -p "$WORK/both"
        for what in "FULL /FULL" "MON --monitor=${m%%:*}"; do
            # shellcheck disable=SC2086 # the file's name and its option
            set -- $what
            "$BIN/glimsnap" --grab /MOUSE /BMP /NOPNG /NOPS /NOPSEGVELT /NONBR \
                "/PATH=$WORK/both" "/FILE=$1" "$2" >/dev/null 2>"$WORK/grab.err" ||
                fail "$depth bits, $what: $(cat "$WORK/grab.err")"
        done
        crop "$WORK/both/FULL.BMP" "${m#*:}" "$WORK/want.png"
        differ=$(differing_pels "$WORK/both/MON.BMP" "$WORK/want.png") ||
            fail "$depth bits, monitor ${m%%:*}: $differ"
        [ "$differ" = 0 ] ||
            fail "$depth bits, monitor ${m%%:*}: $differ pels differ from the full screen's"
    done
    # The pointer is in the picture, not left out of both.
    crop "$WORK/both/FULL.BMP" 700x500+300+130 "$WORK/want.png"
    "$BIN/glimsnap" --grab /NOMOUSE /BMP /NOPNG /NOPS /NOPSEGVELT /NONBR "/PATH=$WORK/both" \
        /FILE=BARE --monitor=2 >/dev/null 2>"$WORK/grab.err" || fail "$depth bits: $(cat "$WORK/grab.err")"
    differ=$(differing_pels "$WORK/both/BARE.BMP" "$WORK/want.png") || fail "$depth bits: $differ"
    [ "$differ" -gt 0 ] || fail "$depth bits: no pointer drawn into the monitor's picture"
    stop_display
done
