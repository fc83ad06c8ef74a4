#!/usr/bin/env bash
# glimsnap --grab as scripts use it: the short forms of --help and --version;
# an unknown option is an error (status 2, the option named, no file);
# --stdout or "-" writes one picture to standard output and nothing to disk,
# PNG unless the options name another; --delay waits before the grab, and the
# running program's count-down can be cancelled or cut short.
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -solid '#336699'

"$BIN/glimsnap" -V | grep -qx 'glimsnap [0-9]*\.[0-9]*' || fail "-V: $("$BIN/glimsnap" -V)"
"$BIN/glimsnap" -h | grep -q '^Usage: glimsnap' || fail "-h gives no usage"

dir="$WORK/unknown"
mkdir -p "$dir"
for bad in -x --bogus -shot.txt; do
    grab_once unknown "/PATH=$dir" /BMP "$bad"
    [ "$status" = 2 ] || fail "$bad: status $status"
    grep -qF "unknown option: \"$bad\"" "$WORK/unknown.err" || fail "$bad: said $(cat "$WORK/unknown.err")"
    [ ! -s "$WORK/unknown.out" ] || fail "$bad: printed $(cat "$WORK/unknown.out")"
    [ -z "$(ls -A "$dir")" ] || fail "$bad: wrote $(ls -A "$dir")"
done

# --stdout and "-": one picture on standard output, equal to the screen, and
# no file anywhere; a reader that goes early, or a full device, gives status 1.
steady_root "$WORK/root.xwd"
lib="$(dirname "$0")/lib"
before=$(find "$WORK" -newer "$WORK/root.xwd" -type f | sort)
(cd "$WORK" && "$BIN/glimsnap" --grab - /NOMOUSE 2>"$WORK/png.err") |
    /usr/bin/python3 -c 'import io, sys; from PIL import Image
Image.open(io.BytesIO(sys.stdin.buffer.read())).save(sys.argv[1])' "$WORK/piped.png" ||
    fail "--grab - gave no PNG: $(cat "$WORK/png.err")"
/usr/bin/python3 "$lib/png_matches_xwd.py" "$WORK/piped.png" "$WORK/root.xwd" 24 ||
    fail "the PNG on standard output is not the screen"
grab_once bmp --stdout /NOMOUSE /BMP
[ "$status" = 0 ] || fail "--stdout /BMP: status $status: $(cat "$WORK/bmp.err")"
[ "$(differing_pels "bmp:$WORK/bmp.out" "$WORK/root.xwd")" = 0 ] || fail "--stdout /BMP is not the screen"
grab_once ps - /NOMOUSE /PS
head -c 4 "$WORK/ps.out" | grep -q '^%!PS' || fail "- /PS wrote no PostScript"
[ "$(find "$WORK" -newer "$WORK/root.xwd" -type f ! -name '*.out' ! -name '*.err' ! -name piped.png |
    sort)" = "$before" ] || fail "a file was written besides standard output"
grab_once two - /BMP /PS
[ "$status" = 2 ] && [ ! -s "$WORK/two.out" ] || fail "two outputs to standard output: status $status"
{
    s=0
    "$BIN/glimsnap" --grab - /BMP 2>"$WORK/short.err" || s=$?
    echo $s >"$WORK/short.status"
} | head -c 10 >/dev/null || true
status=$(cat "$WORK/short.status")
[ "$status" = 1 ] || fail "a reader that went early: status $status"
status=0
"$BIN/glimsnap" --grab - >/dev/full 2>"$WORK/full.err" || status=$?
[ "$status" = 1 ] && grep -qF "standard output" "$WORK/full.err" ||
    fail "a full device: status $status: $(cat "$WORK/full.err")"

# --delay: a window mapped half a second after the start is in the picture.
stop_display
start_display 24
xsetroot -solid '#336699'
start_openbox
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"
steady_root "$WORK/empty.xwd"
dir="$WORK/delay"
mkdir -p "$dir"
(cd "$WORK" && exec "$BIN/glimsnap" --grab --delay=1 /NOMOUSE /BMP "/PATH=$dir" \
    >"$WORK/delay.out" 2>"$WORK/delay.err") &
delayed=$!
sleep 0.5
xlogo -geometry 300x200+200+150 -fg navy -bg khaki >/dev/null 2>&1 &
PIDS+=($!)
xdotool search --sync --onlyvisible --class xlogo >/dev/null
wait "$delayed" || fail "--delay=1: status $?: $(cat "$WORK/delay.err")"
steady_root "$WORK/logo.xwd"
[ "$(differing_pels "$WORK/logo.xwd" "$WORK/empty.xwd")" != 0 ] || fail "xlogo did not show"
[ "$(differing_pels "$dir/GLSHOT00.BMP" "$WORK/logo.xwd")" = 0 ] ||
    fail "--delay=1 did not wait for the window"

# The running program's count-down, ended with Esc in its window or with Stop
# Saving, leaves no file; a second Print Screen takes the grab at once.
dir="$WORK/counted"
mkdir -p "$dir"
start_glimsnap counted /NOLOGO /NOSOUND /BMP /DELAY=2 "/PATH=$dir"
own=$(windows_of "$GLIM" | head -n1)
xdotool key Print
wait_for 5 sh -c "xdotool getwindowname $own | grep -q 'grab in 2 s'" ||
    fail "the title shows no count-down: $(xdotool getwindowname "$own")"
press_key "$own" Escape
sleep 2.5
[ -z "$(ls -A "$dir")" ] || fail "a count-down ended with Esc wrote $(ls -A "$dir")"
xdotool getwindowname "$own" | grep -q 'grab in' && fail "the title still counts down"
xdotool key Print
sleep 0.3
xdotool key Print
wait_for 1 bmp_complete "$dir/GLSHOT00.BMP" || fail "a second Print Screen did not grab at once"
stop_glimsnap
