#!/usr/bin/env bash
# glimsnap --grab --select: the screen freezes as in the running program's
# partial mode, a drag with the left button saves exactly that rectangle of
# what xwd read before once the button is released, with no Return, and the
# one-shot prints the file (or with "-" writes it to standard output); Esc
# ends with status 1, no file and the screen as it was. Over a mid-grey and a
# busy picture the figures show while dragging (at 24 bits a frame of black
# and white) and are not in the file. At 24 and 8 bits.
. "$(dirname "$0")/lib/common.bash"

overlay_up() { xdotool search --onlyvisible --name '^Glimmet selection$' >/dev/null 2>&1; }

# select_once <dir> <option...>: --grab --select in the background, its pid in
# $grabber; returns once the frozen screen is up.
select_once() {
    local dir=$1
    shift
    mkdir -p "$dir"
    "$BIN/glimsnap" --grab --select /NOMOUSE /NOSOUND /BMP "/PATH=$dir" "$@" \
        >"$dir.out" 2>"$dir.err" &
    grabber=$!
    PIDS+=("$grabber")
    wait_for 20 overlay_up || fail "--select: no frozen screen: $(cat "$dir.err")"
}

check() {
    local depth=$1
    start_display "$depth"
    rm -f "$XDG_CONFIG_HOME"/*
    xsetroot -solid navy
    xlogo -geometry 300x200+150+100 -bw 3 -bd red -fg navy -bg khaki >/dev/null 2>&1 &
    PIDS+=($!)
    xdotool search --sync --onlyvisible --class xlogo >/dev/null
    xdotool mousemove 700 600
    steady_root "$WORK/before.xwd"

    # A drag from (210, 160) to (309, 209), top-left origin: 100 x 50.
    local dir="$WORK/drag-$depth"
    select_once "$dir"
    xsetroot -solid red # the desktop changes meanwhile; the screen stands still
    xdotool mousemove 210 160
    sleep 0.2
    xdotool mousedown 1
    xdotool mousemove 260 185
    sleep 0.1
    xdotool mousemove 309 209
    sleep 0.2
    xdotool mouseup 1
    # The release ends it: no Return.
    wait_exit "$grabber" 10
    local status=$STATUS
    [ "$status" = 0 ] || fail "$depth bits: status $status: $(cat "$dir.err")"
    [ "$(cat "$dir.out")" = "$dir/GLSHOT00.BMP" ] || fail "$depth bits: printed $(cat "$dir.out")"
    [ "$(picture_size "$dir/GLSHOT00.BMP")" = 100x50 ] ||
        fail "$depth bits: the BMP is $(picture_size "$dir/GLSHOT00.BMP"), not 100x50"
    crop "$WORK/before.xwd" 100x50+210+160 "$WORK/want.png"
    local differ
    differ=$(differing_pels "$dir/GLSHOT00.BMP" "$WORK/want.png") || fail "$depth bits: $differ"
    [ "$differ" = 0 ] || fail "$depth bits: the BMP differs from the screen in $differ pels"
    overlay_up && fail "$depth bits: the frozen screen stays"
    xsetroot -solid navy

    # To standard output: the same rectangle, as the BMP the options name, and no file.
    dir="$WORK/stdout-$depth"
    select_once "$dir" -
    xdotool mousemove 210 160 mousedown 1 mousemove 260 185 mousemove 309 209 mouseup 1
    wait_exit "$grabber" 10
    status=$STATUS
    [ "$status" = 0 ] || fail "$depth bits: - gave status $status: $(cat "$dir.err")"
    [ -z "$(ls -A "$dir")" ] || fail "$depth bits: - wrote $(ls -A "$dir")"
    differ=$(differing_pels "bmp:$dir.out" "$WORK/want.png") || fail "$depth bits: -: $differ"
    [ "$differ" = 0 ] || fail "$depth bits: the BMP on standard output differs in $differ pels"

    # Esc while dragging: status 1, nothing written, the screen as before.
    dir="$WORK/esc-$depth"
    select_once "$dir"
    xdotool mousemove 500 500 mousedown 1 mousemove 540 530
    xdotool key Escape
    xdotool mouseup 1
    status=0
    wait "$grabber" || status=$?
    [ "$status" = 1 ] || fail "$depth bits: Esc gave status $status"
    grep -q "cancelled" "$dir.err" || fail "$depth bits: Esc said $(cat "$dir.err")"
    [ -z "$(ls -A "$dir")" ] || fail "$depth bits: Esc wrote $(ls -A "$dir")"
    [ ! -s "$dir.out" ] || fail "$depth bits: Esc printed $(cat "$dir.out")"
    steady_root "$WORK/after.xwd"
    differ=$(differing_pels "$WORK/after.xwd" "$WORK/before.xwd") || fail "$depth bits: $differ"
    [ "$differ" = 0 ] || fail "$depth bits: the screen after Esc differs in $differ pels"

    # A press and release without moving takes no box: the selection goes on.
    dir="$WORK/click-$depth"
    select_once "$dir"
    xdotool mousemove 400 300 click 1
    sleep 0.5
    ended "$grabber" && fail "$depth bits: a click ended the selection"
    xdotool mousemove 100 100 mousedown 1 mousemove 149 119 mouseup 1
    wait_exit "$grabber" 10
    [ "$STATUS" = 0 ] || fail "$depth bits: the drag after a click gave status $STATUS"
    [ "$(picture_size "$dir/GLSHOT00.BMP")" = 50x20 ] ||
        fail "$depth bits: the drag after a click saved $(picture_size "$dir/GLSHOT00.BMP")"

    for picture in grey busy; do
        over_picture "$depth" "$picture"
    done
    stop_display
}

# A busy picture: cells of 3 by 3 pels in colours at random.
/usr/bin/python3 - "$WORK/busy.png" <<'EOF'
import random, sys
from PIL import Image
random.seed(7)
small = Image.new("RGB", (342, 256))
small.putdata([tuple(random.randrange(256) for _ in range(3)) for _ in range(342 * 256)])
small.resize((1026, 768), Image.NEAREST).crop((0, 0, 1024, 768)).save(sys.argv[1])
EOF

# over_picture <depth> grey|busy: the root shows the picture; while a drag
# from (200, 150) to (500, 400) goes on the figures show on it, and the file
# is that rectangle of the picture.
over_picture() {
    local depth=$1 picture=$2 dir="$WORK/$2-$1"
    if [ "$picture" = grey ]; then
        xsetroot -solid '#808080'
    else
        # display sets the root's picture and leaves, with status 1 all the same.
        display -window root "$WORK/busy.png" || true
    fi
    xdotool mousemove 700 600
    steady_root "$WORK/$picture.xwd"
    /usr/bin/convert-im6.q16 "$WORK/$picture.xwd" "$WORK/$picture-before.png"
    select_once "$dir"
    xdotool mousemove 200 150
    sleep 0.2
    xdotool mousedown 1 mousemove 350 275
    sleep 0.1
    xdotool mousemove 500 400
    sleep 0.5
    if [ "$depth" = 24 ]; then
        local i shown=
        for i in $(seq 25); do
            import -window root "$WORK/$picture-during.png"
            if /usr/bin/python3 "$(dirname "$0")/lib/frame_figures.py" "$WORK/$picture-during.png" \
                "$WORK/$picture-before.png" 200 150 500 400 500 400 >"$WORK/$picture.why" 2>&1; then
                shown=1
                break
            fi
            sleep 0.2
        done
        [ -n "$shown" ] || fail "over the $picture picture: $(cat "$WORK/$picture.why")"
    else
        import -window root "$WORK/$picture-during.png"
    fi
    [ -n "${GLIM_SHOTS:-}" ] && cp "$WORK/$picture-during.png" "$GLIM_SHOTS/selection-$picture-$depth.png"
    xdotool mouseup 1
    wait_exit "$grabber" 10
    [ "$STATUS" = 0 ] || fail "over the $picture picture at $depth bits: status $STATUS"
    crop "$WORK/$picture.xwd" 301x251+200+150 "$WORK/$picture-want.png"
    local differ
    differ=$(differing_pels "$dir/GLSHOT00.BMP" "$WORK/$picture-want.png") || fail "$differ"
    [ "$differ" = 0 ] ||
        fail "over the $picture picture at $depth bits: the BMP differs from the screen in $differ pels"
}

check 24
check 8
echo "ok"
