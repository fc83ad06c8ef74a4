#!/usr/bin/env bash
# After each complete save the /CMDFILE command runs with the base name (path
# and name without extension) as one word, whatever blanks, quotes, ";", "$"
# or backquotes it holds, then a word for each output written, in the order
# written: CLIP, BMP, PSEG, PS or EPS. Nothing of the name is run, and the base
# name is the one the files really have.
. "$(dirname "$0")/lib/common.bash"

start_display 24 640x480
xsetroot -solid gray40
xdotool mousemove 630 5
# The command's own path has a blank too: the command is shell text.
mkdir -p "$WORK/cmd dir"
cat >"$WORK/cmd dir/record.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$@" -- >>"$WORK/ran.log"
EOF

# check <what> <directory> <the words of each save, "|" between saves> <option...>
check() {
    local what=$1 dir=$2 want=$3
    shift 3
    rm -f "$WORK/ran.log" "$XDG_CONFIG_HOME"/*
    mkdir -p "$dir"
    start_glimsnap command /NOLOGO /NOMOUSE /NOSOUND "/PATH=$dir" "$@" \
        "/CMDFILE=sh '$WORK/cmd dir/record.sh'"
    local expected="" save n=0 word
    IFS='|' read -ra each <<<"$want"
    for save in "${each[@]}"; do
        n=$((n + 1))
        # The press after a save may come while that save is still ending.
        press_print_until sh -c "[ -s '$WORK/ran.log' ] && [ \"\$(grep -c '^--\$' '$WORK/ran.log')\" -ge $n ]" ||
            fail "$what: save $n never started"
        wait_for 30 sh -c "[ \"\$(grep -c '^--\$' '$WORK/ran.log' 2>/dev/null)\" = $n ]" ||
            fail "$what: no after-save command for save $n: $(cat "$WORK/ran.log" 2>/dev/null)"
        sleep 0.5
        read -ra words <<<"$save"
        local base="$dir/${words[0]//@/ }"
        expected+="$base"$'\n'
        for word in "${words[@]:1}"; do
            expected+="$word"$'\n'
            case $word in
            BMP) bmp_complete "$base.BMP" || fail "$what: no complete $base.BMP" ;;
            PSEG) [ -s "$base.PSE" ] || fail "$what: no $base.PSE" ;;
            PS | EPS)
                gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$base.$word" </dev/null ||
                    fail "$what: Ghostscript refuses $base.$word"
                ;;
            esac
        done
        expected+=$'--\n'
    done
    [ "$(cat "$WORK/ran.log")"$'\n' = "$expected" ] ||
        fail "$what: the command got
$(cat "$WORK/ran.log")
and not
$expected"
    [ -e "$WORK/pwned" ] && fail "$what: a part of the name was run"
    [ -s "$GLIM_BOX_LOG" ] && fail "$what: boxes: $(cat "$GLIM_BOX_LOG")"
    stop_glimsnap
}

# In the expected words "@" stands for a blank.
odd_dir="$WORK/it's a \"dir\"; \$(touch pwned) \`touch pwned\`"
check "every output, the name held whole" "$odd_dir" "x@y'z;\"w CLIP BMP PSEG PS" \
    /NONBR "/FILE=x y'z;\"w" /CLIPBOARD /BMP /PSEGVELT /PS /PSPS
check "numbered, the number advancing" "$WORK/plain" "\$x;'\"@07 EPS|\$x;'\"@08 EPS" \
    "/FILE=\$x;'\" 07" /NOBMP /PS /PSEPS
echo "ok"
