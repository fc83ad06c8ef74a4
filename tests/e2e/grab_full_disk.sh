#!/usr/bin/env bash
# A save that runs out of disk space shows "Saving Terminated; probably not
# enough disk space!" under the writer's title, leaves no file behind, runs no
# after-save command and keeps the number; once there is room the next Print
# Screen writes the file under the same number.
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -solid gray40
xdotool mousemove 1010 5
disk="$WORK/disk"
small_disk "$disk" 64k
cat >"$WORK/record.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$@" -- >>"$WORK/ran.log"
EOF
chmod +x "$WORK/record.sh"

box_up() { xdotool search --onlyvisible --name "^$1\$"; }

ran() { [ -s "$WORK/ran.log" ]; }

# <options> <extension> <after-save word> <title of the box>
cases=0
while read -r options ext word title; do
    cases=$((cases + 1))
    : >"$GLIM_BOX_LOG"
    rm -f "$WORK/ran.log" "$XDG_CONFIG_HOME"/*
    IFS=, read -ra chosen <<<"$options"
    start_glimsnap "$word" /NOLOGO /NOMOUSE /NOSOUND "${chosen[@]}" "/PATH=$disk" \
        "/CMDFILE=$WORK/record.sh"
    xdotool key Print
    wait_for 20 box_logged "Saving Terminated; probably not enough disk space!" ||
        fail "$word: no box on a full disk"
    [ "$(cat "$GLIM_BOX_LOG")" = "$title	Saving Terminated; probably not enough disk space!" ] ||
        fail "$word: boxes: $(cat "$GLIM_BOX_LOG")"
    [ -z "$(ls -A "$disk")" ] || fail "$word: left on the full disk: $(ls -l "$disk")"
    wait_for 10 box_up "$title" || fail "$word: the box is not on the screen"
    box=$(box_up "$title" | head -n1)
    press_key "$box" Return
    wait_for 10 sh -c "! xdotool search --onlyvisible --name '^$title\$'" ||
        fail "$word: Return did not close the box"
    [ -z "$(ls -A "$disk")" ] || fail "$word: left on the full disk: $(ls -l "$disk")"

    mount -o remount,size=16m "$disk"
    # The failed save may still be ending: a press meanwhile is ignored.
    press_print_until sh -c "[ -n \"\$(ls -A '$disk')\" ]" ||
        fail "$word: no save once there was room"
    wait_for 30 ran || fail "$word: no complete save once there was room"
    [ "$(cat "$WORK/ran.log")" = "$(printf '%s\n' "$disk/GLSHOT00" "$word" --)" ] ||
        fail "$word: the after-save command got: $(cat "$WORK/ran.log")"
    [ "$(ls "$disk")" = "GLSHOT00$ext" ] || fail "$word: files: $(ls "$disk")"
    [ "$(wc -l <"$GLIM_BOX_LOG")" = 1 ] || fail "$word: boxes: $(cat "$GLIM_BOX_LOG")"
    stop_glimsnap
    rm -f "$disk"/*
    mount -o remount,size=64k "$disk"
done <<'EOF'
/BMP .BMP BMP Glimmet SaveBMP ERROR
/NOBMP,/PSEGVELT .PSE PSEG Glimmet SavePSEG ERROR
/NOBMP,/PS,/PSPS .PS PS Glimmet SavePS ERROR
EOF
[ "$cases" = 3 ] || fail "only $cases of the 3 writers were tried"
echo "ok"
