# Shared by the grab benchmarks: a private 1920 x 1080 x 24 Xvfb, waiting,
# medians, whole-process timing and the key-press clock. Source it after
# setting $build and $n; it makes $work and removes it (and every process in
# $pids) at the end.
work=$(mktemp -d "${TMPDIR:-/tmp}/glim-bench.XXXXXX")
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() { echo "$(basename "$0"): $*" >&2; exit 1; }
# The built-in defaults (a BMP, numbered names, no clipboard) over those the
# build tree's host file gives a first start: a system-wide host file of the
# run's own, first among the system's directories.
mkdir -p "$work/xdg"
printf '[glimsnap]\nbSavePNG=0\nbSaveBMP=1\nbSaveClip=0\nbDatedNames=0\n' >"$work/xdg/glimmet-host.ini"
export XDG_CONFIG_DIRS="$work/xdg:${XDG_CONFIG_DIRS:-/etc/xdg}"

# until_ok <tenths> <command...>: until the command succeeds.
until_ok() {
    local i
    for ((i = 0; i < $1; i++)); do
        "${@:2}" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

median() { # values, one a line, on stdin
    sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

start_display() { # [WxHxD], 1920x1080x24 unless given
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1920x1080x24}" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    until_ok 100 test -s "$work/display" || fail "Xvfb picked no display"
    export DISPLAY=":$(head -n1 "$work/display")"
    until_ok 100 xdpyinfo || fail "Xvfb did not start on $DISPLAY"
    mkdir -p "$work/config" "$work/run" "$work/out" "$work/theirs"
    chmod 700 "$work/run"
    export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
}

# show_on_root <picture> <at least this many colours>
show_on_root() {
    display -window root "$1" >/dev/null 2>&1 || true # it answers 1 after setting it
    local colours
    colours=$(import -window root -format '%k' info:)
    [ "$colours" -ge "$2" ] || fail "the root shows $colours colours: the background did not take"
}

# whole_process <name> <output file> <command...>: {} in the command stands for
# the file; the file is removed after each run, the last one kept as
# <output file>.kept. Prints the median in ms.
whole_process() {
    local i
    for ((i = 1; i <= n; i++)); do turn "$@"; done | awk '{ print $NF }' | median
}

# start_clocks <directory>: the press clock (the server's time of each Print
# Screen, in $EPOCHREALTIME's scale) in $work/press.log, and the close clock
# of the files written in the directory in $work/close.log.
start_clocks() {
    "$build/bench/glim_grab_keystamp" >"$work/press.log" 2>"$work/keystamp.log" &
    pids+=($!)
    until_ok 50 grep -q ready "$work/press.log" || fail "the key clock did not start"
    mkfifo "$work/events"
    inotifywait -m -e close_write,moved_to --format %f "$1" >"$work/events" 2>"$work/inotify.log" &
    pids+=($!)
    while IFS= read -r f; do printf '%s %s\n' "$EPOCHREALTIME" "$f"; done <"$work/events" >"$work/close.log" &
    pids+=($!)
    until_ok 50 grep -q "Watches established" "$work/inotify.log" || fail "inotifywait did not start"
}

# press_until <extension> <count so far>: presses Print Screen until the
# count'th file of that extension is complete.
press_until() {
    xdotool key Print
    until_ok 100 sh -c "[ \"\$(grep '$1\$' '$work/close.log' | cut -d' ' -f2 | uniq | wc -l)\" -ge $2 ]" ||
        fail "grab $2 wrote no $1"
}

# The times the files of one extension were complete: a file renamed into
# place is seen twice, as it is renamed and as it is closed; the first counts.
closes() {
    grep "$1\$" "$work/close.log" | awk '$2 != last { print $1; last = $2 }'
}

# The median of press to close for the files of one extension, the presses
# and the files counted from the <first>th on.
press_to_close() {
    paste <(grep '^[0-9]' "$work/press.log" | tail -n +"$2") \
        <(closes "$1" | tail -n +"$2") |
        awk '{ printf "%.3f\n", $2 * 1000 - $1 / 1000 }' | median
}

# desktop_picture <file>: a 1920 x 1080 desktop: windows of text on flat
# colours over a gradient, a task bar.
desktop_picture() {
    local text1 text2
    text1=$(head -n 45 /usr/share/common-licenses/GPL-3)
    text2=$(head -n 30 /usr/share/common-licenses/Apache-2.0)
    convert -size 1920x1080 gradient:'#1d3557-#457b9d' \
        \( -size 900x640 xc:'#fdfdfd' -fill '#2b2b2b' -font DejaVu-Sans-Mono -pointsize 13 \
           -annotate +10+44 "$text1" \( -size 900x28 xc:'#3c3c3c' \) -geometry +0+0 -composite \) \
        -geometry +80+60 -composite \
        \( -size 760x520 xc:'#f0f0f0' -fill '#202020' -font DejaVu-Sans -pointsize 15 \
           -annotate +14+50 "$text2" \( -size 760x28 xc:'#4a6fa5' \) -geometry +0+0 -composite \
           -fill '#d0e0f0' -draw 'rectangle 20,400 300,480' \) -geometry +1060+300 -composite \
        \( -size 1920x40 xc:'#2e2e2e' \) -geometry +0+1040 -composite "$1"
}

ratio() { awk -v a="$1" -v b="$2" -v f="${3:-%.1f}" 'BEGIN { if (b == 0) printf "-"; else printf f "x", a / b }'; }
verdict() { # a, b, "at least" or "at most", target: whether a / b meets it
    awk -v a="$1" -v b="$2" -v w="$3" -v t="$4" 'BEGIN {
        ok = b != 0 && (w == "at least" ? a / b >= t : a / b <= t)
        printf "target %s %sx: %s", w, t, ok ? "met" : "MISSED" }'
}

# turns <label> <output file> <command...> [-- <label> <output file>
# <command...>]...: n rounds, each running every command once in the order
# given (A B C A B C ...), so that a machine busy for a while weighs on all
# alike; {} in a command stands for its file, and an output file written as
# ">file" takes the command's standard output (the shell's redirection, no
# process of its own). Prints "<label> <median ms>" for each, in that order.
turns() {
    local specs=() one=() i s
    while [ $# -gt 0 ]; do
        if [ "$1" = -- ]; then specs+=("$(declare -p one)"); one=(); else one+=("$1"); fi
        shift
    done
    specs+=("$(declare -p one)")
    : >"$work/turns"
    for ((i = 1; i <= n; i++)); do
        for s in "${specs[@]}"; do
            eval "$s"
            turn "${one[@]}" >>"$work/turns"
        done
    done
    for s in "${specs[@]}"; do
        eval "$s"
        echo "${one[0]} $(awk -v w="${one[0]}" '$1 == w { print $2 }' "$work/turns" | median)"
    done
}
# turn <label> <output file> <command...>: one run, "<label> <ms>".
turn() {
    local label=$1 out=$2 s e
    shift 2
    if [ "${out#>}" != "$out" ]; then
        out=${out#>}
        s=$EPOCHREALTIME
        "$@" >"$out" 2>/dev/null
        e=$EPOCHREALTIME
    else
        s=$EPOCHREALTIME
        "${@//\{\}/$out}" >/dev/null 2>&1
        e=$EPOCHREALTIME
    fi
    [ -s "$out" ] || fail "$label wrote nothing"
    mv -f "$out" "$out.kept"
    awk -v w="$label" -v s="$s" -v e="$e" 'BEGIN { printf "%s %.3f\n", w, (e - s) * 1000 }'
}
# of_turns <label>: that label's median from the last turns.
of_turns() { awk -v w="$1" '$1 == w { print $2; exit }' <<<"$2"; }

# cpu_ms <pid>: the CPU time the process has used so far (all its threads,
# user and system), in ms, from /proc/<pid>/stat; a tick's resolution.
cpu_ms() {
    local stat rest
    read -r stat <"/proc/$1/stat"
    rest=${stat##*) }
    set -- $rest # state ppid ... utime (12th) stime (13th)
    awk -v u="${12}" -v s="${13}" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f\n", (u + s) * 1000 / hz }'
}
per_grab() { awk -v a="$1" -v b="$2" -v k="$3" 'BEGIN { printf "%.3f\n", (b - a) / k }'; }

# start_floor <directory>: the resident floor (glim_grab_floor) on the display,
# writing to the directory on each F12, as $floor; its press stamps in
# $work/floor.log.
start_floor() {
    "$build/bench/glim_grab_floor" "$1" F12 >"$work/floor.log" 2>"$work/floor.err" &
    floor=$!
    pids+=($floor)
    until_ok 50 grep -q ready "$work/floor.log" || fail "the floor did not start: $(cat "$work/floor.err")"
}
# press_floor <count so far>: F12 until the count'th floor file is complete.
press_floor() {
    xdotool key F12
    until_ok 100 sh -c "[ \"\$(grep -c 'RAW\$' '$work/close.log')\" -ge $1 ]" ||
        fail "floor grab $1 wrote nothing"
}
# The median of press to close for the floor's files.
floor_press_to_close() {
    paste <(grep '^[0-9]' "$work/floor.log") <(closes RAW) |
        awk '{ printf "%.3f\n", $2 * 1000 - $1 / 1000 }' | median
}

# The machine as the run found it: the load, the cores, those this run may use.
machine() {
    printf 'machine: load %s; %s cores, this run on %s (cpus %s)\n' \
        "$(cut -d' ' -f1-3 /proc/loadavg)" "$(nproc --all)" "$(nproc)" \
        "$(taskset -pc $$ | sed 's/.*: //')"
}
