#!/usr/bin/env bash
# Partial screen, at 24 and at 8 bits: Print Screen freezes the screen and
# shows the cross-hair, the read-out and the box (at 24 bits a frame of
# black and white, at 8 in exclusive-or mix); a drag with the left
# button and Return write a BMP of exactly the dragged size, equal to that
# rectangle of what xwd read before the grab; Esc writes nothing and leaves
# the screen as it was. At 24 bits also: a box moved with the right button
# past the left edge is saved unclipped, black outside the screen, in the BMP
# and on the clipboard alike. Once more at 24 bits under a window manager and
# a compositing manager, where drawing on the root window would not show.
. "$(dirname "$0")/lib/common.bash"

PY=/usr/bin/python3
clip_png() { xclip -selection clipboard -t image/png -o >"$1" 2>/dev/null && [ -s "$1" ]; }

overlay_up() { xdotool search --onlyvisible --name '^Glimmet selection$' >/dev/null 2>&1; }
overlay_gone() { ! overlay_up; }

same_as() {
    local differ
    differ=$(differing_pels "$1" "$2") || fail "$3: $differ"
    [ "$differ" = 0 ] || fail "$3: differs in $differ pels"
}

# figures_match <shot> <reference> <depth> <x1> <y1> <x2> <y2> <cross x> <cross y>:
# at 24 bits the frame, the cross-hair and the plate as frame_figures.py
# knows them. At 8 bits, against the frozen screen, the shot differs on the
# box's far edges (away from the cross-hair, which crosses the near ones), on
# about half the pels of the cross-hair's column and row (short dashes), and
# where the read-out stands; and nowhere far from all of them. X coordinates,
# top-left origin.
figures_match() {
    if [ "$3" = 24 ]; then
        "$PY" "$(dirname "$0")/lib/frame_figures.py" "$1" "$2" "${@:4}"
        return
    fi
    "$PY" - "$@" <<'EOF'
import sys
from PIL import Image
shot, ref = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
depth, x1, y1, x2, y2, cx, cy = map(int, sys.argv[3:10])
w, h = shot.size
d = lambda x, y: shot.getpixel((x, y)) != ref.getpixel((x, y))
def share(points):
    points = list(points)
    return sum(d(x, y) for x, y in points) / len(points) if points else 0
top = share((x, y1) for x in range(x1 + 1, x2))
left = share((x1, y) for y in range(y1 + 1, y2))
column = share((cx, y) for y in range(h) if abs(y - cy) > 2)
row = share((x, cy) for x in range(w) if abs(x - cx) > 2)
text = share((x, y) for x in range(cx + 4, cx + 60) for y in range(cy - 18, cy - 4))
quiet = share((x, y) for x in range(w) for y in range(h)
              if abs(x - cx) > 1 and abs(y - cy) > 1 and not (x1 <= x <= x2 and y1 <= y <= y2)
              and not (cx < x < cx + 80 and cy - 30 < y < cy))
print(f"top {top:.2f} left {left:.2f} column {column:.2f} row {row:.2f} text {text:.2f} quiet {quiet:.4f}")
ok = top > 0.95 and left > 0.95 and 0.35 < column < 0.65 and 0.35 < row < 0.65 and text > 0.03 and quiet == 0
sys.exit(0 if ok else 1)
EOF
}
figures_shown() {
    figures_match "$@" || fail "the figures are not on the screen as they should be"
}
# shot_shows <shot> <reference> ...: takes the screen into <shot> until it shows
# the figures (a busy machine draws them late), then checks it.
shot_shows() {
    local i
    for i in $(seq 25); do
        import -window root "$1"
        figures_match "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    figures_shown "$@"
}

# drag <x1> <y1> <x2> <y2> <button>: pressed at the first point, released at the second.
drag() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool mousedown "$5"
    xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
    sleep 0.1
    xdotool mousemove "$3" "$4"
    sleep 0.2
}

check() {
    local depth=$1 desktop=${2:-bare} shots="$WORK/shots-$1-${2:-bare}"
    start_display "$depth"
    if [ "$desktop" = composited ]; then
        start_openbox
        xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
        PIDS+=($!)
        local compositor=$!
        wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' ||
            fail "openbox did not start"
        # One that cannot composite here (no extension, another manager) ends at once.
        sleep 1
        kill -0 "$compositor" || fail "xcompmgr does not run: $(cat "$WORK/xcompmgr.log")"
    fi
    mkdir -p "$shots"
    rm -f "$XDG_CONFIG_HOME"/*
    xsetroot -solid navy
    xlogo -geometry 300x200+400+300 -bw 3 -bd red -fg navy -bg khaki >/dev/null 2>&1 &
    PIDS+=($!)
    xdotool search --sync --onlyvisible --class xlogo >/dev/null
    xdotool mousemove 700 600
    local clip=/CLIPBOARD
    [ "$depth" = 8 ] && clip=/NOCLIPBOARD
    start_glimsnap "select-$depth" /NOLOGO /NOMOUSE /NOSOUND /PART $clip "/PATH=$shots"
    # The program's own window out of sight: at 8 bits its colours are its own.
    for w in $(windows_of "$GLIM"); do xdotool windowmove "$w" 3000 3000; done
    sleep 0.5

    # The first selection: the box around the whole screen, read-out 1024,768.
    steady_root "$WORK/before.xwd"
    /usr/bin/convert-im6.q16 "$WORK/before.xwd" "$WORK/before-$depth.png"
    press_print_until overlay_up || fail "$depth bits: no selection window after Print Screen"
    # The desktop changes meanwhile; the screen stands still.
    xsetroot -solid red
    xdotool mousemove 600 400
    sleep 0.5
    shot_shows "$WORK/first-$depth.png" "$WORK/before-$depth.png" "$depth" 0 0 1023 767 600 400
    # A drag from (210, 160) to (309, 209), top-left origin: 100 x 50.
    drag 210 160 309 209 1
    shot_shows "$WORK/during-$depth.png" "$WORK/before-$depth.png" "$depth" 210 160 309 209 309 209
    xdotool mouseup 1
    xdotool key Return
    wait_for 20 bmp_complete "$shots/GLSHOT00.BMP" || fail "$depth bits: Return wrote no BMP"
    wait_for 10 overlay_gone || fail "$depth bits: the selection window stays"
    [ "$(picture_size "$shots/GLSHOT00.BMP")" = 100x50 ] ||
        fail "$depth bits: the BMP is $(picture_size "$shots/GLSHOT00.BMP"), not 100x50"
    xsetroot -solid navy
    crop "$WORK/before.xwd" 100x50+210+160 "$WORK/want.png"
    same_as "$shots/GLSHOT00.BMP" "$WORK/want.png" "$depth bits: the BMP against the screen"
    sleep 0.5

    # Esc: nothing is saved and the screen is as before.
    # A press while the last save still ends is ignored: pressed until one counts.
    press_print_until overlay_up || fail "$depth bits: no selection window the second time"
    drag 500 500 540 530 1
    xdotool mouseup 1
    xdotool key Escape
    wait_for 10 overlay_gone || fail "$depth bits: the selection window stays after Esc"
    sleep 1
    [ "$(ls "$shots")" = GLSHOT00.BMP ] || fail "$depth bits: Esc left files: $(ls "$shots")"
    steady_root "$WORK/after.xwd"
    same_as "$WORK/after.xwd" "$WORK/before.xwd" "$depth bits: the screen after Esc"

    if [ "$depth" = 24 ] && [ "$desktop" = bare ]; then
        # The box of the first grab again, moved 260 pels left with the right button.
        press_print_until overlay_up || fail "no selection window the third time"
        drag 260 180 0 180 3
        xdotool mouseup 3
        xdotool key Return
        wait_for 20 bmp_complete "$shots/GLSHOT01.BMP" || fail "the moved box wrote no BMP"
        [ "$(picture_size "$shots/GLSHOT01.BMP")" = 100x50 ] ||
            fail "the moved box's BMP is $(picture_size "$shots/GLSHOT01.BMP"), not 100x50"
        /usr/bin/convert-im6.q16 -size 100x50 xc:black \
            \( "$WORK/before.xwd" -crop 50x50+0+160 +repage \) -geometry +50+0 -composite \
            "$WORK/moved.png"
        same_as "$shots/GLSHOT01.BMP" "$WORK/moved.png" "the moved box's BMP"
        wait_for 10 clip_png "$WORK/clip.png" || fail "the clipboard holds no image/png"
        same_as "$WORK/clip.png" "$WORK/moved.png" "the moved box on the clipboard"
    fi
    stop_glimsnap
    stop_display
}

check 24
check 8
check 24 composited
echo "ok"
