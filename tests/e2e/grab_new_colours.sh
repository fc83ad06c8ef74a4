#!/usr/bin/env bash
# On an 8-bit display the colormap is the clients' to fill: colours allocated
# after the program started are on the screen all the same, and the picture
# must show them as xwd does, in an 8-bit BMP and with /24BIT alike.
. "$(dirname "$0")/lib/common.bash"

# check <bits of the BMP> <option...>
check() {
    local bits=$1 shots="$WORK/shots${2:-}"
    shift
    start_display 8
    rm -f "$XDG_CONFIG_HOME"/*
    mkdir -p "$shots"
    xdotool mousemove 1010 5
    start_glimsnap "colours$bits" /NOLOGO /NOMOUSE /NOSOUND "/PATH=$shots" "$@"
    # Its windows have a colormap the screen does not show; out of sight for xwd.
    for w in $(windows_of "$GLIM"); do xdotool windowmove "$w" 3000 3000; done
    xsetroot -solid orange
    xlogo -geometry 200x150+500+200 -fg firebrick -bg lightskyblue >/dev/null 2>&1 &
    PIDS+=($!)
    xdotool search --sync --onlyvisible --class xlogo >/dev/null
    steady_root "$WORK/screen.xwd"
    grab "$shots/GLSHOT00.BMP"
    [ "$(bmp_bits "$shots/GLSHOT00.BMP")" = "$bits" ] || fail "$*: not $bits bits"
    local differ
    differ=$(differing_pels "$shots/GLSHOT00.BMP" "$WORK/screen.xwd") || fail "$*: $differ"
    [ "$differ" = 0 ] || fail "${*:-8 bits}: the picture differs from the screen in $differ pels"
    stop_glimsnap
    stop_display
}

check 8
check 24 /24BIT
echo "ok"
