#!/usr/bin/env bash
# glimsnap --grab as scripts use it: the short forms of --help and --version;
# an unknown option is an error (status 2, the option named, no file).
. "$(dirname "$0")/lib/common.bash"

start_display 24
xsetroot -solid '#336699'

# once <name> <option...>: --grab in $WORK, its status in $status, its output
# in $WORK/<name>.out and .err.
once() {
    local name=$1
    shift
    status=0
    (cd "$WORK" && exec "$BIN/glimsnap" --grab "$@" >"$WORK/$name.out" 2>"$WORK/$name.err") ||
        status=$?
}

"$BIN/glimsnap" -V | grep -qx 'glimsnap [0-9]*\.[0-9]*' || fail "-V: $("$BIN/glimsnap" -V)"
"$BIN/glimsnap" -h | grep -q '^Usage: glimsnap' || fail "-h gives no usage"

dir="$WORK/unknown"
mkdir -p "$dir"
for bad in -x --bogus shot.png; do
    once unknown "/PATH=$dir" /BMP "$bad"
    [ "$status" = 2 ] || fail "$bad: status $status"
    grep -qF "unknown option: \"$bad\"" "$WORK/unknown.err" || fail "$bad: said $(cat "$WORK/unknown.err")"
    [ ! -s "$WORK/unknown.out" ] || fail "$bad: printed $(cat "$WORK/unknown.out")"
    [ -z "$(ls -A "$dir")" ] || fail "$bad: wrote $(ls -A "$dir")"
done
