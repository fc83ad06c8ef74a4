#!/usr/bin/env bash
# The screenshot portal's road, on headless sway through xdg-desktop-portal
# and its wlr backend (with PipeWire, a session bus of the session's user and
# the GTK access backend, as a desktop has them): with the screen copy told
# to go through the portal, `glimsnap --grab /BMP` writes the screen equal
# pel for pel to grim's picture, and so does Print through the binding with
# the program running.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"
. "$(dirname "$0")/lib/wlr_portal.bash"

for t in pipewire dbus-daemon /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr; do
    command -v $t >/dev/null || fail "$t is not installed"
done
private_portal_file

start_sway 800x600 "env GLIM_NO_SCREENCOPY=1 $BIN/glimsnap --grab"
pattern_background
start_portal_session
as_user swaymsg "exec dbus-update-activation-environment WAYLAND_DISPLAY" >/dev/null

as_user mkdir -p "$WORK/out/once" "$WORK/out/bound"
reference "$WORK/screen.ppm"
on_bus "$BIN/glimsnap" --grab /BMP /NOMOUSE "/PATH=$WORK/out/once" >"$WORK/once.log" 2>&1 ||
    fail "--grab through the portal: $(cat "$WORK/once.log")"
[ -s "$WORK/out.png" ] || fail "the portal was not asked"
differ=$(same_pels "$WORK/out/once/GLSHOT00.BMP" "$WORK/screen.ppm") || fail "$differ"
[ "$differ" = 0 ] || fail "--grab through the portal differs from grim's picture in $differ pels"

# The running copy, asked through the binding.
(cd "$WORK" && exec_as_user env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    GLIM_NO_SCREENCOPY=1 "$BIN/glimsnap" /NOLOGO /NOSOUND /NOMOUSE /BMP "/PATH=$WORK/out/bound" \
    >"$WORK/program.log" 2>&1) &
GLIM=$!
PIDS+=($GLIM)
wait_for 20 program_shown || fail "glimsnap shows no window on sway"
as_user swaymsg '[app_id=glimsnap] move container to workspace 2' >/dev/null
sleep 0.5
reference "$WORK/screen2.ppm"
: >"$WORK/out.png"
bmp="$WORK/out/bound/GLSHOT00.BMP"
for try in 1 2 3; do
    as_user wtype -k Shift_L -k Print
    wait_for 8 bmp_complete "$bmp" && break
done
bmp_complete "$bmp" || fail "Print through the binding wrote no BMP by the portal"
[ -s "$WORK/out.png" ] || fail "the running copy did not ask the portal"
differ=$(same_pels "$bmp" "$WORK/screen2.ppm") || fail "$differ"
[ "$differ" = 0 ] || fail "Print through the portal differs from grim's picture in $differ pels"
kill "$GLIM"
wait "$GLIM" 2>/dev/null || true
stop_sway
echo "ok"
