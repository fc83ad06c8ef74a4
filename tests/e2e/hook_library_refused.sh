#!/usr/bin/env bash
# A missing hook library gives the load-failure box with error 2; a library of
# another version gives the version box. Both end with status 1.
. "$(dirname "$0")/lib/common.bash"
start_display 24

check() {
    local dir=$1 text=$2
    : >"$GLIM_BOX_LOG"
    (cd "$WORK" && exec "$dir/glimsnap" /NOLOGO >"$WORK/run.log" 2>&1) &
    local pid=$!
    PIDS+=($pid)
    answer_box "$pid" "$text"
    wait_exit "$pid" 20
    [ "$STATUS" = 1 ] || fail "ended with status $STATUS after: $text"
    [ "$(wc -l <"$GLIM_BOX_LOG")" = 1 ] || fail "more than one box: $(cat "$GLIM_BOX_LOG")"
}

renamed=$(program_copy renamed)
cp "$BIN/GLIMSNAP.so" "$renamed/GLIMSNAP.so.renamed"
check "$renamed" "Error 2 occured while loading GLIMSNAP.DLL!"
grep -q "^Glimmet	Error 2 occured" "$GLIM_BOX_LOG" || fail "title: $(cat "$GLIM_BOX_LOG")"

other=$(program_copy other "$BIN/../tests/GLIMV210.so")
check "$other" "The GLIMSNAP.EXE version 209 requires at least the GLIMSNAP.DLL version 209. This does not match the loaded DLL version 210."
echo "ok"
