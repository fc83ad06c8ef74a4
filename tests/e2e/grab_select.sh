#!/usr/bin/env bash
# glimsnap --grab --select: the screen freezes as in the running program's
# partial mode, a drag with the left button and Return save exactly that
# rectangle of what xwd read before, and the one-shot prints the file (or
# with "-" writes it to standard output); Esc
# ends with status 1, no file and the screen as it was. At 24 and 8 bits.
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
    xdotool key Return
    local status=0
    wait "$grabber" || status=$?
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
    xdotool key Return
    status=0
    wait "$grabber" || status=$?
    [ "$status" = 0 ] || fail "$depth bits: - gave status $status: $(cat "$dir.err")"
    [ -z "$(ls -A "$dir")" ] || fail "$depth bits: - wrote $(ls -A "$dir")"
    differ=$(differing_pels "bmp:$dir.out" "$WORK/want.png") || fail "$depth bits: -: $differ"
    [ "$differ" = 0 ] || fail "$depth bits: the BMP on standard output differs in $differ pels"

    # Esc: status 1, nothing written, the screen as before.
    dir="$WORK/esc-$depth"
    select_once "$dir"
    xdotool mousemove 500 500 mousedown 1 mousemove 540 530 mouseup 1
    xdotool key Escape
    status=0
    wait "$grabber" || status=$?
    [ "$status" = 1 ] || fail "$depth bits: Esc gave status $status"
    grep -q "cancelled" "$dir.err" || fail "$depth bits: Esc said $(cat "$dir.err")"
    [ -z "$(ls -A "$dir")" ] || fail "$depth bits: Esc wrote $(ls -A "$dir")"
    [ ! -s "$dir.out" ] || fail "$depth bits: Esc printed $(cat "$dir.out")"
    steady_root "$WORK/after.xwd"
    differ=$(differing_pels "$WORK/after.xwd" "$WORK/before.xwd") || fail "$depth bits: $differ"
    [ "$differ" = 0 ] || fail "$depth bits: the screen after Esc differs in $differ pels"
    stop_display
}

check 24
check 8
echo "ok"
