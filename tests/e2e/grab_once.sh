#!/usr/bin/env bash
# glimsnap --grab: one grab without a window. It prints the names of the files
# it wrote and ends with 0 when every selected file output was written, with 1
# and the reason on standard error otherwise (a full disk, no file output, no
# display), with 2 when an option's value was refused; the after-save command
# runs after a complete save only. With a copy running on the display, that
# copy grabs and --grab ends with 0; a copy that was killed leaves a socket
# that --grab finds dead and grabs itself.
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -solid '#336699'
xdotool mousemove 1010 5
cat >"$WORK/record.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$@" -- >>"$WORK/ran.log"
EOF
chmod +x "$WORK/record.sh"

# once <name> <option...>: --grab in $WORK, its status in $status, its output
# in $WORK/<name>.out and .err.
once() {
    local name=$1
    shift
    status=0
    (cd "$WORK" && exec "$BIN/glimsnap" --grab "$@" >"$WORK/$name.out" 2>"$WORK/$name.err") ||
        status=$?
}

# The files of each selection are written, named on standard output in the
# order written, and the command gets the base name and their keywords.
steady_root "$WORK/root.xwd"
cases=0
while read -r name options files words; do
    cases=$((cases + 1))
    dir="$WORK/$name"
    mkdir -p "$dir"
    rm -f "$WORK/ran.log"
    IFS=, read -ra chosen <<<"$options"
    once "$name" /NOMOUSE "${chosen[@]}" "/PATH=$dir" "/CMDFILE=$WORK/record.sh"
    [ "$status" = 0 ] || fail "$name: status $status: $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.err" ] || fail "$name: said on standard error: $(cat "$WORK/$name.err")"
    expected=$(tr , '\n' <<<"$files" | sed "s|^|$dir/|")
    [ "$(cat "$WORK/$name.out")" = "$expected" ] ||
        fail "$name: printed $(cat "$WORK/$name.out") for $expected"
    [ "$(ls "$dir" | sort)" = "$(tr , '\n' <<<"$files" | sort)" ] || fail "$name: wrote $(ls "$dir")"
    [ "$(cat "$WORK/ran.log")" = "$(printf '%s\n' "$dir/GLSHOT00" $(tr , ' ' <<<"$words") --)" ] ||
        fail "$name: the after-save command got: $(cat "$WORK/ran.log" 2>/dev/null)"
    if [ -f "$dir/GLSHOT00.BMP" ]; then
        bmp_complete "$dir/GLSHOT00.BMP" || fail "$name: the BMP is not complete"
        [ "$(differing_pels "$dir/GLSHOT00.BMP" "$WORK/root.xwd")" = 0 ] ||
            fail "$name: the BMP differs from the screen"
    fi
done <<'EOF'
bmp /BMP GLSHOT00.BMP BMP
all /BMP,/PSEGVELT,/PS,/PSPS GLSHOT00.BMP,GLSHOT00.PSE,GLSHOT00.PS BMP,PSEG,PS
clip-too /CLIPBOARD,/NOBMP,/PS,/PSEPS GLSHOT00.EPS EPS
EOF
[ "$cases" = 3 ] || fail "only $cases of the 3 selections were tried"

# Each way of failing: status 1, the reason on standard error, no name on
# standard output, nothing left behind and no after-save command.
disk="$WORK/disk"
small_disk "$disk" 64k
cases=0
while IFS='|' read -r name display options reason; do
    cases=$((cases + 1))
    rm -f "$WORK/ran.log"
    IFS=, read -ra chosen <<<"$options"
    DISPLAY=$display once "$name" "${chosen[@]}" "/PATH=$disk" "/CMDFILE=$WORK/record.sh"
    [ "$status" = 1 ] || fail "$name: status $status"
    grep -qF -- "$reason" "$WORK/$name.err" || fail "$name: said: $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.out" ] || fail "$name: printed $(cat "$WORK/$name.out")"
    [ -z "$(ls -A "$disk")" ] || fail "$name: left $(ls -A "$disk")"
    [ ! -e "$WORK/ran.log" ] || fail "$name: the after-save command ran"
done <<EOF
full disk|$DISPLAY|/BMP|Glimmet SaveBMP ERROR: Saving Terminated; probably not enough disk space!
full disk, later output|$DISPLAY|/NOBMP,/PS,/PSEGVELT|Glimmet SavePSEG ERROR: Saving Terminated
no file output|$DISPLAY|/NOBMP,/CLIPBOARD|no file output is selected
partial screen|$DISPLAY|/BMP,/PART|partial-screen grab
no display|:$((${DISPLAY#:} + 3000))|/BMP|cannot open the X display
EOF
[ "$cases" = 5 ] || fail "only $cases of the 5 failures were tried"

# A refused option value ends --grab with 2 before anything is grabbed: the
# option is named on standard error and no file is written anywhere.
refused="$WORK/refused"
mkdir -p "$refused"
long="/$(printf 'p%.0s' $(seq 300))"
cases=0
while read -r name option; do
    cases=$((cases + 1))
    once "$name" /NOMOUSE /BMP "/PATH=$refused" "$option"
    [ "$status" = 2 ] || fail "$name: status $status"
    grep -qF -- "option refused" "$WORK/$name.err" || fail "$name: said: $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.out" ] || fail "$name: printed $(cat "$WORK/$name.out")"
    [ -z "$(ls -A "$refused")" ] || fail "$name: wrote $(ls -A "$refused")"
    [ -z "$(find "$WORK" -maxdepth 1 -iname '*.BMP')" ] || fail "$name: wrote into the working directory"
done <<EOF
long-path /PATH=$long
slash-name /FILE=a/b
empty-name /FILE=
EOF
[ "$cases" = 3 ] || fail "only $cases of the 3 refusals were tried"

# A copy running on the display takes the grab and writes it with its own
# settings; --grab only asks and names no file.
running="$WORK/running"
mkdir -p "$running"
start_glimsnap running /NOLOGO /NOMOUSE /NOSOUND "/PATH=$running"
once asked /PATH=/nonexistent
[ "$status" = 0 ] || fail "asking the running copy: status $status: $(cat "$WORK/asked.err")"
[ ! -s "$WORK/asked.out" ] || fail "asking the running copy printed $(cat "$WORK/asked.out")"
wait_for 20 bmp_complete "$running/GLSHOT00.BMP" || fail "the running copy wrote no BMP"
ended "$GLIM" && fail "the running copy ended"

# Killed, the copy leaves its socket; nobody answers on it, so --grab grabs.
kill -9 "$GLIM"
wait "$GLIM" 2>/dev/null || true
[ -S "$XDG_RUNTIME_DIR/GLIMSNAP-$(id -u)-_${DISPLAY#:}.sock" ] || fail "the killed copy left no socket"
alone="$WORK/alone"
mkdir -p "$alone"
once alone /NOMOUSE /BMP "/PATH=$alone"
[ "$status" = 0 ] || fail "after the copy was killed: status $status: $(cat "$WORK/alone.err")"
[ "$(cat "$WORK/alone.out")" = "$alone/GLSHOT00.BMP" ] || fail "after the copy was killed: printed $(cat "$WORK/alone.out")"
bmp_complete "$alone/GLSHOT00.BMP" || fail "after the copy was killed: no complete BMP"
echo "ok"
