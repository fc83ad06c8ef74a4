#!/usr/bin/env bash
# With /ACTIVE, Print Screen writes the active window's frame: under a window
# manager the client's geometry (xwininfo) grown by the _NET_FRAME_EXTENTS the
# manager sets, cut to the screen; without one the top-level window holding
# the focus with its border, and nothing at all when the root has the focus.
# Each picture must equal that rectangle of xwd's copy of the root.
. "$(dirname "$0")/lib/common.bash"

SCREEN_W=1024 SCREEN_H=768

# client_rect <window>: "x y width height border" of a window: the corner of its
# border on the root and the size inside it.
client_rect() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} /Border width:/ {b = $3}
        END {print x, y, w, h, b}'
}

# check_picture <bmp> <what> <x> <y> <width> <height>: the picture is that
# rectangle of the screen, cut to the screen.
check_picture() {
    local bmp=$1 what=$2 x=$3 y=$4 w=$5 h=$6
    local right=$((x + w)) bottom=$((y + h))
    ((x < 0)) && x=0
    ((y < 0)) && y=0
    ((right > SCREEN_W)) && right=$SCREEN_W
    ((bottom > SCREEN_H)) && bottom=$SCREEN_H
    local size="$((right - x))x$((bottom - y))"
    [ "$(picture_size "$bmp")" = "$size" ] ||
        fail "$what: $(basename "$bmp") is $(picture_size "$bmp"), not the frame's $size at $x,$y"
    crop "$WORK/screen.xwd" "$size+$x+$y" "$WORK/frame.png"
    local differ
    differ=$(differing_pels "$bmp" "$WORK/frame.png") || fail "$what: $differ"
    # A window with a blinking text cursor keeps still for no xwd: the screens
    # taken over a blink just before the grab show the other state it can be in.
    local shot
    for shot in "$WORK"/before-*.xwd; do
        [ "$differ" != 0 ] && [ -s "$shot" ] || break
        crop "$shot" "$size+$x+$y" "$WORK/frame.png"
        differ=$(differing_pels "$bmp" "$WORK/frame.png") || fail "$what: $differ"
    done
    [ "$differ" = 0 ] || fail "$what: $(basename "$bmp") differs from the frame in $differ pels"
    rm -f "$WORK"/before-*.xwd # they belong to this picture only
}

active_is() { xprop -root _NET_ACTIVE_WINDOW | grep -q "# $(printf '0x%x' "$1")$"; }

# --- Under openbox.
start_display 24
xsetroot -solid gray40
start_openbox
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"
shots="$WORK/managed"
mkdir -p "$shots"
start_glimsnap managed /NOLOGO /NOMOUSE /NOSOUND /ACTIVE "/PATH=$shots"
xlogo -geometry 300x200+200+150 -fg navy -bg khaki >/dev/null 2>&1 &
PIDS+=($!)
logo=$(xdotool search --sync --onlyvisible --class xlogo | head -n1)
own=$(windows_of "$GLIM" | head -n1)

# <window> <where to move it first, or "-"> <frame cut by the screen: yes|no> <what>
n=0
while read -r window move cut what; do
    case $window in
    logo) w=$logo ;;
    own) w=$own ;;
    esac
    if [ "$move" != - ]; then
        IFS=, read -r mx my <<<"$move"
        xdotool windowmove --sync -- "$w" "$mx" "$my"
    fi
    xdotool windowactivate --sync "$w"
    wait_for 10 active_is "$w" || fail "$what: openbox did not make it active"
    xdotool mousemove 1010 5
    steady_root "$WORK/screen.xwd"
    read -r x y cw ch _ < <(client_rect "$w")
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS)
    [[ "$extents" =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+)$ ]] ||
        fail "$what: no frame extents: $extents"
    l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
    ((l + r + t + b > 0)) || fail "$what: openbox drew no frame"
    fx=$((x - l)) fy=$((y - t)) fw=$((cw + l + r)) fh=$((ch + t + b))
    outside=no
    ((fx < 0 || fy < 0 || fx + fw > SCREEN_W || fy + fh > SCREEN_H)) && outside=yes
    [ "$outside" = "$cut" ] || fail "$what: openbox put the frame at $fx,$fy ${fw}x$fh"
    bmp="$shots/GLSHOT0$n.BMP"
    if [ "$window" = own ]; then
        # Not after the grab: the save then disables the panel and the number
        # advances.
        for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
            xwd -root -silent >"$WORK/before-$i.xwd"
            sleep 0.1
        done
        press_print_until bmp_complete "$bmp" || fail "$what: Print Screen wrote no complete $bmp"
        sleep 0.5
    else
        grab "$bmp"
    fi
    check_picture "$bmp" "$what" "$fx" "$fy" "$fw" "$fh"
    n=$((n + 1))
done <<'EOF'
logo - no a window on the screen
logo -70,-50 yes a window over the top left corner
logo 880,660 yes a window over the bottom right corner
own - no the program's own window
EOF
[ "$n" = 4 ] || fail "only $n of the 4 windows were taken"
[ -s "$GLIM_BOX_LOG" ] && fail "boxes: $(cat "$GLIM_BOX_LOG")"
stop_glimsnap
stop_display

# --- Without a window manager.
start_display 24
xsetroot -solid gray40
shots="$WORK/unmanaged"
mkdir -p "$shots"
start_glimsnap unmanaged /NOLOGO /NOMOUSE /NOSOUND /ACTIVE "/PATH=$shots"
xlogo -geometry 200x150+100+120 -bw 5 -bd red -fg navy -bg khaki >/dev/null 2>&1 &
PIDS+=($!)
logo=$(xdotool search --sync --onlyvisible --class xlogo | head -n1)
xdotool mousemove 1010 5
xdotool windowfocus --sync "$logo"
steady_root "$WORK/screen.xwd"
grab "$shots/GLSHOT00.BMP"
read -r x y cw ch bw < <(client_rect "$logo")
[ "$bw" = 5 ] || fail "xlogo has a border of $bw"
check_picture "$shots/GLSHOT00.BMP" "the focused window" "$x" "$y" \
    $((cw + 2 * bw)) $((ch + 2 * bw))

# With the focus on the root there is no active window: that press saves
# nothing, so the next picture, of the focused window again, is number 01.
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ {print $4}')"
xdotool key Print
sleep 1 # time to take it, or else to be found taking the next picture
xdotool windowmove --sync "$logo" 400 300
xdotool windowfocus --sync "$logo"
steady_root "$WORK/screen.xwd"
grab "$shots/GLSHOT01.BMP"
read -r x y cw ch bw < <(client_rect "$logo")
check_picture "$shots/GLSHOT01.BMP" "the window focused again" "$x" "$y" \
    $((cw + 2 * bw)) $((ch + 2 * bw))
[ "$(ls "$shots")" = "$(printf 'GLSHOT00.BMP\nGLSHOT01.BMP')" ] || fail "files: $(ls "$shots")"
[ -s "$GLIM_BOX_LOG" ] && fail "boxes: $(cat "$GLIM_BOX_LOG")"
echo "ok"
