#!/usr/bin/env bash
# Stop Saving while the PNG is written keeps what it should: the BMP written
# before it whole and equal to the screen, the PNG a whole file of the rows
# it had done (Pillow reads it to its end, and they are the screen's top
# rows), no temporary file left, nothing begun after it (the PostScript); the
# next grab saves in full. The save runs at the idle priority on one
# processor that a busy loop holds, so that it crawls while the window, at the
# normal priority, answers the menu.
. "$(dirname "$0")/lib/common.bash"

start_display 24 1024x768
# A picture whose compression takes its time: noise.
/usr/bin/convert-im6.q16 -seed 3 -size 1024x768 xc: +noise Random "$WORK/noise.png"
display -window root "$WORK/noise.png" >/dev/null 2>&1 || true
xdotool mousemove 1010 5
shots="$WORK/shots"
mkdir -p "$shots"
cpu=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
start_glimsnap stop /NOLOGO /NOMOUSE /NOSOUND /BMP /PNG /PS /PRIORITY=LOW "/PATH=$shots"
taskset -apc "$cpu" "$GLIM" >/dev/null
w=$(windows_of "$GLIM" | head -n1)
xdotool windowfocus --sync "$w"
steady_root "$WORK/screen.xwd"

taskset -c "$cpu" sh -c 'while :; do :; done' &
busy=$!
PIDS+=($busy)
# Begun: its strips are being compressed.
png_begun() { ls -A "$shots" | grep -q '^\.GLSHOT00\.PNG\.'; }
press_key "$w" Print
wait_for 60 png_begun || fail "the PNG was never begun: $(ls -A "$shots")"
bmp_complete "$shots/GLSHOT00.BMP" || fail "the PNG begun before the BMP was complete"
xdotool key alt+g
wait_for 10 sh -c "[ \$(xdotool search --onlyvisible --pid $GLIM | wc -l) -gt 1 ]" || fail "no menu opened"
xdotool key s
# The stop ends the PNG while the save still crawls, then the save.
wait_for 30 sh -c "! ls -A '$shots' | grep -q '^\.'" || fail "a temporary file is left: $(ls -A "$shots")"
kill "$busy"
sleep 1
[ "$(ls "$shots")" = "$(printf 'GLSHOT00.BMP\nGLSHOT00.PNG')" ] || fail "after the stop: $(ls -A "$shots")"
[ "$(differing_pels "$shots/GLSHOT00.BMP" "$WORK/screen.xwd")" = 0 ] || fail "the BMP differs from the screen"
rows=$(/usr/bin/python3 - "$shots/GLSHOT00.PNG" "$WORK/screen.xwd" <<'PY'
import subprocess, sys
from PIL import Image
png = Image.open(sys.argv[1])
png.load()  # to its end: a half file fails here
shown = subprocess.run(["/usr/bin/convert-im6.q16", sys.argv[2], "ppm:-"], capture_output=True, check=True).stdout
import io
screen = Image.open(io.BytesIO(shown)).convert("RGB")
if png.width != screen.width or png.height > screen.height:
    sys.exit("the PNG is %dx%d" % png.size)
top = screen.crop((0, 0, png.width, png.height))
if list(png.convert("RGB").getdata()) != list(top.getdata()):
    sys.exit("the PNG's rows are not the screen's top rows")
print(png.height)
PY
) || fail "the stopped PNG: $rows"
[ "$rows" -lt 768 ] || fail "the stop cut nothing: the PNG has all 768 rows"
# The next grab saves in full, at the first free number.
press_key "$w" Print
wait_for 30 test -f "$shots/GLSHOT01.PS" || fail "the next grab wrote no GLSHOT01.PS: $(ls "$shots")"
[ -s "$GLIM_BOX_LOG" ] && fail "boxes: $(cat "$GLIM_BOX_LOG")"
echo "ok"
