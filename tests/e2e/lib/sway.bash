# Shared by the Wayland end-to-end scripts: a headless sway of the scripts'
# own, run as an unprivileged user (sway refuses root), and the programs of
# the session run as that user too, in its runtime directory, as a desktop's
# key binding runs them. Source it after common.bash.

SWAY_USER=65534
SWAY_EXTRA_CONFIG=""

# The session's user runs the programs, and may not reach the build tree (a
# checkout in root's home, which is 0700): then they run from a copy of it.
if ! setpriv --reuid=$SWAY_USER --regid=$SWAY_USER --clear-groups test -x "$BIN/glimsnap" 2>/dev/null; then
    chmod 711 "$WORK"
    mkdir -p "$WORK/build/tests"
    cp -a "$BIN" "$WORK/build/bin"
    cp -a "$BIN/../tests/wl-test-client" "$WORK/build/tests/" 2>/dev/null || true
    [ ! -d "$BIN/../etc" ] || cp -a "$BIN/../etc" "$WORK/build/"
    chmod -R a+rX "$WORK/build"
    BIN="$WORK/build/bin"
fi

# as_user <command...>: the command as the session's user, in its session;
# exec_as_user the same in place of the shell (for a background process whose
# id is to be the command's).
as_user() { (exec_as_user "$@"); }
exec_as_user() {
    exec setpriv --reuid=$SWAY_USER --regid=$SWAY_USER --clear-groups \
        env HOME="$WORK/home" XDG_RUNTIME_DIR="$SWAY_RUN" WAYLAND_DISPLAY=wayland-1 \
        SWAYSOCK="$SWAYSOCK" XDG_CONFIG_HOME="$WORK/config" LSAN_OPTIONS="$LSAN_OPTIONS" \
        GLIM_BOX_LOG="$GLIM_BOX_LOG" QT_QPA_PLATFORM="${SESSION_QPA:-}" "$@"
}

# start_sway [<width>x<height> [<binding command>]]: sway on one headless
# output of that size (1920x1080 unless told), Print bound to the command,
# SWAY_EXTRA_CONFIG added to its configuration.
start_sway() {
    local size=${1:-1920x1080} bound=${2:-true}
    chmod 711 "$WORK"
    mkdir -p "$WORK/run" "$WORK/config" "$WORK/home" "$WORK/out"
    SWAY_RUN="$WORK/sway-run"
    mkdir -p "$SWAY_RUN"
    chmod 700 "$SWAY_RUN"
    chown $SWAY_USER:$SWAY_USER "$SWAY_RUN" "$WORK/config" "$WORK/home" "$WORK/out"
    export XDG_CONFIG_HOME="$WORK/config" GLIM_BOX_LOG="$WORK/boxes.log"
    built_in_defaults
    : >"$GLIM_BOX_LOG"
    chmod 666 "$GLIM_BOX_LOG"
    printf 'leak:%s\n' libdbus-1.so libfontconfig.so libglib-2.0.so _dl_map_object_deps \
        libwayland-client.so libEGL >"$WORK/lsan.supp"
    chmod 644 "$WORK/lsan.supp"
    export LSAN_OPTIONS="suppressions=$WORK/lsan.supp:use_tls=0"
    cat >"$WORK/sway.conf" <<CONF
output HEADLESS-1 mode $size position 0 0
default_border normal 2
bindsym Print exec $bound
$SWAY_EXTRA_CONFIG
CONF
    chmod 644 "$WORK/sway.conf"
    env -i PATH="$PATH" HOME="$WORK/home" XDG_RUNTIME_DIR="$SWAY_RUN" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman XDG_CONFIG_HOME="$WORK/config" \
        LSAN_OPTIONS="$LSAN_OPTIONS" GLIM_BOX_LOG="$GLIM_BOX_LOG" \
        setpriv --reuid=$SWAY_USER --regid=$SWAY_USER --clear-groups \
        sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
    SWAY=$!
    PIDS+=($SWAY)
    wait_for 20 test -S "$SWAY_RUN/wayland-1" || fail "sway did not start"
    SWAYSOCK=$(ls "$SWAY_RUN"/sway-ipc.*.sock 2>/dev/null | head -n1)
    [ -S "$SWAYSOCK" ] || fail "sway has no IPC socket"
    wait_for 10 as_user swaymsg -t get_outputs || fail "sway does not answer"
    unset DISPLAY
}

stop_sway() {
    kill "$SWAY" 2>/dev/null || true
    wait "$SWAY" 2>/dev/null || true
}

# A background of an uneven pattern of many colours, so that a copy shifted,
# turned or scaled shows.
pattern_background() {
    /usr/bin/python3 - "$WORK/pattern.png" <<'PY'
import sys
from PIL import Image
w, h = 257, 131
im = Image.new("RGB", (w, h))
im.putdata([((x * 7 + y * 3) % 256, (x * y) % 251, (y * 11 + (x >> 2)) % 256)
            for y in range(h) for x in range(w)])
im.save(sys.argv[1])
PY
    chmod 644 "$WORK/pattern.png"
    as_user swaymsg output '*' bg "$WORK/pattern.png" tile >/dev/null
    sleep 0.5
}

# reference <ppm>: the screen as grim reads it, taken again until two copies
# in a row are equal.
reference() {
    local i
    as_user grim -t ppm - >"$1.prev" || fail "grim failed"
    for i in $(seq 20); do
        as_user grim -t ppm - >"$1" || fail "grim failed"
        cmp -s "$1" "$1.prev" && { rm -f "$1.prev"; return 0; }
        mv "$1" "$1.prev"
        sleep 0.2
    done
    fail "the screen does not keep still"
}

# clipboard_is <picture>: the clipboard offers the picture as image/png,
# image/bmp and image/ppm, each holding its pels.
clipboard_is() {
    local types form differ
    types=$(as_user wl-paste --list-types) || fail "nothing on the clipboard"
    for form in png bmp ppm; do
        grep -qx "image/$form" <<<"$types" || fail "the clipboard offers no image/$form: $types"
        as_user wl-paste -t "image/$form" >"$WORK/clip.$form" || fail "wl-paste -t image/$form failed"
        differ=$(same_pels "$WORK/clip.$form" "$1") || fail "image/$form: $differ"
        [ "$differ" = 0 ] || fail "image/$form differs from the screen in $differ pels"
    done
}

# same_pels <a> <b> [<box x,y,w,h of b>]: how many pels differ (Pillow).
same_pels() {
    /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
if len(sys.argv) > 3:
    x, y, w, h = map(int, sys.argv[3].split(","))
    b = b.crop((x, y, x + w, y + h))
if a.size != b.size:
    print(f"size {a.size[0]}x{a.size[1]} against {b.size[0]}x{b.size[1]}")
    sys.exit(2)
d = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
print(sum(1 for v in d.getdata() if v))
PY
}

# start_session_program <log name> <option...>: glimsnap with its window, as
# the session's user; GLIM is its process id once the window is on sway.
start_session_program() {
    local name=$1
    shift
    (cd "$WORK" && SESSION_QPA="" exec_as_user "$BIN/glimsnap" "$@" >"$WORK/$name.log" 2>&1) &
    GLIM=$!
    PIDS+=($GLIM)
    wait_for 20 program_shown || fail "glimsnap $* shows no window on sway"
    sleep 0.5
}
program_shown() { as_user swaymsg -t get_tree | grep -q '"app_id": "glimsnap"'; }

# The rectangle x,y,w,h of the focused window with its decoration, as sway
# reports it.
focused_rect() {
    as_user swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("focused") and n.get("type") in ("con", "floating_con"):
        r, d = n["rect"], n["deco_rect"]
        # deco_rect lies above rect, relative to the parent
        print("%d,%d,%d,%d" % (r["x"], r["y"] - d["height"], r["width"], r["height"] + d["height"]))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

WL_CLIENT="$BIN/../tests/wl-test-client"

# show_window <width> <height> <app id>: a still window of the test client,
# focused; WINDOW is its process id.
show_window() {
    (exec_as_user "$WL_CLIENT" window "$1" "$2" "$3" >"$WORK/window-$3.log" 2>&1) &
    WINDOW=$!
    PIDS+=($WINDOW)
    wait_for 10 grep -q shown "$WORK/window-$3.log" || fail "the test window does not show"
    focused_is() { as_user swaymsg -t get_tree | grep -q "\"app_id\": \"$1\""; }
    wait_for 10 focused_is "$3" || fail "sway does not show the test window"
    sleep 0.3
}
