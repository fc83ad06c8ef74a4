#!/usr/bin/env bash
# Grab chosen from a menu takes the screen without the menu: the pull-down
# of the action bar (by the mouse and by the keys) and the window menu are
# gone from the picture, and what lay under them is drawn again. The
# reference is the screen after the same menu was opened and closed once, so
# that the focus and the menus' own traces are as they are when Grab is chosen.
# F3 then ends the program with status 0.
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -solid gray40
xdotool mousemove 1010 5

# open_menu <way>: opens the menu that lists Grab, the pointer on the item.
open_menu() {
    case $1 in
    pulldown-mouse)
        xdotool mousemove $((X + 20)) $((Y + 8)) click 1
        sleep 0.5
        xdotool mousemove $((X + 40)) $((Y + 30))
        ;;
    pulldown-keys) xdotool key alt+g ;;
    window-menu) xdotool mousemove $((X + 280)) $((Y + 356)) click 3 ;;
    esac
    wait_for 10 menu_open || fail "$1: no menu opened"
    sleep 0.3
}
menu_open() { [ "$(windows_of "$GLIM" | wc -l)" -gt 1 ]; }
menu_closed() { ! menu_open; }

for way in pulldown-mouse pulldown-keys window-menu; do
    shots="$WORK/$way"
    mkdir -p "$shots"
    start_glimsnap "$way" /NOLOGO /NOMOUSE /NOSOUND /BMP /NONBR "/PATH=$shots"
    w=$(windows_of "$GLIM" | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$w")"
    # The focus on a check box: a text field's blinking cursor would differ.
    xdotool windowfocus --sync "$w"
    xdotool key Tab Tab
    open_menu "$way"
    xdotool key Escape Escape
    wait_for 10 menu_closed || fail "$way: Escape left the menu open"
    steady_root "$WORK/$way.xwd"
    open_menu "$way"
    if [ "$way" = pulldown-mouse ]; then xdotool click 1; else xdotool key g; fi
    wait_for 20 bmp_complete "$shots/GLSHOT00.BMP" || fail "$way: Grab wrote no complete BMP"
    differ=$(differing_pels "$shots/GLSHOT00.BMP" "$WORK/$way.xwd") || fail "$way: $differ"
    [ "$differ" = 0 ] || fail "$way: the picture differs from the screen in $differ pels"
    # An end after a save is a clean one, in a sanitizer build too (whose
    # programs bring their leak checker's settings with them).
    sleep 0.5
    press_key "$w" F3
    wait_exit "$GLIM" 20
    [ "$STATUS" = 0 ] || fail "$way: F3 after the save ended with status $STATUS"
    ! grep -q Sanitizer "$WORK/$way.log" || fail "$way: $(grep Sanitizer "$WORK/$way.log")"
done
[ -s "$GLIM_BOX_LOG" ] && fail "boxes: $(cat "$GLIM_BOX_LOG")"
echo "ok"
