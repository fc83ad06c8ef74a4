# Shared by the scripts that start a real desktop (headless GNOME, headless
# KDE) and take the screen through its own portal. Source it after
# common.bash: it installs the desktops' packages (or skips the script with
# the reason when they cannot be had), gives the script's mount namespace a
# system bus of its own, and runs the session as the unprivileged user of
# sway.bash, whose helpers (the copy of the build, same_pels) it reuses.
. "$(dirname "${BASH_SOURCE[0]}")/sway.bash"

SKIP=77
skip() {
    echo "SKIPPED: $*"
    exit $SKIP
}

[ "$E2E_SCOPE" = namespace ] || skip "a desktop is started only in a mount namespace of its own (the test needs root)"
. "${GLIM_SOURCE_DIR:?the tests are run by ctest}/scripts/deps.sh"
glim_install_missing $GLIM_DESKTOP_PKGS >"$WORK/install.log" 2>&1 ||
    skip "the desktops' packages cannot be installed: $(tail -n 3 "$WORK/install.log")"

# The session: its home, runtime directory and output directories, its bus.
DESK_RUN="$WORK/desk-run"
SESSION_BUS="unix:path=$DESK_RUN/bus"
mkdir -p "$WORK/home" "$WORK/config" "$WORK/out" "$DESK_RUN" "$WORK/tools"
chmod 711 "$WORK"
chmod 700 "$DESK_RUN"
chown $SWAY_USER:$SWAY_USER "$WORK/home" "$WORK/config" "$WORK/out" "$DESK_RUN"
cp "$(dirname "${BASH_SOURCE[0]}")/gnome_shell.py" "$WORK/tools/"
chmod -R a+rX "$WORK/tools"
export GLIM_BOX_LOG="$WORK/boxes.log"
: >"$GLIM_BOX_LOG"
chmod 666 "$GLIM_BOX_LOG"
DESKTOP_ENV=()
built_in_defaults

# as_user / exec_as_user <command...>: in the session, as its user.
exec_as_user() {
    exec setpriv --reuid=$SWAY_USER --regid=$SWAY_USER --clear-groups \
        env -i PATH="$PATH" HOME="$WORK/home" XDG_RUNTIME_DIR="$DESK_RUN" \
        XDG_CONFIG_HOME="$WORK/config" XDG_CONFIG_DIRS="$XDG_CONFIG_DIRS" \
        DBUS_SESSION_BUS_ADDRESS="$SESSION_BUS" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=glim-desktop GLIM_BOX_LOG="$GLIM_BOX_LOG" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" "${DESKTOP_ENV[@]}" "$@"
}

# A system bus of the namespace's own (gnome-shell will not start without
# one), on tmpfs over the machine's /run/dbus and /run/systemd, so that
# nothing of the machine's is seen or touched, and one that starts no system
# service (a package manager's daemon among them); then the session's bus.
start_buses() {
    local d
    for d in /run/dbus /run/systemd; do
        mkdir -p "$d"
        mount -t tmpfs -o mode=0755 tmpfs "$d" || fail "cannot mount a tmpfs on $d"
        MOUNTS+=("$d")
    done
    sed '/<standard_system_servicedirs\/>/d; /<servicedir>/d' /usr/share/dbus-1/system.conf \
        >"$WORK/system-bus.conf"
    dbus-daemon --config-file="$WORK/system-bus.conf" --nofork --nopidfile \
        >"$WORK/system-bus.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 test -S /run/dbus/system_bus_socket || fail "the system bus did not start"
    (exec_as_user dbus-daemon --session --address="$SESSION_BUS" --nofork --nopidfile \
        >"$WORK/bus.log" 2>&1) &
    PIDS+=($!)
    wait_for 10 test -S "$DESK_RUN/bus" || fail "the session bus did not start"
}

# wait_desktop <seconds>: the compositor's socket is there; the bus then
# starts the portals with the session's display and desktop.
wait_desktop() {
    wait_for "$1" test -S "$DESK_RUN/glim-desktop" || fail "the desktop did not start"
    as_user dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        ${DESKTOP_ENV[@]+"${DESKTOP_ENV[@]%%=*}"} || fail "the session bus takes no environment"
}

# still_reference <png> <command...>: the screen as the command writes it
# into <png>, taken again until two copies in a row hold the same pels.
still_reference() {
    local png=$1 i
    shift
    as_user "$@" "$png.prev" || fail "the desktop's own screenshot failed"
    for i in $(seq 20); do
        as_user "$@" "$png" || fail "the desktop's own screenshot failed"
        [ "$(same_pels "$png" "$png.prev" 2>&1)" = 0 ] && { rm -f "$png.prev"; return 0; }
        mv "$png" "$png.prev"
        sleep 0.3
    done
    fail "the screen does not keep still"
}

# grab_like <out> <reference...>: the grab equals one of the references (the
# screen as it was just before or just after), else fails with the counts.
grab_like() {
    local out=$1 ref d all=""
    shift
    for ref in "$@"; do
        d=$(same_pels "$out" "$ref" 2>&1) || true
        [ "$d" = 0 ] && return 0
        all+=" $d"
    done
    fail "$out differs from the desktop's own picture in$all pels"
}

# glimsnap as the session's user, from $WORK; GRAB_STATUS its status.
session_grab() {
    local name=$1
    shift
    GRAB_STATUS=0
    (cd "$WORK" && exec_as_user "$BIN/glimsnap" --grab "$@" >"$WORK/$name.log" 2>&1) ||
        GRAB_STATUS=$?
}

# running_copy_grab <reference command...>: a running copy reached by --grab
# writes the screen as the desktop's own picture shows it just before or
# just after. Minimised, so that no blinking text cursor of its panel tells
# the pictures apart.
running_copy_grab() {
    as_user mkdir -p "$WORK/out/window"
    (cd "$WORK" && exec_as_user "$BIN/glimsnap" /NOLOGO /NOSOUND /MIN /BMP "/PATH=$WORK/out/window" \
        >"$WORK/program.log" 2>&1) &
    GLIM=$!
    PIDS+=($GLIM)
    sleep 4
    ended "$GLIM" && fail "glimsnap did not keep running: $(cat "$WORK/program.log")"
    still_reference "$WORK/ref/window-before.png" "$@"
    session_grab delegated
    [ "$GRAB_STATUS" = 0 ] ||
        fail "--grab to the running copy ends with $GRAB_STATUS: $(cat "$WORK/delegated.log")"
    wait_for 20 bmp_complete "$WORK/out/window/GLSHOT00.BMP" || fail "the running copy wrote no BMP"
    still_reference "$WORK/ref/window-after.png" "$@"
    grab_like "$WORK/out/window/GLSHOT00.BMP" "$WORK/ref/window-before.png" "$WORK/ref/window-after.png"
    kill "$GLIM"
    wait "$GLIM" 2>/dev/null || true
}
