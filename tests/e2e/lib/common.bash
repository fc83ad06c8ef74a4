# Shared by the end-to-end scripts: a private virtual display, private
# configuration and runtime directories, and helpers to wait for windows and
# message boxes. Source it with the build's bin directory as $1.
set -euo pipefail

# Each script runs in PID and mount namespaces of its own, so that all it
# starts, the daemons a session bus starts for it and those that leave its
# session included, ends with it, and what they mount (a document portal's
# FUSE file system in the runtime directory) is seen by nothing else. Where
# no namespace can be had (not root), in a session of its own.
if [ "${GLIM_E2E_SCOPE:-}" = namespace ] && [ $$ = 1 ]; then
    E2E_SCOPE=namespace
elif [ "${GLIM_E2E_SCOPE:-}" = session ] && [ "$(ps -o sid= -p $$ | tr -d ' ')" = $$ ]; then
    E2E_SCOPE=session
else
    _trace=()
    [[ $- != *x* ]] || _trace=(-x)
    # A script that hands this file arguments other than its own (a bench
    # script's bin directory) names its own in E2E_SCRIPT_ARGS to run again with.
    _args=("$@")
    [ -z "${E2E_SCRIPT_ARGS+set}" ] || _args=("${E2E_SCRIPT_ARGS[@]}")
    if unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
        GLIM_E2E_SCOPE=namespace exec unshare --pid --fork --kill-child --mount-proc \
            bash "${_trace[@]}" "$0" "${_args[@]}"
    fi
    GLIM_E2E_SCOPE=session exec setsid -w bash "${_trace[@]}" "$0" "${_args[@]}"
fi
unset GLIM_E2E_SCOPE # a script this one runs takes a scope of its own

BIN=$(cd "${1:?usage: $0 <build/bin>}" && pwd)
WORK=$(mktemp -d /tmp/glim-e2e.XXXXXX)
PIDS=()

MOUNTS=()

# STARTED: the processes of the script's scope still there, the script and
# the dead aside. Read without a subshell, which would count itself.
started_processes() {
    local d stat rest
    STARTED=()
    for d in /proc/[0-9]*; do
        [ "${d#/proc/}" != $$ ] || continue
        read -r stat 2>/dev/null <"$d/stat" || continue
        rest=${stat##*) }
        set -- $rest # state ppid pgrp session ...
        [ "$1" != Z ] && [ "$1" != X ] || continue
        [ $E2E_SCOPE = namespace ] || [ "$4" = $$ ] || continue
        STARTED+=("${d#/proc/}")
    done
}

# Mount points at or under the directory $1, the deepest first.
mounts_under() {
    local _ point rest
    while read -r _ _ _ _ point rest; do
        printf -v point '%b' "$point" # mountinfo writes blanks as \040
        if [ "$point" = "$1" ] || [ "${point#"$1"/}" != "$point" ]; then echo "$point"; fi
    done </proc/self/mountinfo | sort -r
}

# Everything the script started ends: first the processes it knows, asked to
# end, then all else in its scope, killed when still there after 5 s. Then
# what is mounted under its directory is unmounted and the directory removed.
# Whatever is left then fails the script.
cleanup() {
    local status=$? p m i signal
    set +e
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    for signal in TERM KILL; do
        started_processes
        for p in "${STARTED[@]}"; do kill -$signal "$p" 2>/dev/null; done
        for ((i = 0; i < 50 && ${#STARTED[@]} > 0; i++)); do
            sleep 0.1
            started_processes
        done
    done
    wait 2>/dev/null
    for m in "${MOUNTS[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
    while read -r m; do
        [ -z "$m" ] || umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null
    done <<<"$(mounts_under "$WORK")"
    rm -rf "$WORK"
    if [ ${#STARTED[@]} != 0 ]; then
        echo "FAIL: left running:" >&2
        ps -o pid=,user=,args= -p "$(IFS=,; echo "${STARTED[*]}")" >&2
        status=1
    fi
    if [ -e "$WORK" ]; then
        echo "FAIL: $WORK is left, with mounted: $(mounts_under "$WORK")" >&2
        status=1
    fi
    exit $status
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$WORK"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; } >&2
    done
    exit 1
}

# An Xvfb on a display number it picks itself among the free ones, so that
# scripts running side by side never share one. -noreset: a server resets when
# its last client leaves (the readiness probe, a program that ended) and
# refuses connections while it does. Servers started so take no lock file, and
# one that finds another's socket not yet listening replaces it as stale: they
# are started one at a time, under the lock the x11 unit tests take too.
# start_display [<depth> [<width>x<height>]]: 24 bits and 1024x768 unless told.
XVFB_START_LOCK=/tmp/glim-xvfb-start.lock
start_display() {
    local depth=${1:-24} size=${2:-1024x768} lock=
    if [ ! -e "$XVFB_START_LOCK" ] || [ -w "$XVFB_START_LOCK" ]; then
        exec {lock}>>"$XVFB_START_LOCK"
        flock "$lock"
    fi
    rm -f "$WORK/display" # the redirection below truncates it only once Xvfb's shell runs
    if [ -n "$lock" ]; then
        Xvfb -displayfd 3 -screen 0 "$size"x"$depth" -nolisten tcp -noreset 3>"$WORK/display" \
            >"$WORK/xvfb.log" 2>&1 {lock}>&- &
    else
        Xvfb -displayfd 3 -screen 0 "$size"x"$depth" -nolisten tcp -noreset 3>"$WORK/display" \
            >"$WORK/xvfb.log" 2>&1 &
    fi
    XVFB=$!
    PIDS+=($XVFB)
    wait_for 10 test -s "$WORK/display" || fail "Xvfb picked no display"
    export DISPLAY=":$(head -n1 "$WORK/display")"
    local _
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $DISPLAY"
    [ -n "$lock" ] && exec {lock}>&-
    private_session
}

# Private configuration and runtime directories and the box log;
# start_display calls it.
private_session() {
    mkdir -p "$WORK/config" "$WORK/run" "$WORK/home"
    chmod 700 "$WORK/run"
    # HOME too: a first start saves into the home's pictures directory.
    export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run" HOME="$WORK/home"
    # What the program remembers of the desktop (a notice given) stays here.
    export XDG_STATE_HOME="$WORK/state"
    export GLIM_BOX_LOG="$WORK/boxes.log"
    built_in_defaults
    unset QT_QPA_PLATFORM
    : >"$GLIM_BOX_LOG"
    # A sanitizer build's programs bring their leak checker's settings with
    # them, so they run here as a developer runs them by hand.
}

# The scripts count on the built-in defaults (a BMP, numbered names): a
# system-wide host file of their own, first among the system's directories
# (which also hold the window manager's settings), gives them back over those
# the build tree ships (first_start_defaults.sh tests those). private_session
# and start_sway call it.
built_in_defaults() {
    mkdir -p -m 755 "$WORK/xdg"
    printf '[glimsnap]\nbSavePNG=0\nbSaveBMP=1\nbSaveClip=0\nbDatedNames=0\n' \
        >"$WORK/xdg/glimmet-host.ini"
    chmod 644 "$WORK/xdg/glimmet-host.ini"
    [[ ${XDG_CONFIG_DIRS:-} == "$WORK/xdg":* ]] ||
        export XDG_CONFIG_DIRS="$WORK/xdg:${XDG_CONFIG_DIRS:-/etc/xdg}"
}

# Ends the display of the last start_display, so that another can follow.
stop_display() {
    kill "$XVFB" 2>/dev/null || true
    wait "$XVFB" 2>/dev/null || true
}

# openbox as it comes, less its binding of Print Screen alone, which a user of
# this program switches off (the program says so at start while it is on).
start_openbox() {
    sed '/<keybind key="Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$WORK/openbox-rc.xml"
    openbox --config-file "$WORK/openbox-rc.xml" >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
}

# Until a window manager runs on the display.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# xfwm4, Xfce's window manager, without its compositor; its settings come
# through a session bus of the script's own.
start_xfwm4() {
    command -v xfwm4 >/dev/null || fail "xfwm4 is not installed"
    dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --nofork --nopidfile \
        >"$WORK/bus.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 test -S "$XDG_RUNTIME_DIR/bus" || fail "the session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    xfwm4 --compositor=off >"$WORK/xfwm4.log" 2>&1 &
    PIDS+=($!)
    wait_for 10 wm_running || fail "xfwm4 did not start"
}

# start_wm <openbox|xfwm4>: that window manager, once it runs.
start_wm() {
    case $1 in
    openbox)
        start_openbox
        wait_for 10 wm_running || fail "openbox did not start"
        ;;
    xfwm4) start_xfwm4 ;;
    *) fail "no such window manager here: $1" ;;
    esac
}

# wm_state <window>: Normal, Iconic or Withdrawn, as the window manager set WM_STATE.
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }

# wait_for <seconds> <command...>: until the command succeeds.
wait_for() {
    local tenths=$(($1 * 10)) i
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The window ids of a process that are mapped.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }

has_window() { [ -n "$(windows_of "$1")" ]; }

# press_key <window> <key>: focus the window and type the key. Typed through the
# focus, not sent to the window: a key that closes the window would otherwise
# leave its release undelivered and the key held down (and repeating) for good.
press_key() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key "$2" 2>/dev/null || true
}

box_logged() { grep -qF -- "$1" "$GLIM_BOX_LOG"; }

# Answers the box that process $1 shows with Return, once its text is logged
# and it is on the screen; the box must then go.
answer_box() {
    local pid=$1 text=$2 w
    wait_for 20 box_logged "$text" || fail "no box saying: $text"
    wait_for 10 has_window "$pid" || fail "the box of $pid is not on the screen"
    for w in $(windows_of "$pid"); do press_key "$w" Return; done
    wait_for 10 sh -c "! xdotool search --onlyvisible --pid $pid | grep -q ." ||
        fail "Return did not close the box saying: $text"
}

# ended <pid>: the process has ended (or waits, a zombie, to be reaped).
ended() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" 2>/dev/null)" = Z ]; }

# wait_exit <pid> <seconds>: sets STATUS to the exit status, or fails when the
# process does not end. (Not in a subshell: only this shell can wait for it.)
wait_exit() {
    local pid=$1 i
    for ((i = 0; i < $2 * 10; i++)); do
        if ended "$pid"; then
            STATUS=0
            wait "$pid" || STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    fail "process $pid did not end"
}

# A copy of the program in a directory of its own, with the given hook library
# file as its GLIMSNAP.so (or none).
program_copy() {
    local dir="$WORK/$1" lib=${2:-}
    mkdir -p "$dir"
    cp "$BIN/glimsnap" "$BIN/glimsnap-window.so" "$BIN/glimsnap-wayland.so" "$BIN/GLIMSNAP.HLP" "$dir/"
    [ -n "$lib" ] && cp "$lib" "$dir/GLIMSNAP.so"
    echo "$dir"
}

# small_disk <dir> <size>: a file system of that size (tmpfs, "64k") mounted
# on the new directory <dir>, unmounted when the script ends.
small_disk() {
    mkdir -p "$1"
    mount -t tmpfs -o size="$2",mode=0755 tmpfs "$1" ||
        fail "cannot mount a tmpfs on $1 (the test needs root)"
    MOUNTS+=("$1")
}

# The whole screen as xwd gives it, taken again until two copies in a row are
# equal, so that nothing still being drawn gets into the reference.
steady_root() {
    local i
    xwd -root -silent >"$1.prev" || fail "xwd failed"
    for i in $(seq 20); do
        xwd -root -silent >"$1" || fail "xwd failed"
        cmp -s "$1" "$1.prev" && { rm -f "$1.prev"; return 0; }
        mv "$1" "$1.prev"
        sleep 0.2
    done
    fail "the screen does not keep still"
}

# bmp_complete <file>: the file is there with as many bytes as its BMP header
# says the file has.
bmp_complete() {
    [ -f "$1" ] || return 1
    local declared
    declared=$(od -An -t u4 --endian=little -j 2 -N 4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$declared" ] && [ "$(stat -c %s "$1")" = "$declared" ]
}

# bmp_bits <file>: bits per pel in a BMP's header (OS/2 and Windows headers alike).
bmp_bits() {
    local size
    size=$(od -An -t u4 --endian=little -j 14 -N 4 "$1" | tr -d ' ')
    if [ "$size" = 12 ]; then
        od -An -t u2 --endian=little -j 24 -N 2 "$1" | tr -d ' '
    else
        od -An -t u2 --endian=little -j 28 -N 2 "$1" | tr -d ' '
    fi
}

# picture_size <file>: "<width>x<height>" as ImageMagick reads it.
picture_size() { /usr/bin/identify-im6.q16 -format '%wx%h' "$1[0]"; }

# differing_pels <a> <b>: how many pels of two pictures of one size differ in
# colour, as ImageMagick decodes them; status 2 with the reason when it cannot
# compare them (pictures of two sizes, among others).
differing_pels() {
    local out status=0
    out=$(/usr/bin/compare-im6.q16 -metric AE "$1" "$2" null: 2>&1) || status=$?
    [ "$status" -le 1 ] || { echo "cannot compare $1 with $2: $out"; return 2; }
    echo "$out"
}

# crop <picture> <width>x<height>+<x>+<y> <out>: that rectangle of the picture.
crop() { /usr/bin/convert-im6.q16 "$1" -crop "$2" +repage "$3"; }

# start_program <program> <log name> <option...>: glimsnap or glimmet, run in
# $WORK with its output in $WORK/<log name>.log. GLIM is its process id once
# its window is up.
start_program() {
    local program=$1 name=$2
    shift 2
    (cd "$WORK" && exec "$BIN/$program" "$@" >"$WORK/$name.log" 2>&1) &
    GLIM=$!
    PIDS+=("$GLIM")
    wait_for 20 has_window "$GLIM" || fail "$program $* shows no window"
    sleep 0.5
}

# grab_once <name> <option...>: glimsnap --grab in $WORK, its status in
# $status, its output in $WORK/<name>.out and .err.
grab_once() {
    local name=$1
    shift
    status=0
    (cd "$WORK" && exec "$BIN/glimsnap" --grab "$@" >"$WORK/$name.out" 2>"$WORK/$name.err") ||
        status=$?
}

# start_glimsnap <log name> <option...>: start_program for glimsnap.
start_glimsnap() { start_program glimsnap "$@"; }

stop_program() {
    kill "$GLIM" 2>/dev/null || true
    wait "$GLIM" 2>/dev/null || true
}
stop_glimsnap() { stop_program; }

# grab <bmp>: Print Screen, then waits until the program has written the file
# whole, and a little more for the rest of its save (the panel, the command).
# A press that comes while the last save is still ending is ignored, as it
# should be: so the press is repeated until a save starts (one that started
# shows its file at once, and a repeat meanwhile is ignored as busy).
grab() {
    press_print_until bmp_complete "$1" || fail "Print Screen wrote no complete $1"
    sleep 0.5
}

# press_print_until <command...>: Print Screen until the command succeeds.
press_print_until() {
    local try
    for try in 1 2 3 4 5 6; do
        xdotool key Print
        wait_for 8 "$@" && return 0
    done
    return 1
}
