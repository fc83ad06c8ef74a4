#!/usr/bin/env bash
# glimsnap --grab: one grab without a window. It prints the names of the files
# it wrote (quoted where a name would break the lines or reach the terminal)
# and ends with 0 when every selected file output was written and named, with
# 1 and the reason on standard error otherwise (a full disk, no file output,
# no display, names that cannot be printed), with 2 when an option's value
# was refused; the after-save command runs
# after a complete save only. With a copy running on the display, that copy
# grabs and --grab ends once its files are complete; a copy that was killed
# leaves no claim, so --grab grabs itself.
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -solid '#336699'
xdotool mousemove 1010 5
cat >"$WORK/record.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$@" -- >>"$WORK/ran.log"
EOF
chmod +x "$WORK/record.sh"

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
    grab_once "$name" /NOMOUSE "${chosen[@]}" "/PATH=$dir" "/CMDFILE=$WORK/record.sh"
    [ "$status" = 0 ] || fail "$name: status $status: $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.err" ] || fail "$name: said on standard error: $(cat "$WORK/$name.err")"
    # With no copy running, a server of the grab's own holds the clipboard.
    if [[ $options == */CLIPBOARD* ]]; then
        xclip -selection clipboard -t image/png -o >"$WORK/$name.png" ||
            fail "$name: the clipboard holds no PNG"
        [ "$(differing_pels "$WORK/$name.png" "$WORK/root.xwd")" = 0 ] ||
            fail "$name: the clipboard differs from the screen"
    fi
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
clip-too /CLIPBOARD,/NOBMP,/PS,/PSEPS GLSHOT00.EPS CLIP,EPS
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
    DISPLAY=$display grab_once "$name" "${chosen[@]}" "/PATH=$disk" "/CMDFILE=$WORK/record.sh"
    [ "$status" = 1 ] || fail "$name: status $status"
    grep -qF -- "$reason" "$WORK/$name.err" || fail "$name: said: $(cat "$WORK/$name.err")"
    [ ! -s "$WORK/$name.out" ] || fail "$name: printed $(cat "$WORK/$name.out")"
    [ -z "$(ls -A "$disk")" ] || fail "$name: left $(ls -A "$disk")"
    [ ! -e "$WORK/ran.log" ] || fail "$name: the after-save command ran"
done <<EOF
full disk|$DISPLAY|/BMP|Glimmet SaveBMP ERROR: Saving Terminated; probably not enough disk space!
full disk, later output|$DISPLAY|/NOBMP,/PS,/PSEGVELT|Glimmet SavePSEG ERROR: Saving Terminated
no file output|$DISPLAY|/NOBMP,/NOCLIPBOARD|no file output is selected
no display|:$((${DISPLAY#:} + 3000))|/BMP|cannot open the X display
EOF
[ "$cases" = 4 ] || fail "only $cases of the 4 failures were tried"

# A refused option value ends --grab with 2 before anything is grabbed: the
# option is named on standard error and no file is written anywhere.
refused="$WORK/refused"
mkdir -p "$refused"
long="/$(printf 'p%.0s' $(seq 300))"
cases=0
while read -r name option; do
    cases=$((cases + 1))
    grab_once "$name" /NOMOUSE /BMP "/PATH=$refused" "$option"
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

# A name that holds a line end or an escape is printed in the $'...' form,
# which the shell reads back to the name; the others as they are.
odd="$WORK/two"$'\n'"lines"$'\e'"[1m"
mkdir -p "$odd"
grab_once odd /NOMOUSE /BMP "/PATH=$odd"
[ "$status" = 0 ] || fail "odd directory: status $status: $(cat "$WORK/odd.err")"
[ "$(wc -l <"$WORK/odd.out")" = 1 ] || fail "odd directory: printed $(cat -A "$WORK/odd.out")"
grep -q $'\e' "$WORK/odd.out" && fail "odd directory: an escape reached the terminal"
eval "read_back=$(cat "$WORK/odd.out")"
[ "$read_back" = "$odd/GLSHOT00.BMP" ] || fail "odd directory: printed $(cat -A "$WORK/odd.out")"
bmp_complete "$odd/GLSHOT00.BMP" || fail "odd directory: no complete BMP"

# Names that cannot be printed are a failure, though the files are written.
full="$WORK/full"
mkdir -p "$full"
status=0
(cd "$WORK" && exec "$BIN/glimsnap" --grab /NOMOUSE /BMP "/PATH=$full" >/dev/full 2>"$WORK/full.err") ||
    status=$?
[ "$status" = 1 ] || fail "names to a full device: status $status"
grep -q "could not be printed" "$WORK/full.err" || fail "names to a full device: said $(cat "$WORK/full.err")"
bmp_complete "$full/GLSHOT00.BMP" || fail "names to a full device: no complete BMP"

# A copy running on the display takes the grab with its own settings, and
# --grab ends once that copy's files are complete, naming them: also when it
# runs in another environment (no runtime directory, another TMPDIR).
running="$WORK/running"
mkdir -p "$running" "$WORK/othertmp"
start_glimsnap running /NOLOGO /NOMOUSE /NOSOUND "/PATH=$running" /BMP /PSEGVELT /PS
grab_once asked
[ "$status" = 0 ] || fail "asking the running copy: status $status: $(cat "$WORK/asked.err")"
[ "$(cat "$WORK/asked.out")" = "$(printf '%s\n' "$running"/GLSHOT00.{BMP,PSE,PS})" ] ||
    fail "asking the running copy printed $(cat "$WORK/asked.out")"
bmp_complete "$running/GLSHOT00.BMP" || fail "the running copy's BMP is not complete"

# With options, the copy takes that one grab with them over its own settings
# (a relative directory is the asker's), then keeps its own: its number stays.
mkdir -p "$WORK/sub/delegated"
status=0
(cd "$WORK/sub" && exec "$BIN/glimsnap" --grab --path=delegated /NOBMP -nopsegvelt /PS \
    >"$WORK/delegated.out" 2>"$WORK/delegated.err") || status=$?
[ "$status" = 0 ] || fail "a delegated grab with options: status $status: $(cat "$WORK/delegated.err")"
[ "$(cat "$WORK/delegated.out")" = "$WORK/sub/delegated/GLSHOT00.PS" ] ||
    fail "a delegated grab with options printed $(cat "$WORK/delegated.out")"
[ "$(ls "$WORK/sub/delegated")" = GLSHOT00.PS ] || fail "a delegated grab wrote $(ls "$WORK/sub/delegated")"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$WORK/sub/delegated/GLSHOT00.PS" \
    >"$WORK/gs.log" 2>&1 </dev/null || fail "the delegated PostScript: Ghostscript: $(cat "$WORK/gs.log")"
# The clipboard through the copy, which holds it: no file, and the picture there.
steady_root "$WORK/with_copy.xwd"
grab_once clip /CLIPBOARD --nobmp /NOPSEGVELT -nops
[ "$status" = 0 ] || fail "the clipboard through the copy: status $status: $(cat "$WORK/clip.err")"
[ ! -s "$WORK/clip.out" ] || fail "the clipboard through the copy printed $(cat "$WORK/clip.out")"
wait_for 10 sh -c "xclip -selection clipboard -t image/png -o >'$WORK/clip.png' 2>/dev/null && [ -s '$WORK/clip.png' ]" ||
    fail "the clipboard through the copy holds no PNG"
[ "$(differing_pels "$WORK/clip.png" "$WORK/with_copy.xwd")" = 0 ] ||
    fail "the clipboard through the copy differs from the screen"
# A value refused here asks nobody; an option the copy cannot take for one
# grab is named, with status 1, the rest carried out.
grab_once refused_here /DSIZE=5
[ "$status" = 2 ] || fail "a refused value: status $status"
grep -q "no such dither size" "$WORK/refused_here.err" || fail "a refused value: said $(cat "$WORK/refused_here.err")"
[ "$(ls "$running")" = "$(printf '%s\n' GLSHOT00.{BMP,PS,PSE})" ] || fail "a refused request grabbed: $(ls "$running")"
status=0
(cd "$WORK" && exec env -u XDG_RUNTIME_DIR TMPDIR="$WORK/othertmp" "$BIN/glimsnap" --grab \
    >"$WORK/elsewhere.out" 2>"$WORK/elsewhere.err") || status=$?
[ "$status" = 0 ] || fail "asking from another environment: status $status: $(cat "$WORK/elsewhere.err")"
[ "$(head -n1 "$WORK/elsewhere.out")" = "$running/GLSHOT01.BMP" ] ||
    fail "asking from another environment printed $(cat "$WORK/elsewhere.out")"
ended "$GLIM" && fail "the running copy ended"

# Five at once while the copy saves: each is carried out in turn, once the
# copy is ready, and ends with 0 after its own files are complete.
pids=()
for i in 1 2 3 4 5; do
    (cd "$WORK" && exec "$BIN/glimsnap" --grab >"$WORK/five$i.out" 2>"$WORK/five$i.err") &
    pids+=($!)
done
for i in 1 2 3 4 5; do
    status=0
    wait "${pids[$((i - 1))]}" || status=$?
    [ "$status" = 0 ] || fail "request $i of five: status $status: $(cat "$WORK/five$i.err")"
    bmp=$(head -n1 "$WORK/five$i.out")
    bmp_complete "$bmp" || fail "request $i of five: $bmp is not complete"
done
[ "$(cat "$WORK"/five?.out | sort -u | wc -l)" = 15 ] ||
    fail "five requests did not make five saves: $(cat "$WORK"/five?.out)"

# Connections that say nothing hold no request up.
socket=$(ls "$XDG_RUNTIME_DIR"/GLIMSNAP-"$GLIM".sock) || fail "the running copy has no socket"
/usr/bin/python3 -c '
import socket, sys, time
idle = []
for _ in range(10):
    s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); idle.append(s)
time.sleep(60)' "$socket" &
idle=$!
PIDS+=($idle)
sleep 0.5
grab_once past_idle
[ "$status" = 0 ] || fail "past idle connections: status $status: $(cat "$WORK/past_idle.err")"
bmp_complete "$(head -n1 "$WORK/past_idle.out")" || fail "past idle connections: no complete BMP"
kill "$idle"

# Killed, the copy's claim goes with it: --grab grabs itself.
kill -9 "$GLIM"
wait "$GLIM" 2>/dev/null || true
alone="$WORK/alone"
mkdir -p "$alone"
grab_once alone /NOMOUSE /BMP "/PATH=$alone"
[ "$status" = 0 ] || fail "after the copy was killed: status $status: $(cat "$WORK/alone.err")"
[ "$(cat "$WORK/alone.out")" = "$alone/GLSHOT00.BMP" ] || fail "after the copy was killed: printed $(cat "$WORK/alone.out")"
bmp_complete "$alone/GLSHOT00.BMP" || fail "after the copy was killed: no complete BMP"
echo "ok"
