#!/usr/bin/env bash
# glimsnap starts from build/bin as one window with its panel; a second copy
# on the same display says "You can load the Glimmet only once!" and ends,
# whatever its environment, and the first runs on.
. "$(dirname "$0")/lib/common.bash"
start_display 24

cd "$WORK"
"$BIN/glimsnap" /NOLOGO >"$WORK/first.log" 2>&1 &
first=$!
PIDS+=($first)
wait_for 20 has_window "$first" || fail "the first copy shows no window"

shot="$WORK/window.png"
# The panel is not empty: the screenshot holds many colours where the window is.
window_colours() {
    import -window root "$shot" && convert-im6.q16 "$shot" -crop 400x420+0+340 -format %k info:
}
panel_drawn() { [ "$(window_colours)" -gt 8 ]; }
wait_for 10 panel_drawn || fail "the window area shows only $(window_colours) colours"
# Kept beside the build for a look; moved whole, so parallel runs never mix.
keep="$(cd "$BIN/.." && pwd)/e2e-glimsnap-window.png"
cp "$shot" "$keep.$$" && mv "$keep.$$" "$keep" && echo "screenshot: $keep"
[ -s "$GLIM_BOX_LOG" ] && fail "the first copy showed a box: $(cat "$GLIM_BOX_LOG")"

# The display alone decides: a second copy is refused in the first one's
# environment and in another (no runtime directory, another TMPDIR) alike.
mkdir -p "$WORK/othertmp"
for how in same other; do
    : >"$GLIM_BOX_LOG"
    if [ "$how" = same ]; then
        "$BIN/glimsnap" /NOLOGO >"$WORK/second.log" 2>&1 &
    else
        env -u XDG_RUNTIME_DIR TMPDIR="$WORK/othertmp" "$BIN/glimsnap" /NOLOGO \
            >"$WORK/second.log" 2>&1 &
    fi
    second=$!
    PIDS+=($second)
    answer_box "$second" "You can load the Glimmet only once!"
    wait_exit "$second" 20
    [ "$STATUS" = 1 ] || fail "the second copy ($how environment) ended with status $STATUS, not 1"
    grep -q "^Glimmet.*	You can load the Glimmet only once!$" "$GLIM_BOX_LOG" ||
        fail "box title: $(cat "$GLIM_BOX_LOG")"
done

kill -0 "$first" 2>/dev/null || fail "the first copy has ended"
has_window "$first" || fail "the first copy lost its window"

# F3 ends the first copy normally.
for w in $(windows_of "$first"); do press_key "$w" F3; done
wait_exit "$first" 20
[ "$STATUS" = 0 ] || fail "the first copy ended with status $STATUS after F3"
echo "ok"
