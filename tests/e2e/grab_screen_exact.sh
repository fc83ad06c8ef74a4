#!/usr/bin/env bash
# Print Screen writes a BMP, and a PNG beside it, equal pel for pel to what
# xwd reads from the root just before (the PNG read with Pillow: RGB, or at 8
# bits indices into a palette equal to the colormap), at 24 and at 8 bits, through shared memory or without it, on a
# screen of an odd width (rows need padding), with the toolkit scaling its
# windows by 2 (the copy is still the screen's own pels), and again after the
# screen changed (the second picture is a new copy, under the next number).
. "$(dirname "$0")/lib/common.bash"

# An uneven pattern for the root, so that a copy turned or shifted shows.
cat >"$WORK/pattern.xbm" <<'EOF'
#define pattern_width 16
#define pattern_height 16
static unsigned char pattern_bits[] = {
   0x01, 0x80, 0x03, 0xc0, 0x07, 0x60, 0x0f, 0x30, 0x1f, 0x18, 0x3f, 0x0c,
   0x7f, 0x06, 0xff, 0x03, 0x00, 0x00, 0x55, 0x55, 0xaa, 0xaa, 0x0f, 0x0f,
   0xf0, 0x00, 0x33, 0x01, 0xcc, 0x03, 0x00, 0xff};
EOF
# A picture of some 40 colours, few enough for an 8-bit colormap.
/usr/bin/convert-im6.q16 -size 240x160 gradient:yellow-navy -swirl 120 -colors 40 \
    "$WORK/picture.png"

# check <depth> <size> <bits the BMP has> shm|noshm|scaled <option...>
check() {
    local depth=$1 size=$2 bits=$3 way=$4 case="$*"
    shift 4
    [ "$way" = noshm ] && local -x GLIM_NO_SHM=1
    [ "$way" = scaled ] && local -x QT_SCALE_FACTOR=2
    start_display "$depth" "$size"
    rm -f "$XDG_CONFIG_HOME"/*
    local out="$WORK/shots-$depth-$size-$way${1:-}"
    mkdir -p "$out"
    xsetroot -bitmap "$WORK/pattern.xbm" -fg orange -bg navy
    display -geometry +300+120 "$WORK/picture.png" >"$WORK/display.log" 2>&1 &
    local viewer=$!
    PIDS+=("$viewer")
    local picture
    picture=$(xdotool search --sync --onlyvisible --name "^ImageMagick: " | head -n1)
    xdotool mousemove 1000 5
    # Started once the colours are taken: the ones allocated later are another
    # script's matter.
    start_glimsnap "program-$depth" /NOLOGO /NOMOUSE /NOSOUND /PNG "/PATH=$out" "$@"
    if [ "$depth" = 8 ]; then
        # The toolkit's windows take a colormap of their own at 8 bits, which
        # the screen does not show while the default one is installed; xwd
        # would paint them through theirs. Out of sight, they do not count.
        for w in $(windows_of "$GLIM"); do xdotool windowmove "$w" 3000 3000; done
    fi

    local n name
    for n in 00 01; do
        steady_root "$WORK/screen.xwd"
        name="$out/GLSHOT$n.BMP"
        grab "$name"
        [ "$(bmp_bits "$name")" = "$bits" ] ||
            fail "$case: GLSHOT$n.BMP has $(bmp_bits "$name") bits, not $bits"
        [ "$(picture_size "$name")" = "$size" ] ||
            fail "$case: GLSHOT$n.BMP is $(picture_size "$name"), not $size"
        local differ
        differ=$(differing_pels "$name" "$WORK/screen.xwd") || fail "$case: $differ"
        [ "$differ" = 0 ] || fail "$case: GLSHOT$n.BMP differs from the screen in $differ pels"
        wait_for 50 test -f "$out/GLSHOT$n.PNG" || fail "$case: no GLSHOT$n.PNG"
        differ=$(/usr/bin/python3 "$(dirname "$0")/lib/png_matches_xwd.py" "$out/GLSHOT$n.PNG" \
            "$WORK/screen.xwd" "$bits" 2>&1) || fail "$case: GLSHOT$n.PNG: $differ"
        # The same colours the other way round, and the picture elsewhere.
        xsetroot -bitmap "$WORK/pattern.xbm" -fg navy -bg orange
        xdotool windowmove "$picture" 520 400
    done
    local want
    want=$(printf 'GLSHOT00.BMP\nGLSHOT00.PNG\nGLSHOT01.BMP\nGLSHOT01.PNG')
    if [ "${1:-}" = /PS ]; then
        # The PostScript page of the same save, beside them, as Ghostscript reads it.
        want=$(printf 'GLSHOT00.BMP\nGLSHOT00.PNG\nGLSHOT00.PS\nGLSHOT01.BMP\nGLSHOT01.PNG\nGLSHOT01.PS')
        gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$out/GLSHOT01.PS" >"$WORK/gs.log" 2>&1 ||
            fail "$case: Ghostscript: $(cat "$WORK/gs.log")"
    fi
    [ "$(ls "$out")" = "$want" ] || fail "$case: files $(ls "$out")"
    [ -s "$GLIM_BOX_LOG" ] && fail "$case: $(cat "$GLIM_BOX_LOG")"
    stop_glimsnap
    kill "$viewer"
    stop_display
}

check 24 1024x768 24 shm /PS
check 24 1001x601 24 noshm
check 24 1001x601 24 scaled
check 8 1024x768 8 shm
check 8 1001x601 8 noshm
check 8 1001x601 24 shm /24BIT
echo "ok"
