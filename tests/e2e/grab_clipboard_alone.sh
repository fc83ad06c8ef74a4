#!/usr/bin/env bash
# glimsnap --grab /CLIPBOARD with no copy running: the picture is served by a
# small process of its own, detached (a session of its own, /dev/null as its
# standard streams, no file of the grab's open), and --grab ends at once with
# 0. The clipboard offers image/png and image/bmp (the BMP, larger than one
# request, through INCR), each equal pel for pel to the screen at 24 and at 8
# bits, and refuses other forms; readers at once get the same; a later grab's
# server replaces the earlier one. The server ends when another
# program owns the clipboard (a transfer under way is finished first), and
# when the display goes away. With no client slot left on the display for the server,
# --grab ends with 1 and the reason, and no server is left.
. "$(dirname "$0")/lib/common.bash"

# The server is found by its name among the processes of this script alone.
[ "$E2E_SCOPE" = namespace ] || fail "the script has no PID namespace of its own"
server() { pgrep -f '^glimsnap-clipboard$'; }
no_server() { ! server >/dev/null; }

clip() { xclip -selection clipboard -t "$1" -o; }

# same_as <picture> <reference> <what>
same_as() {
    local differ
    differ=$(differing_pels "$1" "$2") || fail "$3: $differ"
    [ "$differ" = 0 ] || fail "$3: differs in $differ pels"
}

# grab_alone <name> <option...>: --grab /CLIPBOARD with its standard output
# read to the end, as a script reads it: that ends only when no process
# holds the stream any more.
grab_alone() {
    local name=$1
    shift
    status=0
    out=$(cd "$WORK" && exec "$BIN/glimsnap" --grab /CLIPBOARD /NOMOUSE "$@" \
        2>"$WORK/$name.err") || status=$?
}

start_display 24
xsetroot -solid gray30
xlogo -geometry 300x200+400+250 -bw 3 -bd red -fg navy -bg khaki >/dev/null 2>&1 &
PIDS+=($!)
xdotool search --sync --onlyvisible --class xlogo >/dev/null
steady_root "$WORK/root.xwd"

# The clipboard alone: no file, nothing printed, status 0, the server there.
mkdir -p "$WORK/shots"
grab_alone alone /NOBMP /NOPNG "/PATH=$WORK/shots"
[ "$status" = 0 ] || fail "status $status: $(cat "$WORK/alone.err")"
[ -z "$out" ] || fail "printed $out"
[ ! -s "$WORK/alone.err" ] || fail "said: $(cat "$WORK/alone.err")"
[ -z "$(ls -A "$WORK/shots")" ] || fail "wrote $(ls "$WORK/shots")"
pid=$(server) || fail "no server holds the clipboard"
[ "$(wc -w <<<"$pid")" = 1 ] || fail "servers: $pid"
read -r -a stat <"/proc/$pid/stat"
[ "${stat[5]}" = "$pid" ] || fail "the server is in session ${stat[5]}, not one of its own"
[ "$(cat "/proc/$pid/comm")" = glimsnap ] || fail "the server is listed as $(cat "/proc/$pid/comm")"
for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd")
    case "${fd##*/}:$target" in
    [012]:/dev/null | *:socket:*) ;;
    *) fail "the server holds fd ${fd##*/}: $target" ;;
    esac
done

forms=$(clip TARGETS | LC_ALL=C sort | tr '\n' ' ')
[ "$forms" = "TARGETS TIMESTAMP image/bmp image/png " ] || fail "the clipboard offers $forms"
clip image/png >"$WORK/clip.png" || fail "no image/png"
same_as "$WORK/clip.png" "$WORK/root.xwd" "image/png"
clip image/bmp >"$WORK/clip.bmp" || fail "no image/bmp"
bmp_complete "$WORK/clip.bmp" || fail "the image/bmp is not whole"
[ "$(stat -c %s "$WORK/clip.bmp")" -gt 262144 ] || fail "the BMP is too small to need INCR"
same_as "$WORK/clip.bmp" "$WORK/root.xwd" "image/bmp"
# Forms it does not hold are refused, and the server stays.
for form in PIXMAP text/plain image/ppm "A$(printf 'x%.0s' $(seq 300))"; do
    clip "$form" >"$WORK/other" 2>/dev/null && [ -s "$WORK/other" ] &&
        fail "the clipboard answers ${form:0:20} with $(wc -c <"$WORK/other") bytes"
done
# Readers at once, each given the whole picture.
readers=()
for i in 1 2 3; do
    clip image/bmp >"$WORK/many$i.bmp" &
    readers+=($!)
done
wait "${readers[@]}"
for i in 1 2 3; do cmp -s "$WORK/many$i.bmp" "$WORK/clip.bmp" || fail "reader $i got another BMP"; done
server >/dev/null || fail "the server ended while it owned the clipboard"

# Another program's text on the clipboard: the server ends.
echo x | xclip -selection clipboard
wait_for 10 no_server || fail "the server is still there after xclip took the clipboard"
[ "$(xclip -selection clipboard -o)" = x ] || fail "the clipboard lost the other program's text"

# With the files asked too: they are written, the clipboard is served. Taken
# while a reader is in the middle of the BMP, the transfer goes on to its end,
# and then the server ends.
grab_alone files /BMP "/PATH=$WORK/shots"
[ "$status" = 0 ] || fail "with a file: status $status: $(cat "$WORK/files.err")"
[ "$out" = "$WORK/shots/GLSHOT00.BMP" ] || fail "with a file, printed: $out"
same_as "$WORK/shots/GLSHOT00.BMP" "$WORK/root.xwd" "the file beside the clipboard"
server >/dev/null || fail "no server beside the file"
/usr/bin/python3 "$(dirname "$0")/lib/slow_clipboard_reader.py" image/bmp "$WORK/mid.bmp" \
    "$WORK/paused" "$WORK/go-on" 2>"$WORK/reader.err" &
reader=$!
wait_for 10 test -e "$WORK/paused" || fail "the reader got no first piece: $(cat "$WORK/reader.err")"
echo y | xclip -selection clipboard
wait_for 10 sh -c '[ "$(xclip -selection clipboard -o)" = y ]' || fail "xclip did not take the clipboard"
server >/dev/null || fail "the server ended in the middle of a transfer"
touch "$WORK/go-on"
wait "$reader" || fail "the transfer did not end whole: $(cat "$WORK/reader.err")"
cmp -s "$WORK/mid.bmp" "$WORK/clip.bmp" || fail "the transfer under way gave another BMP"
wait_for 10 no_server || fail "the server outlived its last transfer"

# A later grab's server takes over from the earlier one.
for name in earlier later; do
    grab_alone $name /NOBMP /NOPNG
    [ "$status" = 0 ] || fail "$name: status $status: $(cat "$WORK/$name.err")"
done
one_server() { [ "$(server | wc -l)" = 1 ]; }
wait_for 10 one_server || fail "servers left: $(server | tr '\n' ' ')"

# The display goes away: so does the server.
stop_display
wait_for 10 no_server || fail "the server outlived the display"

# At 8 bits: the PNG with the screen's colours, the BMP with its table.
start_display 8
xsetroot -solid orange
xlogo -geometry 200x150+500+200 -fg navy -bg khaki >/dev/null 2>&1 &
PIDS+=($!)
xdotool search --sync --onlyvisible --class xlogo >/dev/null
steady_root "$WORK/eight.xwd"
grab_alone eight /NOBMP /NOPNG
[ "$status" = 0 ] || fail "at 8 bits: status $status: $(cat "$WORK/eight.err")"
for form in png bmp; do
    clip "image/$form" >"$WORK/eight.$form" || fail "at 8 bits, no image/$form"
    same_as "$WORK/eight.$form" "$WORK/eight.xwd" "image/$form at 8 bits"
done
stop_display
wait_for 10 no_server || fail "the server outlived the display at 8 bits"

# No client slot left for the server: status 1 with the reason, no server.
# The grab connects before its delay, the slots are taken during it.
start_display 24
(cd "$WORK" && exec "$BIN/glimsnap" --grab /CLIPBOARD /NOMOUSE /NOBMP /NOPNG /DELAY=3 \
    >"$WORK/full.out" 2>"$WORK/full.err") &
grabber=$!
PIDS+=($grabber)
/usr/bin/python3 - "${DISPLAY#:}" "$WORK/filled" <<'PY' &
# Connects until the display refuses more clients, and keeps the connections.
import socket, sys, time
held = []
while True:
    s = socket.socket(socket.AF_UNIX)
    try:
        s.connect("/tmp/.X11-unix/X" + sys.argv[1])
        s.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")
        if s.recv(1) != b"\1":
            break
    except OSError:
        break
    held.append(s)
open(sys.argv[2], "w").write(str(len(held)))
time.sleep(60)
PY
filler=$!
PIDS+=($filler)
wait_for 10 test -s "$WORK/filled" || fail "the display's client slots were not taken"
wait_exit "$grabber" 30
[ "$STATUS" = 1 ] || fail "with the display full: status $STATUS: $(cat "$WORK/full.err")"
grep -qF "the picture is not on the clipboard: cannot open the X display" "$WORK/full.err" ||
    fail "with the display full, said: $(cat "$WORK/full.err")"
no_server || fail "a server is left with the display full"
kill "$filler"
echo "ok"
