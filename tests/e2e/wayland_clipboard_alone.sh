#!/usr/bin/env bash
# On headless sway with no copy running: `glimsnap --grab /CLIPBOARD` ends
# with 0 and leaves a server of its own that offers the picture through data
# control as image/png, image/bmp and image/ppm, each equal pel for pel to
# grim's picture. The server ends when another program's selection comes
# (wl-copy), and when the compositor goes away.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

[ "$E2E_SCOPE" = namespace ] || fail "the script has no PID namespace of its own"
server() { pgrep -f '^glimsnap-clipboard$'; }
no_server() { ! server >/dev/null; }

# grab_alone <name>: --grab /CLIPBOARD alone, its output read to the end.
grab_alone() {
    status=0
    out=$(cd "$WORK" && exec_as_user "$BIN/glimsnap" --grab /CLIPBOARD /NOBMP /NOPNG /NOMOUSE \
        /NOSOUND 2>"$WORK/$1.err") || status=$?
    [ "$status" = 0 ] || fail "$1: status $status: $(cat "$WORK/$1.err")"
    [ -z "$out" ] && [ ! -s "$WORK/$1.err" ] || fail "$1: said $out $(cat "$WORK/$1.err")"
    server >/dev/null || fail "$1: no server holds the clipboard"
}

start_sway 800x600
pattern_background
reference "$WORK/screen.ppm"
grab_alone first
clipboard_is "$WORK/screen.ppm"
as_user wl-paste -t text/plain >"$WORK/other" 2>/dev/null && [ -s "$WORK/other" ] &&
    fail "the clipboard answers text/plain"
server >/dev/null || fail "the server ended while it held the clipboard"

as_user wl-copy x
wait_for 10 no_server || fail "the server is still there after wl-copy took the clipboard"
[ "$(as_user wl-paste -n)" = x ] || fail "the clipboard lost wl-copy's text"

grab_alone second
stop_sway
wait_for 10 no_server || fail "the server outlived the compositor"
[ -s "$GLIM_BOX_LOG" ] && fail "$(cat "$GLIM_BOX_LOG")"
echo "ok"
