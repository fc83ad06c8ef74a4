# The real screenshot portal on a headless sway (xdg-desktop-portal with its
# wlr backend, PipeWire, and a session bus of the session's user). Source it
# after sway.bash.

# The wlr backend writes every screenshot to /tmp/out.png: a file of this
# script's own in its mount namespace, so that no other run or user meets it.
# Before start_sway.
private_portal_file() {
    [ "$E2E_SCOPE" = namespace ] || fail "the script has no mount namespace of its own"
    : >"$WORK/out.png"
    chown $SWAY_USER:$SWAY_USER "$WORK/out.png"
    [ -e /tmp/out.png ] || : >/tmp/out.png
    mount --bind "$WORK/out.png" /tmp/out.png
    MOUNTS+=(/tmp/out.png)
}

# The session's bus and PipeWire, which start the portal when it is asked
# for; after start_sway. on_bus <command...> runs as the session's user on
# that bus, the screen copy sent down the portal's road.
start_portal_session() {
    as_user dbus-daemon --session --address="unix:path=$SWAY_RUN/bus" --nofork --nopidfile \
        >"$WORK/bus.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 test -S "$SWAY_RUN/bus" || fail "the session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$SWAY_RUN/bus"
    (exec_as_user env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" pipewire \
        >"$WORK/pipewire.log" 2>&1) &
    PIDS+=($!)
    on_bus dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_RUNTIME_DIR \
        HOME || fail "the bus takes no environment"
}
on_bus() {
    as_user env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" XDG_CURRENT_DESKTOP=sway:gnome \
        GLIM_NO_SCREENCOPY=1 "$@"
}
