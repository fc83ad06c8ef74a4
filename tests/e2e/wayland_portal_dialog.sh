#!/usr/bin/env bash
# The partial grab where the compositor has no layer shell (GNOME, KDE): on
# headless sway with the screen copy told to go through the portal and the
# layer shell hidden from the program, a portal of the script's own on a
# private session bus stands in for the desktop's. The selection is the
# portal's interactive dialog: one Screenshot call with interactive true and a
# handle token, the part it hands back saved exactly (in logical pels on a
# scaled output); a cancelled dialog
# saves nothing (status 1, no box in the window); a refusal, or a portal
# that ends without answering, tells why. A full
# grab on the same road still asks without the dialog. The file each picture
# was handed over in is gone once read, but kept in the output directory.
. "$(dirname "$0")/lib/common.bash"
. "$(dirname "$0")/lib/sway.bash"

W=800 H=600
start_sway ${W}x$H "$BIN/glimsnap --grab"
pattern_background

# The portal and its bus run as the session's user, who alone may use that bus.
P="$WORK/portal"
mkdir -p "$P"
cp "$(dirname "$0")/lib/stand_in_portal.py" "$P/"
chown -R $SWAY_USER:$SWAY_USER "$P"
as_user dbus-daemon --session --nofork --nopidfile --address="unix:path=$SWAY_RUN/stand-in-bus" \
    --print-address >"$P/address" 2>"$WORK/bus.log" &
PIDS+=($!)
wait_for 10 test -s "$P/address" || fail "the session bus did not start"
BUS=$(head -n1 "$P/address")
on_bus() {
    as_user env DBUS_SESSION_BUS_ADDRESS="$BUS" GLIM_NO_SCREENCOPY=1 GLIM_NO_LAYER_SHELL=1 "$@"
}
echo 2 >"$P/answer"
chmod 644 "$P/answer"
start_portal() {
    rm -f "$P/ready"
    (exec_as_user env DBUS_SESSION_BUS_ADDRESS="$BUS" /usr/bin/python3 "$P/stand_in_portal.py" \
        "$P/answer" "$P/calls.log" "$P/ready" >>"$WORK/portal.log" 2>&1) &
    PORTAL=$!
    PIDS+=($PORTAL)
    wait_for 10 test -s "$P/ready" || fail "the stand-in portal did not take its name"
}
start_portal

# Pictures of known pels; the part's name has a blank, which its URI escapes.
/usr/bin/python3 - "$P/part 1.png" "$P/part2.png" "$P/screen.png" $W $H <<'PY'
import sys
from PIL import Image
def pattern(w, h, seed):
    im = Image.new("RGB", (w, h))
    im.putdata([((x * 5 + seed) % 256, (y * 3 + x * seed) % 256, (x ^ y) % 256)
                for y in range(h) for x in range(w)])
    return im
pattern(173, 91, 7).save(sys.argv[1])
pattern(240, 130, 11).save(sys.argv[2])
pattern(int(sys.argv[4]), int(sys.argv[5]), 3).save(sys.argv[3])
PY
chmod 644 "$P"/*.png

# answer <code> [<png>]: what the stand-in answers next; the calls are forgotten.
answer() {
    echo "$*" >"$P/answer"
    : >"$P/calls.log"
    chown $SWAY_USER:$SWAY_USER "$P/calls.log"
}
# calls_were <interactive...>: one call for each word (true or false) came,
# with that interactive option, a handle token and no other parent window.
calls_were() {
    /usr/bin/python3 - "$P/calls.log" "$@" <<'PY'
import json, sys
calls = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
want = [w == "true" for w in sys.argv[2:]]
got = [c["options"].get("interactive") for c in calls]
if got != want:
    sys.exit(f"interactive options {got}, not {want}")
for c in calls:
    token = c["options"].get("handle_token")
    if not isinstance(token, str) or not token:
        sys.exit(f"no handle token in {c['options']}")
    if c["parent"] != "":
        sys.exit(f"parent window {c['parent']!r}")
PY
}
# handed_gone [kept]: the files the portal handed over since the last answer
# are gone (with "kept": are all still there).
handed_gone() {
    /usr/bin/python3 - "$P/calls.log" "${1:-}" <<'PY'
import json, os, sys
handed = [c["handed"] for c in map(json.loads, filter(str.strip, open(sys.argv[1]))) if c["handed"]]
if not handed:
    sys.exit("the portal handed over no file")
for h in handed:
    if os.path.lexists(h) != (sys.argv[2] == "kept"):
        sys.exit(f"{h} is {'gone' if sys.argv[2] else 'left'}")
PY
}
as_user mkdir -p "$WORK/out/chosen" "$WORK/out/cancelled" "$WORK/out/refused" "$WORK/out/gone" \
    "$WORK/out/full" "$WORK/out/window" "$WORK/out/kept"

# The chosen part, written exactly.
answer 0 "$P/part 1.png"
on_bus "$BIN/glimsnap" --grab --select /BMP "/PATH=$WORK/out/chosen" >"$WORK/chosen.log" 2>&1 ||
    fail "--grab --select through the dialog: $(cat "$WORK/chosen.log")"
why=$(calls_were true) || fail "the selection asked the portal so: $why"
bmp="$WORK/out/chosen/GLSHOT00.BMP"
differ=$(same_pels "$bmp" "$P/part 1.png") || fail "$differ"
[ "$differ" = 0 ] || fail "the BMP differs from the part the portal handed back in $differ pels"
why=$(handed_gone) || fail "after the selection: $why"

# Cancelled, refused and a portal that ends without an answer: status 1, no
# file, and each says why.
for c in "1 cancelled the selection was cancelled" \
    "2 refused the screenshot portal could not take the screen" \
    "quit gone the screenshot portal went away before it answered"; do
    read -r code name text <<<"$c"
    answer "$code"
    status=0
    on_bus "$BIN/glimsnap" --grab --select /BMP "/PATH=$WORK/out/$name" >"$WORK/$name.log" 2>&1 ||
        status=$?
    [ "$status" = 1 ] || fail "a $name dialog ends with status $status"
    grep -qF "$text" "$WORK/$name.log" || fail "a $name dialog says: $(cat "$WORK/$name.log")"
    [ -z "$(ls "$WORK/out/$name")" ] || fail "a $name dialog wrote $(ls "$WORK/out/$name")"
    why=$(calls_were true) || fail "the $name selection asked the portal so: $why"
done
wait_for 5 ended "$PORTAL" || fail "the stand-in portal did not end"
start_portal

# A full grab on the same road asks for the whole screen without the dialog.
answer 0 "$P/screen.png"
on_bus "$BIN/glimsnap" --grab /BMP "/PATH=$WORK/out/full" >"$WORK/full.log" 2>&1 ||
    fail "--grab through the portal: $(cat "$WORK/full.log")"
why=$(calls_were false) || fail "the full grab asked the portal so: $why"
differ=$(same_pels "$WORK/out/full/GLSHOT00.BMP" "$P/screen.png") || fail "$differ"
[ "$differ" = 0 ] || fail "the full grab differs from the portal's picture in $differ pels"
why=$(handed_gone) || fail "after the full grab: $why"

# A file handed over in the output directory may be the user's: kept.
cp "$P/screen.png" "$WORK/out/kept/screen.png"
chown $SWAY_USER:$SWAY_USER "$WORK/out/kept/screen.png"
answer 0 "$WORK/out/kept/screen.png"
on_bus "$BIN/glimsnap" --grab /BMP "/PATH=$WORK/out/kept" >"$WORK/kept.log" 2>&1 ||
    fail "--grab through the portal into its own directory: $(cat "$WORK/kept.log")"
why=$(handed_gone kept) || fail "in the output directory: $why"


# The window's partial mode, asked through the binding: the part is saved; a
# cancel writes nothing and shows no box.
(cd "$WORK" && SESSION_QPA="" exec_as_user env DBUS_SESSION_BUS_ADDRESS="$BUS" \
    GLIM_NO_SCREENCOPY=1 GLIM_NO_LAYER_SHELL=1 "$BIN/glimsnap" /NOLOGO /NOSOUND /PART /BMP \
    "/PATH=$WORK/out/window" >"$WORK/program.log" 2>&1) &
GLIM=$!
PIDS+=($GLIM)
wait_for 20 program_shown || fail "glimsnap shows no window on sway"
sleep 0.5
answer 0 "$P/part2.png"
bmp="$WORK/out/window/GLSHOT00.BMP"
for try in 1 2 3; do
    as_user wtype -k Shift_L -k Print
    wait_for 8 bmp_complete "$bmp" && break
done
bmp_complete "$bmp" || fail "Print through the binding wrote no BMP of the dialog's part"
why=$(calls_were true) || fail "the window's selection asked the portal so: $why"
differ=$(same_pels "$bmp" "$P/part2.png") || fail "$differ"
[ "$differ" = 0 ] || fail "the window's BMP differs from the portal's part in $differ pels"
why=$(handed_gone) || fail "after the window's selection: $why"
sleep 1
answer 1
for try in 1 2 3; do
    as_user wtype -k Shift_L -k Print
    wait_for 8 test -s "$P/calls.log" && break
done
[ -s "$P/calls.log" ] || fail "Print through the binding did not ask the portal again"
sleep 2
why=$(calls_were true) || fail "the window's second selection asked the portal so: $why"
[ "$(ls "$WORK/out/window")" = GLSHOT00.BMP ] || fail "after a cancel the files are: $(ls "$WORK/out/window")"
[ -s "$GLIM_BOX_LOG" ] && fail "a cancel showed a box: $(cat "$GLIM_BOX_LOG")"
ended "$GLIM" && fail "the program ended after a cancelled dialog"
kill "$GLIM"
wait "$GLIM" 2>/dev/null || true

# On an output of scale 2 the portal hands back device pels: the part is
# saved in logical pels, as a full grab is.
as_user swaymsg output HEADLESS-1 scale 2 >/dev/null
/usr/bin/python3 - "$P/part 1.png" "$P/part-x2.png" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.resize((im.width * 2, im.height * 2), Image.NEAREST).save(sys.argv[2])
PY
chmod 644 "$P/part-x2.png"
as_user mkdir -p "$WORK/out/scaled"
answer 0 "$P/part-x2.png"
on_bus "$BIN/glimsnap" --grab --select /BMP "/PATH=$WORK/out/scaled" >"$WORK/scaled.log" 2>&1 ||
    fail "--grab --select on a scaled output: $(cat "$WORK/scaled.log")"
differ=$(same_pels "$WORK/out/scaled/GLSHOT00.BMP" "$P/part 1.png") || fail "$differ"
[ "$differ" = 0 ] || fail "the scaled part differs from its logical pels in $differ pels"
stop_sway
echo "ok"
