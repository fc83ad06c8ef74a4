#!/usr/bin/env bash
# Headless KDE (KWin 5.27) through its own screenshot portal: `--grab` BMP
# and PNG equal spectacle's picture of the screen with the pointer pel for
# pel, as the portal draws the pointer whatever /NOMOUSE asks, which the
# grab says once; so does a grab that reaches the running copy; and no
# Screenshot_*.png is left in the pictures directory.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/desktops.bash"

# KWin's binary has a file capability outside this container's set, and exec
# refuses it: a copy without it runs.
cp /usr/bin/kwin_wayland "$WORK/tools/kwin_wayland"
chmod 755 "$WORK/tools/kwin_wayland"
DESKTOP_ENV=(XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=wayland)
start_buses
(exec_as_user "$WORK/tools/kwin_wayland" --virtual --width 1920 --height 1080 \
    --socket glim-desktop --no-lockscreen >"$WORK/kwin.log" 2>&1) &
PIDS+=($!)
wait_desktop 30
mkdir -p "$WORK/ref"
chown $SWAY_USER:$SWAY_USER "$WORK/ref"
SPECTACLE=(spectacle -b -n -f -p -o)
sleep 2

for form in BMP PNG; do
    as_user mkdir -p "$WORK/out/$form"
    still_reference "$WORK/ref/$form-before.png" "${SPECTACLE[@]}"
    session_grab "$form" /$form /NOMOUSE "/PATH=$WORK/out/$form"
    [ "$GRAB_STATUS" = 0 ] || fail "--grab /$form ends with $GRAB_STATUS: $(cat "$WORK/$form.log")"
    grep -qF "draws the pointer" "$WORK/$form.log" ||
        fail "--grab /NOMOUSE on KDE says nothing of the pointer: $(cat "$WORK/$form.log")"
    [ "$(grep -c "draws the pointer" "$WORK/$form.log")" = 1 ] ||
        fail "the pointer is told more than once: $(cat "$WORK/$form.log")"
    still_reference "$WORK/ref/$form-after.png" "${SPECTACLE[@]}"
    grab_like "$WORK/out/$form/GLSHOT00.$form" "$WORK/ref/$form-before.png" "$WORK/ref/$form-after.png"
done

running_copy_grab "${SPECTACLE[@]}"

left=$(cd "$WORK/home" && ls Pictures/Screenshot_*.png Screenshot*.png 2>/dev/null || true)
[ -z "$left" ] || fail "the portal's files are left: $left"
echo "ok"
