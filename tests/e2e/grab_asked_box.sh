#!/usr/bin/env bash
# A box never holds a delegated --grab: when the running copy cannot grab for
# it (no output selected, every number taken, an output that cannot be
# written) the asker hears its status and reason at
# once while the copy's box stays up for its user, and the requests that come
# while the box is up are taken and served.
. "$(dirname "$0")/lib/common.bash"

start_display 24
shots="$WORK/shots"
mkdir -p "$shots"
start_glimsnap program /NOLOGO /NOMOUSE /NOSOUND /BMP "/PATH=$shots"

boxes_up() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
# close_boxes <title>: Return in each box of that title (the newest first: a
# box shown later keeps the earlier ones from the keyboard); then none is up.
close_boxes() {
    local try w
    for try in 1 2 3 4 5; do
        for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tac); do
            press_key "$w" Return
        done
        wait_for 2 sh -c "! xdotool search --onlyvisible --name '^$1\$' | grep -q ." && return 0
    done
    fail "Return did not close the boxes titled $1"
}
# refused_at_once <name> <reason> <option...>: a --grab the copy refuses; it
# ends on its own with status 1 and the reason (a box that held it would have
# it wait for the user, past the time limit here).
refused_at_once() {
    local name=$1 why=$2
    shift 2
    status=0
    (cd "$WORK" && exec timeout 20 "$BIN/glimsnap" --grab "$@" >"$WORK/$name.out" 2>"$WORK/$name.err") ||
        status=$?
    [ "$status" != 124 ] || fail "$name: --grab waited for the copy's box"
    [ "$status" = 1 ] || fail "$name: --grab ended with $status: $(cat "$WORK/$name.err")"
    grep -qF -- "$why" "$WORK/$name.err" || fail "$name: --grab said: $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.out" ] || fail "$name: --grab printed $(cat "$WORK/$name.out")"
}
# served <name> <file> <option...>: a --grab the copy carries out, while a box is up.
served() {
    local name=$1 file=$2
    shift 2
    status=0
    (cd "$WORK" && exec timeout 30 "$BIN/glimsnap" --grab "$@" >"$WORK/$name.out" 2>"$WORK/$name.err") ||
        status=$?
    [ "$status" = 0 ] || fail "$name: --grab while a box was up ended with $status: $(cat "$WORK/$name.err")"
    [ "$(cat "$WORK/$name.out")" = "$file" ] || fail "$name: --grab printed: $(cat "$WORK/$name.out")"
    bmp_complete "$file" || fail "$name: $file is not complete"
}
# box_stays <title> <count>: that many boxes of the title are on the screen.
box_stays() {
    wait_for 10 sh -c "[ \$(xdotool search --onlyvisible --name '^$1\$' 2>/dev/null | wc -l) -ge $2 ]" ||
        fail "$2 box(es) titled $1 are not on the screen: $(cat "$GLIM_BOX_LOG")"
    [ "$(boxes_up "$1")" = "$2" ] || fail "$(boxes_up "$1") boxes titled $1, not $2"
}

# No output selected for this grab.
no_output="At least one output format should be selected before grabbing an image!"
refused_at_once no-output "$no_output" --nobmp --nopng --noclip --nopseg --nops
box_stays "Glimmet Warning" 1
served while-warning "$shots/GLSHOT00.BMP"
# Another refused one meanwhile: told at once too, with a box of its own.
refused_at_once no-output-again "$no_output" --nobmp --nopng --noclip --nopseg --nops
box_stays "Glimmet Warning" 2
close_boxes "Glimmet Warning"

# Every number taken in the directory asked for.
full="$WORK/full"
mkdir -p "$full"
for n in $(seq -w 0 99); do echo earlier >"$full/GLSHOT$n.BMP"; done
refused_at_once all-taken "GLSHOT00 to GLSHOT99" "--path=$full"
box_stays "Glimmet Save ERROR" 1
served while-all-taken "$shots/GLSHOT01.BMP"
[ "$(ls "$full" | wc -l)" = 100 ] || fail "the full directory changed: $(ls -A "$full")"
close_boxes "Glimmet Save ERROR"

# An output that cannot be written: the save's box (on the save's thread)
# holds neither the asker nor the requests after it.
disk="$WORK/disk"
small_disk "$disk" 1m
mount -o remount,ro "$disk"
refused_at_once read-only "Saving Terminated; probably not enough disk space!" "--path=$disk"
box_stays "Glimmet SaveBMP ERROR" 1
served while-save-error "$shots/GLSHOT02.BMP"
close_boxes "Glimmet SaveBMP ERROR"

# A screen that shrank since the copy started is no longer a failure: the
# copy grabs it at its new size, and no box comes.
xrandr --fb 800x600 >/dev/null 2>&1 || true
[ "$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p')" = 800x600 ] ||
    fail "the screen did not shrink: $(xdpyinfo | grep dimensions)"
served shrunk "$shots/GLSHOT03.BMP"
[ "$(picture_size "$shots/GLSHOT03.BMP")" = 800x600 ] ||
    fail "the shrunk screen was saved at $(picture_size "$shots/GLSHOT03.BMP")"
[ "$(boxes_up "Glimmet Grab ERROR")" = 0 ] || fail "a box came for the shrunk screen"

ended "$GLIM" && fail "the copy ended: $(cat "$WORK/program.log")"
echo "ok"
