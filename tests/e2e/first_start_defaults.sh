#!/usr/bin/env bash
# A first start as a new user has it, with the host file the build tree
# ships (as an install's /etc/xdg one): no profile, a fresh home without a
# pictures directory. glimsnap --grab and Print Screen in the window each save
# a dated PNG of the screen into ~/Pictures, made for it, and no BMP; nothing
# is written to the profile. A user's own profile wins: with one that keeps
# the BMP, a BMP it is, and the profile stays byte for byte.
. "$(dirname "$0")/lib/common.bash"
start_display 24
xsetroot -solid '#5a7d3c'
xdotool mousemove 1010 5
[ -f "$BIN/../etc/xdg/glimmet-host.ini" ] || fail "the build tree carries no host file"
# Only the build tree's host file: the user has none, the machine's is not read.
rm -f "$XDG_CONFIG_HOME/glimmet-host.ini"
mkdir -p "$WORK/no-system"
export XDG_CONFIG_DIRS="$WORK/no-system"
mkdir -p "$WORK/started"

# fresh_home: a new, empty home.
fresh_home() {
    HOME="$WORK/home-$RANDOM"
    mkdir -p "$HOME"
    rm -f "$XDG_CONFIG_HOME/GLIMMET.INI"
}

# no_bmp <dir...>: no BMP file anywhere under them.
no_bmp() {
    local found
    found=$(find "$@" -iname '*.bmp')
    [ -z "$found" ] || fail "BMP files written: $found"
}

# dated_png <file>: a dated name in ~/Pictures, a whole PNG of the screen.
dated_png() {
    [[ $1 =~ ^$HOME/Pictures/Screenshot_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.png$ ]] ||
        fail "not a dated PNG in ~/Pictures: $1"
    /usr/bin/python3 "$(dirname "$0")/lib/png_matches_xwd.py" "$1" "$WORK/root.xwd" 24 ||
        fail "$1 is not the screen"
}

steady_root "$WORK/root.xwd"

# --grab: the one name printed is the dated PNG.
fresh_home
(cd "$WORK/started" && exec "$BIN/glimsnap" --grab /NOMOUSE >"$WORK/grab.out" 2>"$WORK/grab.err") ||
    fail "--grab: status $?: $(cat "$WORK/grab.err")"
[ "$(wc -l <"$WORK/grab.out")" = 1 ] || fail "--grab printed: $(cat "$WORK/grab.out")"
dated_png "$(cat "$WORK/grab.out")"
[ "$(ls "$HOME/Pictures")" = "$(basename "$(cat "$WORK/grab.out")")" ] ||
    fail "--grab wrote: $(ls "$HOME/Pictures")"
no_bmp "$HOME" "$WORK/started"
[ ! -e "$XDG_CONFIG_HOME/GLIMMET.INI" ] || fail "--grab wrote a profile"

# The window: Print Screen saves the same way, and puts the picture on the
# clipboard. The mouse pointer is left out through the option, the rest as
# installed.
fresh_home
(cd "$WORK/started" && exec "$BIN/glimsnap" /NOLOGO /NOMOUSE >"$WORK/window.log" 2>&1) &
GLIM=$!
PIDS+=("$GLIM")
wait_for 20 has_window "$GLIM" || fail "glimsnap shows no window"
sleep 0.5
steady_root "$WORK/root.xwd" # the window is on the screen now
png_there() { compgen -G "$HOME/Pictures/*.png" >/dev/null; }
press_print_until png_there || fail "Print Screen wrote no PNG into $HOME/Pictures"
sleep 1 # the save ends: the file is renamed into place whole
shots=("$HOME"/Pictures/*)
[ ${#shots[@]} = 1 ] || fail "Print Screen wrote: ${shots[*]}"
dated_png "${shots[0]}"
no_bmp "$HOME" "$WORK/started"
xclip -selection clipboard -t image/png -o >"$WORK/clip.png" 2>"$WORK/xclip.log" ||
    fail "the clipboard holds no PNG: $(cat "$WORK/xclip.log")"
/usr/bin/python3 "$(dirname "$0")/lib/png_matches_xwd.py" "$WORK/clip.png" "$WORK/root.xwd" 24 ||
    fail "the clipboard's picture is not the screen"
stop_program
[ ! -e "$XDG_CONFIG_HOME/GLIMMET.INI" ] || fail "the window wrote a profile"

# A profile of the user's own, which keeps the BMP: it wins, and stays as it was.
fresh_home
printf '[GLIMMET]\r\nbSaveBMP=1\r\n; mine\r\n' >"$XDG_CONFIG_HOME/GLIMMET.INI"
cp "$XDG_CONFIG_HOME/GLIMMET.INI" "$WORK/profile.was"
(cd "$WORK/started" && exec "$BIN/glimsnap" --grab /NOMOUSE >"$WORK/own.out" 2>"$WORK/own.err") ||
    fail "--grab with a profile: status $?: $(cat "$WORK/own.err")"
[ "$(cat "$WORK/own.out")" = "$HOME/Pictures/GLSHOT00.BMP" ] ||
    fail "with a profile keeping the BMP, --grab printed: $(cat "$WORK/own.out")"
cmp -s "$XDG_CONFIG_HOME/GLIMMET.INI" "$WORK/profile.was" || fail "the profile was changed"
