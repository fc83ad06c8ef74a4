#!/usr/bin/env bash
# The PNG output's size beside scrot's (libpng at its default level) on
# screens unlike one another, each on a private Xvfb of its own size and
# depth, one grab each: grey noise, an upscaled picture with noise (4K), a
# smooth photo-like picture, the same at 16 bits, a desktop at 8 bits (a
# palette), pixel art scaled up 7.5 times, the desktop-like and the plasma
# screens of png.sh; with the wall-clock and CPU time of `glimsnap --grab /PNG`
# and the pels of both files compared (the same screen for both); on the
# desktop-like screen zopflipng's file too, when it is installed. Targets: no
# file of ours larger than scrot's, and the desktop-like one at most 1.15 times
# zopflipng's.
# usage: bench/png_sizes.sh [build dir] [screen...]
# With GLIM_BENCH_ROWS=<file> the sizes are also appended to the file, for bench/report.sh.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
shift || true
n=1
[ -x "$build/bin/glimsnap" ] || { echo "no $build/bin/glimsnap" >&2; exit 2; }
for t in Xvfb xdpyinfo scrot display convert; do
    command -v $t >/dev/null || { echo "$t is missing" >&2; exit 2; }
done
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "Pillow (python3-pil) is missing" >&2; exit 2; }
. "$(dirname "$0")/lib.sh"

pics=$work/pics
mkdir -p "$pics"
make_picture() { # name: the picture the screen of that name shows
    case $1 in
    grey-noise) convert -seed 1 -size 1023x767 xc:gray50 -attenuate 1 +noise Random \
        -colorspace Gray -type TrueColor "$pics/$1.png" ;;
    upscaled-noise) convert -seed 3 -size 960x540 plasma:fractal -blur 0x1 -resize 400% \
        -attenuate 0.4 +noise Gaussian "$pics/$1.png" ;;
    noise-upscaled) convert -seed 4 -size 1920x1080 plasma:fractal -attenuate 0.6 +noise Gaussian \
        -filter point -resize 200% "$pics/$1.png" ;;
    photo | photo-16bit) convert -seed 5 -size 640x360 plasma:fractal -blur 0x4 -resize 300% \
        -attenuate 0.15 +noise Gaussian "$pics/$1.png" ;;
    pixel-art) convert -seed 9 -size 256x144 plasma:fractal -blur 0x2 -colors 16 +dither \
        -filter point -resize 750% "$pics/$1.png" ;;
    desktop | palette-8bit) desktop_picture "$pics/$1.png" ;;
    plasma) convert -seed 7 -size 1920x1080 plasma:fractal "$pics/$1.png" ;;
    esac
}
geometry() {
    case $1 in
    grey-noise) echo 1023x767x24 ;;
    upscaled-noise | noise-upscaled) echo 3840x2160x24 ;;
    photo-16bit) echo 1920x1080x16 ;;
    palette-8bit) echo 1920x1080x8 ;;
    *) echo 1920x1080x24 ;;
    esac
}

screens=("$@")
[ ${#screens[@]} -gt 0 ] ||
    screens=(grey-noise upscaled-noise noise-upscaled photo photo-16bit palette-8bit pixel-art desktop plasma)
printf '%-16s %-13s %11s %11s %8s %8s %8s  %s\n' screen "" ours scrot ours/scr ms cpu-ms ""
worst=ok
for s in "${screens[@]}"; do
    make_picture "$s"
    start_display "$(geometry "$s")"
    xvfb=${pids[-1]}
    display -window root "$pics/$s.png" >/dev/null 2>&1 || true
    scrot -o "$work/theirs/$s.png" >/dev/null 2>&1 || fail "scrot wrote nothing on $s"
    rm -f "$work/out/OURS.PNG"
    t0=$EPOCHREALTIME
    /usr/bin/time -o "$work/cpu" -f '%U %S' "$build/bin/glimsnap" --grab /NOMOUSE /PNG /NOBMP \
        /NONBR /FILE=OURS "/PATH=$work/out" >/dev/null 2>&1 || true
    cpu=$(tail -n1 "$work/cpu")
    t1=$EPOCHREALTIME
    mv "$work/out/OURS.PNG" "$work/out/$s.png" 2>/dev/null || fail "glimsnap wrote nothing on $s"
    same=$(/usr/bin/python3 - "$work/out/$s.png" "$work/theirs/$s.png" <<'EOF'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
print("same pels" if a.size == b.size and ImageChops.difference(a, b).getbbox() is None
      else "PELS DIFFER")
EOF
)
    ours=$(stat -c %s "$work/out/$s.png")
    theirs=$(stat -c %s "$work/theirs/$s.png")
    verdict=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a <= b ? "no larger" : "LARGER" }')
    [ "$verdict" = "no larger" ] || worst=missed
    printf '%-16s %-13s %11s %11s %8.3f %8.1f %8.1f  %s, %s\n' "$s" "$(geometry "$s")" "$ours" \
        "$theirs" "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')" \
        "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) * 1000 }')" \
        "$(awk -v c="$cpu" 'BEGIN { split(c, v, " "); print (v[1] + v[2]) * 1000 }')" "$verdict" "$same"
    [ -z "${GLIM_BENCH_ROWS:-}" ] ||
        printf 'PNG bytes (%s)\t%s\tscrot\t%s\tbytes\t%s\n' "$s" "$ours" "$theirs" \
            "$([ "$verdict" = "no larger" ] && echo "no larger: met" || echo "LARGER: MISSED")" >>"$GLIM_BENCH_ROWS"
    # zopfli's best on the desktop-like screen, of the filters it tries
    # (all unfiltered, least sum, least entropy), from scrot's 8-bit file.
    if [ "$s" = desktop ] && command -v zopflipng >/dev/null; then
        zopflipng -y --filters=0me "$work/theirs/$s.png" "$work/zopfli.png" >/dev/null 2>&1 ||
            fail "zopflipng failed on $s"
        zopfli=$(stat -c %s "$work/zopfli.png")
        zverdict=$(verdict "$ours" "$zopfli" "at most" 1.15)
        printf '%-16s %-13s %11s %11s %8.3f  (zopflipng --filters=0me) %s\n' "" "" "$ours" "$zopfli" \
            "$(awk -v a="$ours" -v b="$zopfli" 'BEGIN { print a / b }')" "$zverdict"
        [[ $zverdict == *met ]] || worst=missed
        [ -z "${GLIM_BENCH_ROWS:-}" ] ||
            printf 'PNG bytes (%s) against zopfli\t%s\tzopflipng\t%s\tbytes\t%s\n' "$s" "$ours" \
                "$zopfli" "$zverdict" >>"$GLIM_BENCH_ROWS"
    fi
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    unset 'pids[-1]'
done
echo "targets: no file larger than scrot's, the desktop-like one within 1.15x of zopfli's:" \
    "$([ $worst = ok ] && echo met || echo MISSED)"
