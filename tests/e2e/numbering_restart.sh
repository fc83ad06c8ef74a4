#!/usr/bin/env bash
# With numbering on no capture is ever replaced: after a restart Print Screen
# takes the first free number, a --grab after another takes the next, and a
# --grab handed to a running copy, or one beside files that copy wrote, keeps
# every earlier file as it was.
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -solid '#336699'
options=(/NOLOGO /NOMOUSE /NOSOUND /FULL /BMP /NOPS /NOPSEGVELT)

# sums <dir>: the checksum of every file there, one a line, sorted by name.
sums() { (cd "$1" && md5sum -- * | sort -k2); }

# once <dir> <name>: --grab into <dir>, its status in $status, the names it
# printed in $WORK/<name>.out.
once() {
    status=0
    (cd "$WORK" && exec "$BIN/glimsnap" --grab "${options[@]}" "/PATH=$1" \
        >"$WORK/$2.out" 2>"$WORK/$2.err") || status=$?
}

# Print Screen, the program ended and started again, Print Screen.
shots="$WORK/shots"
mkdir -p "$shots"
start_glimsnap first "${options[@]}" "/PATH=$shots"
grab "$shots/GLSHOT00.BMP"
stop_glimsnap
before=$(sums "$shots")
start_glimsnap second "${options[@]}" "/PATH=$shots"
grab "$shots/GLSHOT01.BMP"
[ "$(sums "$shots" | grep GLSHOT00)" = "$before" ] || fail "the restart replaced GLSHOT00.BMP"
stop_glimsnap

# --grab twice, no copy running.
twice="$WORK/twice"
mkdir -p "$twice"
once "$twice" one
[ "$status" = 0 ] || fail "the first --grab: status $status: $(cat "$WORK/one.err")"
first=$(sums "$twice")
once "$twice" two
[ "$status" = 0 ] || fail "the second --grab: status $status: $(cat "$WORK/two.err")"
[ "$(cat "$WORK/two.out")" = "$twice/GLSHOT01.BMP" ] || fail "the second --grab printed $(cat "$WORK/two.out")"
[ "$(sums "$twice" | grep GLSHOT00)" = "$first" ] || fail "the second --grab replaced GLSHOT00.BMP"
bmp_complete "$twice/GLSHOT01.BMP" || fail "the second --grab's BMP is not complete"

# Beside a running copy: a file another program left is passed over, the
# --grab handed to the copy takes the next number, and once the copy has
# ended a --grab alone goes on after the copy's files.
beside="$WORK/beside"
mkdir -p "$beside"
echo "another program's" >"$beside/GLSHOT00.BMP"
start_glimsnap running "${options[@]}" "/PATH=$beside"
grab "$beside/GLSHOT01.BMP"
once "$beside" asked
[ "$status" = 0 ] || fail "asking the running copy: status $status: $(cat "$WORK/asked.err")"
[ "$(cat "$WORK/asked.out")" = "$beside/GLSHOT02.BMP" ] ||
    fail "the running copy wrote $(cat "$WORK/asked.out")"
kept=$(sums "$beside")
stop_glimsnap
once "$beside" alone
[ "$status" = 0 ] || fail "--grab alone: status $status: $(cat "$WORK/alone.err")"
[ "$(cat "$WORK/alone.out")" = "$beside/GLSHOT03.BMP" ] || fail "--grab alone wrote $(cat "$WORK/alone.out")"
[ "$(sums "$beside" | grep -v GLSHOT03)" = "$kept" ] || fail "--grab alone replaced a file"
[ "$(cat "$beside/GLSHOT00.BMP")" = "another program's" ] || fail "the other program's file was replaced"

# Every number taken: --grab says so and writes nothing.
full="$WORK/full"
mkdir -p "$full"
for n in $(seq -w 0 99); do echo "$n" >"$full/GLSHOT$n.BMP"; done
all=$(sums "$full")
once "$full" full
[ "$status" = 1 ] || fail "--grab with every number taken: status $status"
grep -qF "$full already holds files named GLSHOT00 to GLSHOT99" "$WORK/full.err" ||
    fail "--grab with every number taken said: $(cat "$WORK/full.err")"
[ ! -s "$WORK/full.out" ] || fail "--grab with every number taken printed $(cat "$WORK/full.out")"
[ "$(sums "$full")" = "$all" ] && [ "$(ls -A "$full" | wc -l)" = 100 ] ||
    fail "--grab with every number taken changed the directory"
echo "ok"
