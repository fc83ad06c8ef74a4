#!/usr/bin/env bash
# The earlier edition, glimmet: it starts without a logo, Print Screen writes
# its picture, its panel is shorter than glimsnap's by the "Invert" row, and
# the two programs save and load the one profile in turn, each keeping the
# other's keys.
. "$(dirname "$0")/lib/common.bash"

start_display 24
out="$WORK/shots"
mkdir -p "$out"
profile="$XDG_CONFIG_HOME/GLIMMET.INI"

# save_options <key=value>: Options, Save Options; waits until the profile is
# written anew (it is replaced whole, so it is another file; an unchanged one
# is not written) and holds the line.
profile_id() { stat -c %i "$profile" 2>/dev/null || echo none; }
profile_changed() { [ "$(profile_id)" != "$1" ]; }
menu_open() { [ "$(windows_of "$GLIM" | wc -l)" -gt 1 ]; }
save_options() {
    local w before
    before=$(profile_id)
    w=$(windows_of "$GLIM" | head -n1)
    xdotool windowfocus --sync "$w" 2>/dev/null || true
    xdotool key alt+o
    wait_for 5 menu_open || fail "Alt+O opened no menu"
    xdotool key Down Down Down Return
    wait_for 10 profile_changed "$before" ||
        fail "Save Options ($1) wrote no profile: $(ls -li "$XDG_CONFIG_HOME")"
    grep -qx "$1" "$profile" || fail "Save Options left no $1 in the profile: $(cat "$profile")"
}

holds() { grep -qx "$1" "$profile" || fail "the profile lost $1: $(cat "$profile")"; }

height_of() {
    xdotool getwindowgeometry "$(windows_of "$1" | head -n1)" | sed -n 's/.*Geometry: [0-9]*x//p'
}

# glimmet: no logo at start, its own title, Print Screen writes the screen.
start_program glimmet glimmet /NOMOUSE /NOSOUND "/PATH=$out" /DSIZE=6
[ "$(windows_of "$GLIM" | wc -l)" = 1 ] || fail "glimmet shows more than its window at start"
xdotool search --onlyvisible --name '^Glimmet 1\.30$' >/dev/null || fail "no window 'Glimmet 1.30'"
old_height=$(height_of "$GLIM")
press_print_until bmp_complete "$out/GLSHOT00.BMP" || fail "Print Screen wrote no GLSHOT00.BMP"
[ "$(picture_size "$out/GLSHOT00.BMP")" = 1024x768 ] || fail "the picture is not the screen"
sleep 0.5
save_options "iDitherSize=512"
holds "iPSFormat=277"
[ -s "$GLIM_BOX_LOG" ] && fail "glimmet: $(cat "$GLIM_BOX_LOG")"
stop_program

# glimsnap reads the same file, writes its own keys and keeps glimmet's.
start_program glimsnap glimsnap /NOLOGO /DSIZE=8 /PSEPS
[ "$(height_of "$GLIM")" -gt "$old_height" ] ||
    fail "glimsnap's window is not taller than glimmet's ($(height_of "$GLIM") against $old_height)"
save_options "sDitherSize=513"
holds "iDitherSize=512"
holds "iPSFormat=296"
stop_program

# glimmet loads its own dither key and the other edition's PostScript id as it is.
start_program glimmet glimmet /PSSCALE=1.5
save_options "dPSScale=1.500000"
holds "iDitherSize=512"
holds "sDitherSize=513"
holds "iPSFormat=296"
stop_program

start_program glimsnap glimsnap /NOLOGO /PSSCALE=2.5
save_options "dPSScale=2.500000"
holds "sDitherSize=513"
holds "iDitherSize=512"
holds "iPSFormat=296"
stop_program
echo "ok"
