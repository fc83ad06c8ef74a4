#!/usr/bin/env bash
# A save that runs out of disk space, or finds its directory read-only, shows
# "Saving Terminated; probably not enough disk space!" under the writer's
# title, with the file and the system's reason on a second line, leaves no file behind, runs no after-save command and keeps the
# number; once the disk has room or can be written the next Print Screen
# writes the file under the same number.
. "$(dirname "$0")/lib/common.bash"

start_display 24
# A noisy screen: even its PNG is far larger than the full disk.
/usr/bin/convert-im6.q16 -seed 3 -size 1024x768 plasma:fractal "$WORK/noise.png"
display -window root "$WORK/noise.png" >/dev/null 2>&1 || true # it answers 1 after setting it
xdotool mousemove 1010 5
disk="$WORK/disk"
small_disk "$disk" 64k
# make_fault <fault>: the disk made full, or read-only; clear_fault gives it
# room and lets it be written again.
make_fault() {
    case $1 in
    full) mount -o remount,rw,size=64k "$disk" ;;
    read-only) mount -o remount,ro,size=16m "$disk" ;;
    *) fail "no fault $1" ;;
    esac
}
clear_fault() { mount -o remount,rw,size=16m "$disk"; }
cat >"$WORK/record.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$@" -- >>"$WORK/ran.log"
EOF
chmod +x "$WORK/record.sh"

box_up() { xdotool search --onlyvisible --name "^$1\$"; }

ran() { [ -s "$WORK/ran.log" ]; }

# <fault> <options> <extension> <after-save word> <title of the box>
cases=0
while read -r fault options ext word title; do
    cases=$((cases + 1))
    make_fault "$fault"
    : >"$GLIM_BOX_LOG"
    rm -f "$WORK/ran.log" "$XDG_CONFIG_HOME"/*
    IFS=, read -ra chosen <<<"$options"
    start_glimsnap "$word" /NOLOGO /NOMOUSE /NOSOUND "${chosen[@]}" "/PATH=$disk" \
        "/CMDFILE=$WORK/record.sh"
    xdotool key Print
    wait_for 20 box_logged "Saving Terminated; probably not enough disk space!" ||
        fail "$word: no box on a $fault disk"
    # The program's words, then the file and the system's reason.
    case $fault in
    full) why="No space left on device|File too large" ;;
    read-only) why="Read-only file system" ;;
    esac
    [ "$(head -n1 "$GLIM_BOX_LOG")" = "$title	Saving Terminated; probably not enough disk space!" ] &&
        [ "$(wc -l <"$GLIM_BOX_LOG")" = 2 ] &&
        tail -n1 "$GLIM_BOX_LOG" | grep -Eq "^$disk/GLSHOT00$ext: the file cannot be [a-z]+: ($why)\$" ||
        fail "$word: boxes: $(cat "$GLIM_BOX_LOG")"
    # Standard error is told the same.
    grep -qxF "$title: Saving Terminated; probably not enough disk space!" "$WORK/$word.log" &&
        grep -Eq "^$disk/GLSHOT00$ext: the file cannot be [a-z]+: ($why)\$" "$WORK/$word.log" ||
        fail "$word: standard error: $(cat "$WORK/$word.log")"
    [ -z "$(ls -A "$disk")" ] || fail "$word: left on the $fault disk: $(ls -l "$disk")"
    wait_for 10 box_up "$title" || fail "$word: the box is not on the screen"
    box=$(box_up "$title" | head -n1)
    press_key "$box" Return
    wait_for 10 sh -c "! xdotool search --onlyvisible --name '^$title\$'" ||
        fail "$word: Return did not close the box"
    [ -z "$(ls -A "$disk")" ] || fail "$word: left on the $fault disk: $(ls -l "$disk")"

    clear_fault
    # The failed save may still be ending: a press meanwhile is ignored.
    press_print_until sh -c "[ -n \"\$(ls -A '$disk')\" ]" ||
        fail "$word: no save once there was room"
    wait_for 30 ran || fail "$word: no complete save once there was room"
    [ "$(cat "$WORK/ran.log")" = "$(printf '%s\n' "$disk/GLSHOT00" "$word" --)" ] ||
        fail "$word: the after-save command got: $(cat "$WORK/ran.log")"
    [ "$(ls "$disk")" = "GLSHOT00$ext" ] || fail "$word: files: $(ls "$disk")"
    [ "$(wc -l <"$GLIM_BOX_LOG")" = 2 ] || fail "$word: boxes: $(cat "$GLIM_BOX_LOG")"
    stop_glimsnap
    rm -f "$disk"/*
done <<'EOF'
full /BMP .BMP BMP Glimmet SaveBMP ERROR
full /NOBMP,/PSEGVELT .PSE PSEG Glimmet SavePSEG ERROR
full /NOBMP,/PS,/PSPS .PS PS Glimmet SavePS ERROR
full /NOBMP,/PNG .PNG PNG Glimmet SavePNG ERROR
read-only /BMP .BMP BMP Glimmet SaveBMP ERROR
read-only /NOBMP,/PSEGVELT .PSE PSEG Glimmet SavePSEG ERROR
read-only /NOBMP,/PS,/PSPS .PS PS Glimmet SavePS ERROR
read-only /NOBMP,/PNG .PNG PNG Glimmet SavePNG ERROR
EOF
[ "$cases" = 8 ] || fail "only $cases of the 8 cases were tried"
echo "ok"
