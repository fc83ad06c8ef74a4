#!/usr/bin/env bash
# For scripts/run where no display is: the program runs on a private virtual
# display, Print Screen is pressed once, the files it writes are named, and
# the program is ended.
#   scripts/run_headless.sh <bin dir> glimsnap|glimmet [options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$1 prog=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/glim-run.XXXXXX")
# The server picks a free display number itself and tells it. Two servers
# picking at once can pick the same one: the tests start theirs one at a time
# under this lock, and so does this script where it can take it.
lock=/tmp/glim-xvfb-start.lock
if [ ! -e "$lock" ] || [ -w "$lock" ]; then
    exec {lockfd}>>"$lock"
    flock "$lockfd"
else
    exec {lockfd}</dev/null
fi
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 {lockfd}>&- &
xvfb=$!
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM # so that the display goes with the program
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
n=$(head -n1 "$work/display" 2>/dev/null || true)
if [ -z "$n" ]; then
    echo "no virtual display could be started:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$n"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
exec {lockfd}>&-
echo "No display found: starting $prog on a private virtual display :$n"

# Later options win: the user's own /LOGO, /PATH or /CMDFILE replace these.
# glimsnap tells the end of its save through its after-save command; glimmet
# has none, nor a logo.
shots="$PWD/build/shots"
mkdir -p "$shots"
done_file="$work/saved"
ours=("/PATH=$shots")
for arg in "$@"; do
    case "${arg,,}" in /path=* | -path=* | --path=*) shots=${arg#*=} ;; esac
done
[ $prog = glimsnap ] && ours+=(/NOLOGO "/CMDFILE=printf '%s\n' >>$(printf %q "$done_file")")
"$bin/$prog" "${ours[@]}" "$@" >"$work/program.log" 2>&1 &
pid=$!
main=
for _ in $(seq 200); do
    main=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1) && [ -n "$main" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$main" ]; then
    echo "$prog did not show its window:" >&2
    cat "$work/program.log" >&2
    exit 1
fi
sleep 0.5 # its key watcher is set up with the window
touch "$work/stamp"
echo "Pressing Print Screen"
xdotool key Print
written() { find "$shots" -maxdepth 1 -type f -newer "$work/stamp" -printf '%s %p\n' | sort; }
# A window beside the main one is a message box (no output chosen, a failed output).
box() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$w" != "$main" ] && { echo "$w"; return 0; }
    done
    return 1
}
last=
message=
for i in $(seq 300); do
    [ -s "$done_file" ] && break
    kill -0 "$pid" 2>/dev/null || break
    if [ $((i % 5)) = 0 ] && message=$(box); then
        sleep 0.5 # a failed output's box may be followed by the rest of the save
        break
    fi
    # Without the command: the files have been there and unchanged for a second.
    if [ $prog != glimsnap ] && [ $((i % 10)) = 0 ]; then
        now=$(written)
        [ -n "$now" ] && [ "$now" = "$last" ] && break
        last=$now
    fi
    sleep 0.1
done
said=()
if [ -s "$done_file" ]; then
    mapfile -t said <"$done_file"
    echo "Saved ${said[*]:1} as ${said[0]}:"
elif [ -n "$message" ]; then
    echo "$prog shows a message, \"$(xdotool getwindowname "$message" 2>/dev/null)\"; files written:"
elif [ $prog = glimsnap ]; then
    echo "No save ended within 30 seconds; files written:"
else
    echo "Files written:"
fi
files=$(written | cut -d' ' -f2-)
if [ -n "$files" ]; then sed 's/^/  /' <<<"$files"; else echo "  none"; fi
case " ${said[*]:1} " in *" CLIP "*) echo "  and the clipboard of display :$n (gone with it)" ;; esac

# Esc closes a message box, F3 ends the program, through the focus as a
# user's keys would.
if [ -n "$message" ]; then
    xdotool windowfocus --sync "$message" 2>/dev/null || true
    xdotool key Escape 2>/dev/null || true
    for _ in $(seq 50); do box >/dev/null || break; sleep 0.1; done
fi
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key F3 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
status=0
if kill -0 "$pid" 2>/dev/null; then
    echo "$prog did not end on F3; stopping it" >&2
    kill "$pid"
fi
wait "$pid" 2>/dev/null || status=$?
pid=
if [ $status != 0 ]; then
    echo "$prog ended with status $status:" >&2
    cat "$work/program.log" >&2
fi
exit $status
