#!/usr/bin/env bash
# With /MOUSE the pointer is drawn into the picture with its hot spot on the
# pel the pointer is at: the picture equals xwd's copy of the root (which never
# holds the pointer) with the root's known cursor laid over it there, cut at
# the screen's edges. With /NOMOUSE nothing is drawn.
. "$(dirname "$0")/lib/common.bash"

# A cursor no turn or mirror maps onto itself, hot spot at (3, 11): the
# foreground where both bits are set, the background where only the mask is.
cat >"$WORK/cursor.xbm" <<'EOF'
#define cursor_width 16
#define cursor_height 16
#define cursor_x_hot 3
#define cursor_y_hot 11
static unsigned char cursor_bits[] = {
   0xff, 0x01, 0xff, 0x01, 0x18, 0x00, 0x18, 0x00, 0xf8, 0x00, 0xf8, 0x00,
   0x18, 0x00, 0x18, 0x00, 0x18, 0x00, 0x18, 0x00, 0x18, 0x00, 0x18, 0x00,
   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
EOF
cat >"$WORK/mask.xbm" <<'EOF'
#define mask_width 16
#define mask_height 16
static unsigned char mask_bits[] = {
   0xff, 0x03, 0xff, 0x03, 0xff, 0x03, 0x3c, 0x00, 0xfc, 0x01, 0xfc, 0x01,
   0xfc, 0x01, 0x3c, 0x00, 0x3c, 0x00, 0x3c, 0x00, 0x3c, 0x00, 0x3c, 0x00,
   0x3c, 0x00, 0xc0, 0x3f, 0xc0, 0x3f, 0x00, 0x00};
EOF
HOT_X=3 HOT_Y=11

# expect_pointer <screen picture> <x> <y> <out>: the screen with the cursor
# laid over it, its hot spot at (x, y). Fails when the hot spot's pel would
# not change, which would make the check say nothing there.
expect_pointer() {
    /usr/bin/python3 - "$WORK/cursor.xbm" "$WORK/mask.xbm" "$@" "$HOT_X" "$HOT_Y" <<'EOF'
import re, sys
from PIL import Image

def bits(path):
    text = open(path).read()
    w = int(re.search(r"_width (\d+)", text).group(1))
    h = int(re.search(r"_height (\d+)", text).group(1))
    data = [int(b, 16) for b in re.findall(r"0x([0-9a-fA-F]{2})", text)]
    row = (w + 7) // 8
    return w, h, [[data[y * row + x // 8] >> (x % 8) & 1 for x in range(w)] for y in range(h)]

cursor, mask, screen, x, y, out, hx, hy = sys.argv[1:]
x, y, hx, hy = int(x), int(y), int(hx), int(hy)
w, h, source = bits(cursor)
_, _, shape = bits(mask)
picture = Image.open(screen).convert("RGB")
before = picture.getpixel((x, y))
for j in range(h):
    for i in range(w):
        px, py = x - hx + i, y - hy + j
        if shape[j][i] and 0 <= px < picture.width and 0 <= py < picture.height:
            picture.putpixel((px, py), (255, 0, 0) if source[j][i] else (0, 255, 0))
if picture.getpixel((x, y)) == before:
    sys.exit("the hot spot's pel would not change")
picture.save(out)
EOF
}

# check <bmp> <x> <y> <drawn: yes|no> <what>
check() {
    local bmp=$1 x=$2 y=$3 drawn=$4 what=$5 want differ
    /usr/bin/convert-im6.q16 "$WORK/screen.xwd" "$WORK/screen.png"
    want="$WORK/screen.png"
    if [ "$drawn" = yes ]; then
        want="$WORK/expected.png"
        expect_pointer "$WORK/screen.png" "$x" "$y" "$want" || fail "$what: no expectation"
    fi
    differ=$(differing_pels "$bmp" "$want") || fail "$what: $differ"
    [ "$differ" = 0 ] || fail "$what: $(basename "$bmp") differs from the expected picture in $differ pels"
}

# run <depth> <option> then rows of: <x> <y> <drawn> <what>
run() {
    local depth=$1 option=$2 shots="$WORK/shots-$1$2" n=0 x y drawn what rows
    rows=$(cat)
    start_display "$depth"
    rm -f "$XDG_CONFIG_HOME"/*
    mkdir -p "$shots"
    xsetroot -solid gray40 -cursor "$WORK/cursor.xbm" "$WORK/mask.xbm" -fg red -bg lime
    # The cursor's colours in the default colormap too, so that at 8 bits the
    # nearest colour of the picture's table is the cursor's own.
    xlogo -geometry 120x90+880+320 -fg red -bg lime >/dev/null 2>&1 &
    PIDS+=($!)
    xdotool search --sync --onlyvisible --class xlogo >/dev/null
    start_glimsnap "pointer-$depth" /NOLOGO /NOSOUND "$option" "/PATH=$shots"
    [ "$depth" = 8 ] && for w in $(windows_of "$GLIM"); do xdotool windowmove "$w" 3000 3000; done
    while read -r x y drawn what; do
        xdotool mousemove "$x" "$y"
        steady_root "$WORK/screen.xwd"
        grab "$shots/GLSHOT0$n.BMP"
        check "$shots/GLSHOT0$n.BMP" "$x" "$y" "$drawn" "$depth bits $option, $what"
        n=$((n + 1))
    done <<<"$rows"
    [ "$n" = "$(wc -l <<<"$rows")" ] || fail "$depth bits $option: only $n positions taken"
    [ -s "$GLIM_BOX_LOG" ] && fail "boxes: $(cat "$GLIM_BOX_LOG")"
    stop_glimsnap
    stop_display
}

run 24 /MOUSE <<'EOF'
600 200 yes in the middle of the screen
1 2 yes cut by the top left corner
1022 766 yes cut by the bottom right corner
EOF
run 24 /NOMOUSE <<'EOF'
600 200 no left out
EOF
run 8 /MOUSE <<'EOF'
600 200 yes in the middle of an 8-bit screen
1022 766 yes cut by the bottom right corner of an 8-bit screen
EOF
echo "ok"
