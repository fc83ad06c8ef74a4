#!/usr/bin/env bash
# scripts/run where no display is: the program runs on a private virtual
# display, Print Screen is pressed once, the files written are named, and the
# program and the display end. A message box instead of a save is named too.
. "$(dirname "$0")/lib/common.bash"

root=$(cd "$(dirname "$0")/../.." && pwd)
private_session
mkdir -p "$WORK/out" "$WORK/my shots"
export GLIM_RUN_BIN="$BIN"

# run <name> <option...>: scripts/run without a display; status in $status.
run() {
    local name=$1
    shift
    status=0
    env -u DISPLAY TMPDIR="$WORK" "$root/scripts/run" "$@" >"$WORK/$name.log" 2>&1 || status=$?
    [ -z "$(left)" ] || fail "$name: left running: $(left | xargs ps -o args= -p)"
}
# The processes a run started and left: they alone inherit its TMPDIR.
left() {
    local p
    for p in $(pgrep -f 'Xvfb|glimsnap|glimmet'); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "TMPDIR=$WORK" && echo "$p"
    done
    return 0
}
said() { grep -qF -- "$2" "$WORK/$1.log" || fail "$1: no \"$2\" in what scripts/run printed"; }

# The BMP and the page segment into a directory with a blank in its name.
run both /NOSOUND /PSEGVELT "/PATH=$WORK/my shots"
[ "$status" = 0 ] || fail "both: scripts/run ended with $status"
said both "Saved BMP PSEG as $WORK/my shots/GLSHOT00:"
said both "  $WORK/my shots/GLSHOT00.BMP"
said both "  $WORK/my shots/GLSHOT00.PSE"
/usr/bin/python3 - "$WORK/my shots/GLSHOT00.BMP" <<'PY' || fail "both: the BMP is not the 1024 x 768 screen"
import sys
from PIL import Image
im = Image.open(sys.argv[1])
sys.exit(0 if im.size == (1024, 768) and im.mode == "RGB" else 1)
PY

# No output chosen: the warning is named, closed, and the program still ends.
run none /NOSOUND /NOBMP "/PATH=$WORK/out"
[ "$status" = 0 ] || fail "none: scripts/run ended with $status"
said none 'glimsnap shows a message, "Glimmet Warning"; files written:'
said none "  none"
[ -z "$(ls -A "$WORK/out")" ] || fail "none: files were written"

# The earlier edition has no after-save command: its files are found all the same.
run old --old "/PATH=$WORK/out"
[ "$status" = 0 ] || fail "old: scripts/run ended with $status"
said old "starting glimmet on a private virtual display"
said old "  $WORK/out/GLSHOT00.BMP"

echo "ok"
