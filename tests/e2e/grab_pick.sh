#!/usr/bin/env bash
# glimsnap --grab --pick under openbox: a cross pointer until a click; the
# click on a window saves its frame as the manager draws it (the client's
# geometry grown by _NET_FRAME_EXTENTS), equal to that rectangle of what xwd
# reads, cut to the screen; --grab --window of that window, made active,
# saves the same rectangle. Esc and the right button end it with status 1
# and no file. Beside a running copy the pick is made where it was typed and
# the copy saves the frame with its own settings, as every grab it is asked
# for.
. "$(dirname "$0")/lib/common.bash"

SCREEN_W=1024 SCREEN_H=768

# True while another client holds the pointer: a grab of our own fails.
pointer_held() {
    /usr/bin/python3 - <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
got = x.XGrabPointer(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
if got == 0:
    x.XUngrabPointer(d, 0)
x.XCloseDisplay(d)
sys.exit(0 if got == 1 else 1)  # AlreadyGrabbed
PY
}

# pick_once <dir>: --grab --pick in the background, its pid in $grabber;
# returns once the pointer is grabbed for the pick.
pick_once() {
    local dir=$1
    mkdir -p "$dir"
    "$BIN/glimsnap" --grab --pick /NOMOUSE /NOSOUND /BMP "/PATH=$dir" >"$dir.out" 2>"$dir.err" &
    grabber=$!
    PIDS+=("$grabber")
    wait_for 20 pointer_held || fail "--pick: the pointer was not grabbed: $(cat "$dir.err")"
}

start_display 24
xsetroot -solid gray40
start_openbox
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"
xlogo -geometry 300x200+200+150 -fg navy -bg khaki >/dev/null 2>&1 &
PIDS+=($!)
logo=$(xdotool search --sync --onlyvisible --class xlogo | head -n1)
xclock -geometry 150x150+600+400 >/dev/null 2>&1 &
PIDS+=($!)
clock=$(xdotool search --sync --onlyvisible --class xclock | head -n1)

# <window> <where to move it first, or "-"> <what>: a click in it picks its frame.
n=0 windows=0
while read -r name move what; do
    case $name in
    logo) w=$logo ;;
    clock) w=$clock ;;
    esac
    if [ "$move" != - ]; then
        IFS=, read -r mx my <<<"$move"
        xdotool windowmove --sync -- "$w" "$mx" "$my"
    fi
    sleep 0.3
    read -r x y cw ch < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x = $4}
        /Absolute upper-left Y/ {y = $4} /^ *Width:/ {w = $2} /^ *Height:/ {h = $2}
        END {print x, y, w, h}')
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS)
    [[ "$extents" =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+)$ ]] ||
        fail "$what: no frame extents: $extents"
    fl=${BASH_REMATCH[1]} fr=${BASH_REMATCH[2]} ft=${BASH_REMATCH[3]} fb=${BASH_REMATCH[4]}
    left=$((x - fl)) top=$((y - ft)) right=$((x + cw + fr)) bottom=$((y + ch + fb))
    # A point inside the client, on the screen.
    px=$(((x > 0 ? x : 0) + 10)) py=$(((y > 0 ? y : 0) + 10))
    ((left < 0)) && left=0
    ((top < 0)) && top=0
    ((right > SCREEN_W)) && right=$SCREEN_W
    ((bottom > SCREEN_H)) && bottom=$SCREEN_H
    size="$((right - left))x$((bottom - top))"
    xdotool mousemove 1010 5
    steady_root "$WORK/screen.xwd"

    dir="$WORK/pick-$n"
    pick_once "$dir"
    xdotool mousemove "$px" "$py" click 1
    status=0
    wait "$grabber" || status=$?
    [ "$status" = 0 ] || fail "$what: status $status: $(cat "$dir.err")"
    [ "$(cat "$dir.out")" = "$dir/GLSHOT00.BMP" ] || fail "$what: printed $(cat "$dir.out")"
    [ "$(picture_size "$dir/GLSHOT00.BMP")" = "$size" ] ||
        fail "$what: the BMP is $(picture_size "$dir/GLSHOT00.BMP"), not the frame's $size+$left+$top"
    crop "$WORK/screen.xwd" "$size+$left+$top" "$WORK/frame.png"
    differ=$(differing_pels "$dir/GLSHOT00.BMP" "$WORK/frame.png") || fail "$what: $differ"
    [ "$differ" = 0 ] || fail "$what: the BMP differs from the frame in $differ pels"
    n=$((n + 1))
    # The same frame as the active window's: --grab --window copies it alone
    # (the logo's; the clock takes no focus, so the manager leaves it inactive).
    [ "$name" = logo ] || continue
    xdotool windowactivate --sync "$w"
    xdotool mousemove 1010 5
    steady_root "$WORK/active.xwd"
    dir="$WORK/window-$n"
    mkdir -p "$dir"
    "$BIN/glimsnap" --grab --window /NOMOUSE /NOSOUND /BMP "/PATH=$dir" >"$dir.out" 2>"$dir.err" ||
        fail "$what, --window: status $?: $(cat "$dir.err")"
    [ "$(picture_size "$dir/GLSHOT00.BMP")" = "$size" ] ||
        fail "$what, --window: the BMP is $(picture_size "$dir/GLSHOT00.BMP"), not $size+$left+$top"
    crop "$WORK/active.xwd" "$size+$left+$top" "$WORK/frame.png"
    differ=$(differing_pels "$dir/GLSHOT00.BMP" "$WORK/frame.png") || fail "$what, --window: $differ"
    [ "$differ" = 0 ] || fail "$what, --window: the BMP differs from the frame in $differ pels"
    windows=$((windows + 1))
done <<EOF
logo - the logo's frame
clock - another window's frame
logo -40,300 a frame cut by the screen's left edge
EOF
[ "$n" = 3 ] || fail "only $n of the 3 picks were tried"
[ "$windows" = 2 ] || fail "only $windows of the 2 active windows were grabbed"

# Beside a running copy that writes PNG alone (the profile's BMP is not its
# setting): the logo's frame as a PNG of the copy's, and no BMP anywhere.
xdotool windowmove --sync "$logo" 200 150
sleep 0.3
copy="$WORK/copy"
mkdir -p "$copy"
(cd "$WORK" && exec "$BIN/glimsnap" /NOLOGO /NOMOUSE /NOSOUND /NOBMP /PNG "/PATH=$copy" \
    >"$WORK/copy.log" 2>&1) &
GLIM=$!
PIDS+=("$GLIM")
wait_for 20 has_window "$GLIM" || fail "the running copy shows no window"
# Its window away from the logo, so that the logo's frame is what it was.
for w in $(windows_of "$GLIM"); do xdotool windowmove --sync "$w" 600 0; done
sleep 0.5
read -r x y cw ch < <(xwininfo -id "$logo" | awk '/Absolute upper-left X/ {x = $4}
    /Absolute upper-left Y/ {y = $4} /^ *Width:/ {w = $2} /^ *Height:/ {h = $2}
    END {print x, y, w, h}')
extents=$(xprop -id "$logo" _NET_FRAME_EXTENTS)
[[ "$extents" =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+)$ ]] || fail "no frame extents"
left=$((x - BASH_REMATCH[1])) top=$((y - BASH_REMATCH[3]))
size="$((cw + BASH_REMATCH[1] + BASH_REMATCH[2]))x$((ch + BASH_REMATCH[3] + BASH_REMATCH[4]))"
xdotool mousemove 1010 5
steady_root "$WORK/copy.xwd"
dir="$WORK/pick-copy"
mkdir -p "$dir"
(cd "$dir" && exec "$BIN/glimsnap" --grab --pick >"$dir.out" 2>"$dir.err") &
grabber=$!
PIDS+=("$grabber")
wait_for 20 pointer_held || fail "beside a copy: the pointer was not grabbed: $(cat "$dir.err")"
xdotool mousemove $((x + 10)) $((y + 10)) click 1
status=0
wait "$grabber" || status=$?
[ "$status" = 0 ] || fail "beside a copy: status $status: $(cat "$dir.err")"
png=$(cat "$dir.out")
[ "$png" = "$copy/GLSHOT00.PNG" ] || fail "beside a copy: printed '$png'"
[ "$(picture_size "$png")" = "$size" ] ||
    fail "beside a copy: the PNG is $(picture_size "$png"), not the frame's $size+$left+$top"
crop "$WORK/copy.xwd" "$size+$left+$top" "$WORK/frame.png"
differ=$(differing_pels "$png" "$WORK/frame.png") || fail "beside a copy: $differ"
[ "$differ" = 0 ] || fail "beside a copy: the PNG differs from the frame in $differ pels"
bmps=$(find "$WORK" -name '*.BMP' -newer "$WORK/copy.xwd")
[ -z "$bmps" ] || fail "beside a copy: a BMP was written: $bmps"
stop_glimsnap

# Esc and the right button: status 1, no file.
for how in "key Escape" "click 3"; do
    dir="$WORK/cancel-${how// /-}"
    pick_once "$dir"
    xdotool mousemove 300 250
    xdotool $how
    status=0
    wait "$grabber" || status=$?
    [ "$status" = 1 ] || fail "$how: status $status"
    grep -q "cancelled" "$dir.err" || fail "$how: said $(cat "$dir.err")"
    [ -z "$(ls -A "$dir")" ] || fail "$how: wrote $(ls -A "$dir")"
    [ ! -s "$dir.out" ] || fail "$how: printed $(cat "$dir.out")"
done
echo "ok"
