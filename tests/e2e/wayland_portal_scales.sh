#!/usr/bin/env bash
# The screenshot portal's road on headless sway with outputs of scales 1 and
# 2 side by side, through xdg-desktop-portal and its wlr backend (which hands
# back grim's picture at the largest scale, and for its dialog slurp's
# rectangle at the largest scale of the outputs it crosses). A full grab is
# the portal's picture in logical pels, each the mean of the 2 by 2 device
# pels it covers, and on the scale-2 output the mean of that output's own
# frame; a 1301 x 351 selection across both outputs made in the portal's
# dialog is saved at its logical size, equal to that rectangle of the grab.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"
. "$(dirname "$0")/lib/wlr_portal.bash"

for t in pipewire dbus-daemon slurp /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr; do
    command -v $t >/dev/null || fail "$t is not installed"
done
private_portal_file

SWAY_EXTRA_CONFIG="output HEADLESS-2 mode 1600x1200 scale 2 position 800 0" start_sway 800x600
as_user swaymsg create_output >/dev/null
second() { as_user swaymsg -t get_outputs | grep -q HEADLESS-2; }
wait_for 10 second || fail "sway has no second output"
pattern_background
start_portal_session
# The headless seat has a pointer only while a virtual one lives: each waits
# a moment first, so that slurp has made its pointer before the motion comes.
pointer() { as_user "$WL_CLIENT" pointer 1600 600 wait 150 "$@" || fail "the virtual pointer failed: $*"; }
pointer move 1590 590

as_user mkdir -p "$WORK/out/full" "$WORK/out/part"
as_user grim -o HEADLESS-2 -t ppm - >"$WORK/scaled.ppm" || fail "grim -o failed"
on_bus "$BIN/glimsnap" --grab /BMP /NOMOUSE "/PATH=$WORK/out/full" >"$WORK/full.log" 2>&1 ||
    fail "--grab through the portal: $(cat "$WORK/full.log")"
full="$WORK/out/full/GLSHOT00.BMP"
cp "$WORK/out.png" "$WORK/portal.png"
[ "$(picture_size "$WORK/portal.png")" = 3200x1200 ] ||
    fail "the portal handed back $(picture_size "$WORK/portal.png"), not the screen at scale 2"

# means <picture> <x,y,w,h of it>: that rectangle, each 2 by 2 block as its
# rounded mean, as a PNG on standard output.
means() {
    /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
x0, y0, w, h = map(int, sys.argv[2].split(","))
src = im.load()
out = Image.new("RGB", (w // 2, h // 2))
dst = out.load()
for y in range(h // 2):
    for x in range(w // 2):
        s = [0, 0, 0]
        for v in (0, 1):
            for u in (0, 1):
                p = src[x0 + 2 * x + u, y0 + 2 * y + v]
                s = [a + b for a, b in zip(s, p)]
        dst[x, y] = tuple((c + 2) // 4 for c in s)
out.save(sys.stdout.buffer, "PNG")
PY
}
means "$WORK/portal.png" 0,0,3200,1200 >"$WORK/screen-logical.png"
means "$WORK/scaled.ppm" 0,0,1600,1200 >"$WORK/scaled-logical.png"
crop "$full" 800x600+800+0 "$WORK/full-right.png"
differ=$(same_pels "$full" "$WORK/screen-logical.png") || fail "$differ"
[ "$differ" = 0 ] || fail "the full grab differs from the portal's picture in logical pels in $differ pels"
differ=$(same_pels "$WORK/full-right.png" "$WORK/scaled-logical.png") || fail "$differ"
[ "$differ" = 0 ] || fail "the scale-2 output's part differs from its own frame's means in $differ pels"

# The portal's dialog: slurp dragged from (150, 100) to (1450, 450), across
# both outputs.
(cd "$WORK" && exec_as_user env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    GLIM_NO_SCREENCOPY=1 GLIM_NO_LAYER_SHELL=1 "$BIN/glimsnap" --grab --select /NOMOUSE /BMP \
    "/PATH=$WORK/out/part" >"$WORK/part.log" 2>&1) &
grabber=$!
PIDS+=($grabber)
slurping() { pgrep -x slurp >/dev/null; }
wait_for 10 slurping || fail "the portal shows no dialog: $(cat "$WORK/part.log")"
sleep 0.5
pointer move 150 100 wait 300 down 1 wait 300 move 800 300 wait 300 move 1450 450 wait 300 up 1
wait_exit "$grabber" 20
[ "$STATUS" = 0 ] || fail "--grab --select through the dialog: status $STATUS: $(cat "$WORK/part.log")"
part="$WORK/out/part/GLSHOT00.BMP"
[ "$(picture_size "$WORK/out.png")" = 2602x702 ] ||
    fail "the portal handed back $(picture_size "$WORK/out.png"), not 1301x351 at scale 2"
[ "$(picture_size "$part")" = 1301x351 ] || fail "the part is $(picture_size "$part"), not 1301x351"
differ=$(same_pels "$part" "$full" 150,100,1301,351) || fail "$differ"
[ "$differ" = 0 ] || fail "the part differs from that rectangle of the full grab in $differ pels"
stop_sway
echo "ok"
