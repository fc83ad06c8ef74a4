#!/usr/bin/env bash
# Another client that holds Print Screen (a desktop's screenshot tool, by the
# core protocol or by XInput2) acts on every press as well, and the program
# cannot switch it off: it says so once at start, in a box that tells how to
# switch the binding off (the session's desktop's way where it is known),
# and grabs on Print Screen as before. Nobody holding the key: no box.
. "$(dirname "$0")/lib/common.bash"

c++ -O1 -o "$WORK/hold_key" "$(dirname "$0")/lib/hold_key.cpp" -lX11 -lXi ||
    fail "cannot build the key holder"
advice="Print Screen also starts the desktop's own screenshot tool"
shots="$WORK/shots"

# <case> <how the key is held> <XDG_CURRENT_DESKTOP> <desktops the box names> <those it does not>
while read -r name how desktop named unnamed; do
    start_display 24
    rm -rf "$shots"
    mkdir -p "$shots"
    "$WORK/hold_key" Print "$how" >"$WORK/holder.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 grep -qx held "$WORK/holder.log" || fail "$name: the holder holds nothing"
    (cd "$WORK" && XDG_CURRENT_DESKTOP="$desktop" exec "$BIN/glimsnap" /NOLOGO /NOMOUSE /NOSOUND \
        "/PATH=$shots" >"$WORK/$name.log" 2>&1) &
    GLIM=$!
    PIDS+=("$GLIM")
    # The box is answered where the focus is, not in the window under it.
    wait_for 20 box_logged "$advice" || fail "$name: no box saying: $advice"
    wait_for 10 sh -c "[ \$(xdotool search --onlyvisible --pid $GLIM | wc -l) = 2 ]" ||
        fail "$name: the box is not on the screen"
    xdotool key Return
    wait_for 10 sh -c "[ \$(xdotool search --onlyvisible --pid $GLIM | wc -l) = 1 ]" ||
        fail "$name: Return did not close the box"
    for d in ${named//,/ }; do
        box_logged "$d" || fail "$name: the box does not name $d: $(cat "$GLIM_BOX_LOG")"
    done
    [ "$unnamed" = - ] && unnamed=
    for d in ${unnamed//,/ }; do
        ! box_logged "$d" || fail "$name: the box names $d too"
    done
    grab "$shots/GLSHOT00.BMP"
    grep -q "^press" "$WORK/holder.log" || fail "$name: the holder saw no press"
    [ "$(grep -cF "$advice" "$GLIM_BOX_LOG")" = 1 ] || fail "$name: boxes: $(cat "$GLIM_BOX_LOG")"
    stop_glimsnap
    stop_display
done <<'CASES'
core core XFCE Xfce: GNOME:,MATE:
xinput2 xinput2 ubuntu:GNOME GNOME: Xfce:,KDE
unknown core LXQt Xfce:,GNOME:,KDE,Cinnamon:,MATE: -
CASES

# A window manager as it comes that binds Print Screen itself (openbox runs
# scrot on it) holds the key too.
start_display 24
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"
(cd "$WORK" && exec "$BIN/glimsnap" /NOLOGO "/PATH=$shots" >"$WORK/openbox-glimsnap.log" 2>&1) &
GLIM=$!
PIDS+=("$GLIM")
wait_for 20 box_logged "$advice" || fail "under openbox: no box saying: $advice"
stop_glimsnap
stop_display

# Nobody holds the key: no box.
start_display 24
start_glimsnap free /NOLOGO /NOMOUSE /NOSOUND "/PATH=$shots"
sleep 1
[ -s "$GLIM_BOX_LOG" ] && fail "a box with the key free: $(cat "$GLIM_BOX_LOG")"
stop_glimsnap
echo "ok"
