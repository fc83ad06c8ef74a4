#!/usr/bin/env bash
# The one-shot's selection and pick on headless sway, with no copy running:
# `--grab --select` freezes the screen on the overlay, and a drag with the
# virtual pointer saves exactly that rectangle of grim's picture; `--grab
# --pick` (to standard output too) saves the frame of the window clicked on
# the overlay, as sway's tree has it, and a click on no window the whole
# screen. Esc, and for the pick the right button, end with status 1 and no
# file; without sway's IPC the pick is refused at once and says why.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

W=1024 H=768
start_sway ${W}x$H
pattern_background
show_window 401 203 still
rect=$(focused_rect)
[ -n "$rect" ] || fail "sway has no focused window"
IFS=, read -r wx wy ww wh <<<"$rect"
# The pointer away from where the tests click.
as_user "$WL_CLIENT" pointer $W $H move 1000 10 || fail "the virtual pointer failed"
reference "$WORK/before.ppm"

# The headless seat has a pointer only while a virtual one lives: each waits
# a moment first, so that the program has made its pointer before the motion
# comes (a busy machine lost the first motions, and so the cross-hair).
pointer() { as_user "$WL_CLIENT" pointer $W $H wait 150 "$@" || fail "the virtual pointer failed: $*"; }
keys() { as_user wtype -k Shift_L "$@"; }
# changed: grim's picture is no longer the screen before the grab.
changed() {
    as_user grim -t ppm - >"$WORK/now.ppm" && ! cmp -s "$WORK/now.ppm" "$WORK/before.ppm"
}
gone() { as_user grim -t ppm - >"$WORK/now.ppm" && cmp -s "$WORK/now.ppm" "$WORK/before.ppm"; }

# once <name> <option...>: the one-shot in the background, its pid in
# $grabber, its output in $WORK/<name>.out and .err; returns once the overlay
# shows the cross-hair where the pointer moves.
once() {
    local name=$1 try
    shift
    as_user mkdir -p "$WORK/out/$name"
    (cd "$WORK" && exec_as_user "$BIN/glimsnap" --grab /NOMOUSE /NOSOUND "/PATH=$WORK/out/$name" \
        "$@" >"$WORK/$name.out" 2>"$WORK/$name.err") &
    grabber=$!
    PIDS+=("$grabber")
    # A sanitizer build on a busy machine may take many seconds to show it.
    for ((try = 1; try <= 40; try++)); do
        ended "$grabber" && fail "$name: ended before the overlay: $(cat "$WORK/$name.err")"
        pointer move $((500 + try)) 400
        wait_for 1 changed && return 0
    done
    fail "$name: no overlay came: $(cat "$WORK/$name.err")"
}

# finish <name> <status>: the one-shot ends with that status, and the overlay goes.
finish() {
    wait_exit "$grabber" 10
    [ "$STATUS" = "$2" ] || fail "$1: status $STATUS: $(cat "$WORK/$1.err")"
    wait_for 5 gone || fail "$1: the overlay stays"
}

# equal <picture> <x,y,w,h>: the picture is that rectangle of grim's.
equal() {
    local w h differ
    IFS=, read -r _ _ w h <<<"$2"
    [ "$(picture_size "$1")" = "${w}x$h" ] || fail "$1 is $(picture_size "$1"), not ${w}x$h"
    differ=$(same_pels "$1" "$WORK/before.ppm" "$2") || fail "$differ"
    [ "$differ" = 0 ] || fail "$1 differs from $2 of grim's picture in $differ pels"
}

# A drag from (100, 120) to (400, 350), both corners in the box. The release
# ends the selection: no key is pressed.
once select --select /BMP
pointer move 100 120 wait 300 down 1 wait 300 move 300 250 wait 300 move 400 350 wait 300 up 1
wait_for 6 ended "$grabber" || fail "--select did not end at the button's release"
finish select 0
[ "$(cat "$WORK/select.out")" = "$WORK/out/select/GLSHOT00.BMP" ] ||
    fail "--select printed: $(cat "$WORK/select.out")"
equal "$WORK/out/select/GLSHOT00.BMP" 100,120,301,231

# A click in the window: its frame with the title bar, as sway tells it; on
# standard output, a PNG.
once pick --pick -
pointer move $((wx + 30)) $((wy + 40)) wait 200 click 1
finish pick 0
[ -z "$(ls "$WORK/out/pick")" ] || fail "--pick - wrote $(ls "$WORK/out/pick")"
cp "$WORK/pick.out" "$WORK/pick.png"
equal "$WORK/pick.png" "$rect"

# A click on no window: the whole screen.
once background --pick /BMP
pointer move 20 $((H - 20)) wait 200 click 1
finish background 0
equal "$WORK/out/background/GLSHOT00.BMP" 0,0,$W,$H

# Esc, and the right button for the pick: status 1, said, and nothing written.
while read -r name mode how; do
    once "$name" "$mode" /BMP
    case $how in
    esc)
        for try in 1 2 3; do
            keys -k Escape
            wait_for 2 ended "$grabber" && break
        done
        ;;
    right) pointer move 300 300 wait 200 click 2 ;;
    esac
    finish "$name" 1
    grep -q "cancelled" "$WORK/$name.err" || fail "$name: said $(cat "$WORK/$name.err")"
    [ -z "$(ls "$WORK/out/$name")" ] || fail "$name: wrote $(ls "$WORK/out/$name")"
    [ ! -s "$WORK/$name.out" ] || fail "$name: printed $(cat "$WORK/$name.out")"
done <<EOF
select-esc --select esc
pick-esc --pick esc
pick-right --pick right
EOF

# Without sway's IPC no window can be told: refused at once, with the reason.
as_user mkdir -p "$WORK/out/noipc"
status=0
as_user env -u SWAYSOCK "$BIN/glimsnap" --grab --pick /BMP "/PATH=$WORK/out/noipc" \
    >"$WORK/noipc.out" 2>"$WORK/noipc.err" || status=$?
[ "$status" = 1 ] || fail "without sway IPC: status $status"
grep -q "no window could be picked (.*SWAYSOCK" "$WORK/noipc.err" ||
    fail "without sway IPC: said $(cat "$WORK/noipc.err")"
[ -z "$(ls "$WORK/out/noipc")" ] || fail "without sway IPC: wrote $(ls "$WORK/out/noipc")"
gone || fail "without sway IPC the screen changed"
stop_sway
echo "ok"
