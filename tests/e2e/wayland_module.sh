#!/usr/bin/env bash
# glimsnap --grab in a Wayland session takes its desktop from the module
# glimsnap-wayland.so beside it, which binds the host calls it makes to the
# program's own: it loads and answers (here: no compositor there, status 1,
# the display named). A copy of the program without the module says that the
# module cannot be loaded. Neither writes a file.
. "$(dirname "$0")/lib/common.bash"

copy=$(program_copy without-module)
rm "$copy/glimsnap-wayland.so"
socket="$WORK/no-such-wayland-0"
n=0
while IFS='|' read -r dir want; do
    rm -rf "$WORK/shots" && mkdir -p "$WORK/shots"
    status=0
    env -u DISPLAY WAYLAND_DISPLAY="$socket" "$dir/glimsnap" --grab /BMP "/PATH=$WORK/shots" \
        >"$WORK/grab.out" 2>"$WORK/grab.err" || status=$?
    [ "$status" = 1 ] || fail "$dir: status $status: $(cat "$WORK/grab.err")"
    grep -qF "$want" "$WORK/grab.err" || fail "$dir: said $(cat "$WORK/grab.err"), not: $want"
    [ -z "$(ls -A "$WORK/shots")" ] || fail "$dir: wrote $(ls -A "$WORK/shots")"
    n=$((n + 1))
done <<EOT
$BIN|cannot open the Wayland display "$socket"
$copy|the Wayland backend glimsnap-wayland.so cannot be loaded
EOT
[ "$n" = 2 ] || fail "only $n of the 2 cases ran"
echo "ok"
