#!/usr/bin/env bash
# A missing hook library gives the load-failure box with error 2, one that is
# found but does not load error 11, whatever language the user speaks; a
# library of another version gives the version box, naming the file loaded.
# All end with status 1.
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
    # One box (a load failure's says why on a second line).
    [ "$(grep -c '^Glimmet	' "$GLIM_BOX_LOG")" = 1 ] || fail "not one box: $(cat "$GLIM_BOX_LOG")"
}

renamed=$(program_copy renamed)
cp "$BIN/GLIMSNAP.so" "$renamed/GLIMSNAP.so.renamed"
check "$renamed" "Error 2 occured while loading GLIMSNAP.so!"
grep -q "^Glimmet	Error 2 occured" "$GLIM_BOX_LOG" || fail "title: $(cat "$GLIM_BOX_LOG")"
grep -qx "GLIMSNAP.so is neither beside the program ($renamed, $renamed/../lib/glimmet) nor on the loader's search path" \
    "$GLIM_BOX_LOG" || fail "no reason under the box: $(cat "$GLIM_BOX_LOG")"
grep -qF "Error 2 occured while loading GLIMSNAP.so!" "$WORK/run.log" || fail "standard error: $(cat "$WORK/run.log")"

# Through the loader's search (LD_LIBRARY_PATH), in English and in German:
# the loader's message follows the language, the answer must not.
mkdir -p "$WORK/locale"
localedef -i de_DE -f UTF-8 "$WORK/locale/de_DE.UTF-8" >/dev/null 2>&1 || true
[ -d "$WORK/locale/de_DE.UTF-8" ] || fail "localedef made no German locale"
alone=$(program_copy alone)
mkdir -p "$WORK/empty" "$WORK/text" "$WORK/needs" "$WORK/gone"
echo "not a shared object" >"$WORK/text/GLIMSNAP.so"
# A library that needs another one that is not there.
cc -shared -fPIC -o "$WORK/gone/libglimgone.so" -x c /dev/null
cc -shared -fPIC -o "$WORK/needs/GLIMSNAP.so" -x c /dev/null -Wl,--no-as-needed \
    -L"$WORK/gone" -lglimgone
rm "$WORK/gone/libglimgone.so"
for language in C.UTF-8 de_DE.UTF-8; do
    for row in "empty:2" "text:11" "needs:11"; do
        LOCPATH="$WORK/locale" LC_ALL=$language LANG=$language LD_LIBRARY_PATH="$WORK/${row%%:*}" \
            check "$alone" "Error ${row##*:} occured while loading GLIMSNAP.so!"
    done
done

other=$(program_copy other "$BIN/../tests/GLIMV210.so")
# The box names the file the loader took.
check "$other" "The GLIMSNAP.EXE version 209 requires at least the $other/GLIMSNAP.so version 209. This does not match the loaded DLL version 210."
echo "ok"
