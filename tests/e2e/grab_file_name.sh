#!/usr/bin/env bash
# glimsnap --grab FILE, as the peers take a file name: that one file from the
# current directory, its output from its extension, its strftime fields filled
# in, a file of the name replaced, and nothing else written; a name whose
# extension no output has is status 2. Dated names (/DATED) never replace a
# file: grabs of one second get "-2", "-3", one suffix for every file of a shot.
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -mod 7 5 -fg '#f08020' -bg '#205080'
xdotool mousemove 1010 5
steady_root "$WORK/root.xwd"
lib="$(dirname "$0")/lib"
pictures="$WORK/home/Pictures"
shots="$WORK/shots"
mkdir -p "$shots" "$pictures"

# only <dir> <name...>: the directory holds these names and no other, hidden
# ones (a temporary left) included.
only() {
    local dir=$1
    shift
    [ "$(ls -A "$dir" | sort)" = "$(printf '%s\n' "$@" | sort)" ] ||
        fail "$dir holds $(ls -A "$dir" | tr '\n' ' ') for $*"
}

# in_shots <name> <word...>: --grab run in $shots.
in_shots() {
    local name=$1
    shift
    status=0
    (cd "$shots" && exec "$BIN/glimsnap" --grab /NOMOUSE "$@" >"$WORK/$name.out" \
        2>"$WORK/$name.err") || status=$?
}

# The time fields filled in; the PNG is the screen, and nothing else is
# written, the profile's BMP and the pictures directory aside.
year=$(date +%Y)
in_shots year 'shot-%Y.png'
[ "$status" = 0 ] || fail "shot-%Y.png: status $status: $(cat "$WORK/year.err")"
[ "$(cat "$WORK/year.out")" = "shot-$year.png" ] || fail "printed $(cat "$WORK/year.out")"
/usr/bin/python3 "$lib/png_matches_xwd.py" "$shots/shot-$year.png" "$WORK/root.xwd" 24 ||
    fail "shot-%Y.png is not the screen"
only "$shots" "shot-$year.png"
[ -z "$(ls -A "$pictures")" ] || fail "written to the pictures directory: $(ls -A "$pictures")"

# A file of the name is replaced, in the case typed; a name beginning with "/"
# is a file name when it ends in an extension, and .eps chooses the EPS form.
printf 'old' >"$shots/fixed.BMP"
in_shots fixed /PSEPS fixed.BMP
[ "$status" = 0 ] || fail "fixed.BMP: status $status: $(cat "$WORK/fixed.err")"
bmp_complete "$shots/fixed.BMP" || fail "fixed.BMP was not replaced whole"
[ "$(differing_pels "$shots/fixed.BMP" "$WORK/root.xwd")" = 0 ] || fail "fixed.BMP is not the screen"
mkdir -p "$shots/ps"
in_shots eps "$shots/ps/page.EPS"
[ "$status" = 0 ] || fail "page.EPS: status $status: $(cat "$WORK/eps.err")"
head -n1 "$shots/ps/page.EPS" | grep -q EPSF || fail "page.EPS is no EPS: $(head -c 40 "$shots/ps/page.EPS")"
# The value of -d is no file name, whatever it looks like.
in_shots delayed -d 0 delayed.jpeg
[ "$status" = 0 ] || fail "-d 0 delayed.jpeg: status $status: $(cat "$WORK/delayed.err")"
[ "$(cat "$WORK/delayed.out")" = delayed.jpeg ] || fail "-d 0: printed $(cat "$WORK/delayed.out")"
only "$shots" "shot-$year.png" fixed.BMP ps delayed.jpeg
only "$shots/ps" page.EPS

# Refused, status 2 with the reason, nothing written.
cases=0
while IFS='|' read -r name words reason; do
    cases=$((cases + 1))
    read -ra given <<<"$words"
    in_shots "$name" "${given[@]}"
    [ "$status" = 2 ] || fail "$name: status $status"
    grep -qF -- "$reason" "$WORK/$name.err" || fail "$name: said $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.out" ] || fail "$name: printed $(cat "$WORK/$name.out")"
done <<'EOF'
unknown extension|shot.txt|ends in no extension of an output (.bmp .png .jpg .jpeg .pse .ps .eps
no extension|shot|ends in no extension of an output
another output|/BMP a.png|the file name's extension chooses the output, and /BMP names another
two names|a.png b.png|one file name is taken, this is a second: "b.png"
standard output too|- a.png|standard output or to a file, not both
EOF
[ "$cases" = 5 ] || fail "only $cases of the 5 refusals were tried"
only "$shots" "shot-$year.png" fixed.BMP ps delayed.jpeg

# Dated names: one after another, then two at once, in one stem; every file
# of a shot has the same suffix, lower-case extensions, none replaced.
dated="$WORK/dated"
mkdir -p "$dated"
stem="pair_$year"
for n in 1 2; do
    grab_once "dated$n" /NOMOUSE /NOBMP /PNG /PSEGVELT "/DATED=pair_%Y" "/PATH=$dated"
    [ "$status" = 0 ] || fail "dated $n: status $status: $(cat "$WORK/dated$n.err")"
done
[ "$(cat "$WORK/dated1.out")" = "$(printf '%s\n' "$dated/$stem.png" "$dated/$stem.pse")" ] ||
    fail "the first dated grab printed $(cat "$WORK/dated1.out")"
[ "$(cat "$WORK/dated2.out")" = "$(printf '%s\n' "$dated/$stem-2.png" "$dated/$stem-2.pse")" ] ||
    fail "the second dated grab printed $(cat "$WORK/dated2.out")"
pids=()
for n in 3 4; do
    (cd "$WORK" && exec "$BIN/glimsnap" --grab /NOMOUSE /NOBMP /PNG /PSEGVELT "/DATED=pair_%Y" \
        "/PATH=$dated" >"$WORK/dated$n.out" 2>"$WORK/dated$n.err") &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || fail "a dated grab beside another failed: $(cat "$WORK"/dated[34].err)"
done
only "$dated" "$stem".{png,pse} "$stem"-{2,3,4}.{png,pse}
for n in 3 4; do
    file=$(head -n1 "$WORK/dated$n.out")
    [ "$(sed -n 2p "$WORK/dated$n.out")" = "${file%.png}.pse" ] ||
        fail "dated $n: the files of one shot differ in suffix: $(cat "$WORK/dated$n.out")"
done
for suffix in "" -2 -3 -4; do
    /usr/bin/python3 "$lib/png_matches_xwd.py" "$dated/$stem$suffix.png" "$WORK/root.xwd" 24 ||
        fail "$stem$suffix.png is not the screen"
done
