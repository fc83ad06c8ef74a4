#!/usr/bin/env bash
# Another client that holds Print Screen (a desktop's binding by the core
# protocol or by XInput2, openbox's own binding as Debian ships it) acts on
# every press as well, and the program cannot switch it off: it says so in a
# notice that tells how to switch the binding off (the session's desktop's
# way where it is known, openbox's under openbox), once for each desktop. The
# notice blocks nothing: Print Screen saves while it is up. Nobody holding the
# key: no notice.
. "$(dirname "$0")/lib/common.bash"

c++ -O1 -o "$WORK/hold_key" "$(dirname "$0")/lib/hold_key.cpp" -lX11 -lXi ||
    fail "cannot build the key holder"
notice="Another program takes Print Screen as well"
shots="$WORK/shots"

# How many of the program's windows are on the screen.
shown() { xdotool search --onlyvisible --pid "$GLIM" 2>/dev/null | wc -l; }

# run <name> <XDG_CURRENT_DESKTOP>: glimsnap in the background as $GLIM.
run() {
    rm -rf "$shots"
    mkdir -p "$shots"
    (cd "$WORK" && XDG_CURRENT_DESKTOP="$2" exec "$BIN/glimsnap" /NOLOGO /NOMOUSE /NOSOUND \
        "/PATH=$shots" >"$WORK/$1.log" 2>&1) &
    GLIM=$!
    PIDS+=("$GLIM")
}

# told <name> <named> <unnamed>: the notice is up, names these desktops and
# not those; Print Screen saves while it stays up, and it stays.
told() {
    local name=$1 named=$2 unnamed=$3 d
    wait_for 20 box_logged "$notice" || fail "$name: no notice saying: $notice"
    wait_for 10 sh -c "[ \$(xdotool search --onlyvisible --pid $GLIM | wc -l) = 2 ]" ||
        fail "$name: the notice is not on the screen"
    for d in ${named//,/ }; do
        box_logged "$d" || fail "$name: the notice does not name $d: $(cat "$GLIM_BOX_LOG")"
    done
    [ "$unnamed" = - ] && unnamed=
    for d in ${unnamed//,/ }; do
        ! box_logged "$d" || fail "$name: the notice names $d too"
    done
    grab "$shots/GLSHOT00.BMP"
    [ "$(shown)" = 2 ] || fail "$name: the notice went with the grab"
    [ "$(grep -cF "$notice" "$GLIM_BOX_LOG")" = 1 ] || fail "$name: notices: $(cat "$GLIM_BOX_LOG")"
}

# again <name> <XDG_CURRENT_DESKTOP>: a later start on the same desktop tells
# nothing, and Print Screen saves.
again() {
    local before
    before=$(grep -cF "$notice" "$GLIM_BOX_LOG" || true)
    run "$1-again" "$2"
    wait_for 20 has_window "$GLIM" || fail "$1: the second start shows no window"
    sleep 1
    [ "$(grep -cF "$notice" "$GLIM_BOX_LOG")" = "$before" ] ||
        fail "$1: told again: $(cat "$GLIM_BOX_LOG")"
    [ "$(shown)" = 1 ] || fail "$1: the second start shows $(shown) windows"
    grab "$shots/GLSHOT00.BMP"
    stop_glimsnap
}

# <case> <how the key is held> <XDG_CURRENT_DESKTOP> <desktops the notice names> <those it does not>
while read -r name how desktop named unnamed; do
    start_display 24
    "$WORK/hold_key" Print "$how" >"$WORK/holder.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 grep -qx held "$WORK/holder.log" || fail "$name: the holder holds nothing"
    run "$name" "$desktop"
    told "$name" "$named" "$unnamed"
    grep -q "^press" "$WORK/holder.log" || fail "$name: the holder saw no press"
    stop_glimsnap
    stop_display
done <<'CASES'
core core XFCE Xfce: GNOME:,MATE:,Openbox:
xinput2 xinput2 ubuntu:GNOME GNOME: Xfce:,KDE
unknown core LXQt Xfce:,GNOME:,KDE,Cinnamon:,MATE:,Openbox: -
CASES

# Each desktop is told once: the state is the user's, whatever the display.
start_display 24
"$WORK/hold_key" Print core >"$WORK/holder.log" 2>&1 &
PIDS+=($!)
wait_for 10 grep -qx held "$WORK/holder.log" || fail "the holder holds nothing"
again XFCE XFCE
stop_display

# openbox as it comes binds Print Screen itself (to scrot): the notice names
# its configuration, and comes at the first start alone.
for wm in openbox xfwm4; do
    start_display 24
    rm -rf "$XDG_STATE_HOME"
    : >"$GLIM_BOX_LOG"
    if [ $wm = openbox ]; then
        openbox >"$WORK/openbox.log" 2>&1 &
        PIDS+=($!)
        wait_for 10 wm_running || fail "openbox did not start"
        desktop=
        named=Openbox:,rc.xml
        unnamed=Xfce:
    else
        # Xfce's shortcuts hold the key there, not its window manager.
        start_xfwm4
        "$WORK/hold_key" Print core >"$WORK/holder.log" 2>&1 &
        PIDS+=($!)
        wait_for 10 grep -qx held "$WORK/holder.log" || fail "xfwm4: the holder holds nothing"
        desktop=XFCE
        named=Xfce:
        unnamed=Openbox:,GNOME:
    fi
    run "$wm" "$desktop"
    told "$wm" "$named" "$unnamed"
    stop_glimsnap
    again "$wm" "$desktop"
    stop_display
done

# Nobody holds the key: no notice.
start_display 24
rm -rf "$XDG_STATE_HOME"
: >"$GLIM_BOX_LOG"
start_glimsnap free /NOLOGO /NOMOUSE /NOSOUND "/PATH=$shots"
sleep 1
[ -s "$GLIM_BOX_LOG" ] && fail "a notice with the key free: $(cat "$GLIM_BOX_LOG")"
stop_glimsnap
echo "ok"
