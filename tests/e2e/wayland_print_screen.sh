#!/usr/bin/env bash
# On a headless sway whose Print key runs `glimsnap --grab`: the running copy
# takes the request and writes the BMP and the PNG, equal pel for pel to grim's picture
# of the screen; the window shows on the screen; a
# --grab without a running copy grabs by itself.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

start_sway 1280x800 "$BIN/glimsnap --grab"
pattern_background
reference "$WORK/background.ppm"
start_session_program program /NOLOGO /NOSOUND /NOMOUSE /BMP /PNG "/PATH=$WORK/out"

# The window is on the screen: where sway puts it, grim sees other pels than
# the background, and the same background elsewhere.
reference "$WORK/window.ppm"
[ -n "${GLIM_SHOT:-}" ] && cp "$WORK/window.ppm" "$GLIM_SHOT"
rect=$(focused_rect)
[ -n "$rect" ] || fail "sway has no focused window"
/usr/bin/python3 - "$WORK/background.ppm" "$WORK/window.ppm" "$rect" <<'PY' || fail "the window does not show"
import sys
from PIL import Image, ImageChops
bg, shot = (Image.open(f).convert("RGB") for f in sys.argv[1:3])
x, y, w, h = map(int, sys.argv[3].split(","))
diff = ImageChops.difference(bg, shot).convert("L")
inside = diff.crop((x, y, x + w, y + h))
changed = sum(1 for v in inside.getdata() if v)
assert changed > 0.9 * w * h, f"only {changed} of {w * h} pels of the window differ from the background"
outside = diff.copy()
outside.paste(0, (x, y, x + w, y + h))
assert outside.getbbox() is None, f"the screen changed outside the window: {outside.getbbox()}"
PY

# Out of sight, so that its text cursor and its progress strip leave the
# screen still while it grabs and saves.
as_user swaymsg '[app_id=glimsnap] move container to workspace 2' >/dev/null
sleep 0.3

# Print through the binding: the first key of a wtype run is lost.
press_print() { as_user wtype -k Shift_L -k Print; }
bmp="$WORK/out/GLSHOT00.BMP"
reference "$WORK/before.ppm"
for try in 1 2 3; do
    press_print
    wait_for 8 bmp_complete "$bmp" && break
done
bmp_complete "$bmp" || fail "Print through the binding wrote no complete BMP"
sleep 0.5
differ=$(same_pels "$bmp" "$WORK/before.ppm") || fail "$differ"
[ "$differ" = 0 ] || fail "the BMP differs from grim's picture in $differ pels"
wait_for 8 test -f "$WORK/out/GLSHOT00.PNG" || fail "no PNG beside the BMP"
differ=$(same_pels "$WORK/out/GLSHOT00.PNG" "$WORK/before.ppm") || fail "$differ"
[ "$differ" = 0 ] || fail "the PNG differs from grim's picture in $differ pels"
[ "$(ls "$WORK/out")" = "$(printf 'GLSHOT00.BMP\nGLSHOT00.PNG')" ] || fail "files: $(ls "$WORK/out")"
[ -s "$GLIM_BOX_LOG" ] && fail "$(cat "$GLIM_BOX_LOG")"

# The copy that ran ends; --grab then grabs by itself and names the file.
kill "$GLIM"
wait "$GLIM" 2>/dev/null || true
as_user mkdir "$WORK/out/alone"
out=$(as_user "$BIN/glimsnap" --grab /BMP /FULL "/PATH=$WORK/out/alone") ||
    fail "--grab alone failed"
[ "$out" = "$WORK/out/alone/GLSHOT00.BMP" ] || fail "--grab alone said: $out"
stop_sway
echo "ok"
