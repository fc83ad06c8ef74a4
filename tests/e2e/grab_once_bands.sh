#!/usr/bin/env bash
# glimsnap --grab to files reads the screen a band at a time and hands every
# band to each file output: on a screen of an odd size (rows padded, the last
# band short) at 24, 16 and 8 bits, BMP alone (its rows going up), BMP and PNG
# together (the BMP rows put in their places as the bands go down) and BMP,
# PNG, PS and page segment at once (written from a whole copy) make the same
# BMP and PNG bytes, which at 24 and 8 bits equal the screen as xwd reads it
# (ImageMagick widens xwd's 16-bit pels otherwise than the display does).
. "$(dirname "$0")/lib/common.bash"

/usr/bin/convert-im6.q16 -seed 5 -size 1023x767 plasma:fractal -colors 60 "$WORK/picture.png"

for depth in 24 16 8; do
    start_display "$depth" 1023x767
    display -window root "$WORK/picture.png" >/dev/null 2>&1 || true
    steady_root "$WORK/screen-$depth.xwd"
    bits=24 && [ "$depth" = 8 ] && bits=8
    for set in bmp bmp-png all; do
        out="$WORK/$depth-$set"
        mkdir -p "$out"
        case $set in
        bmp) words=(/BMP /NOPNG /NOJPEG /NOPS /NOPSEGVELT) ;;
        bmp-png) words=(/BMP /PNG /NOJPEG /NOPS /NOPSEGVELT) ;;
        all) words=(/BMP /PNG /NOJPEG /PS /PSEGVELT) ;;
        esac
        grab_once "$depth-$set" /NOMOUSE "${words[@]}" "/PATH=$out"
        [ "$status" = 0 ] || fail "$depth bits, $set: status $status: $(cat "$WORK/$depth-$set.err")"
        bmp=$out/GLSHOT00.BMP
        [ "$(bmp_bits "$bmp")" = "$bits" ] || fail "$depth bits, $set: $(bmp_bits "$bmp")-bit BMP"
        if [ "$depth" != 16 ]; then
            differ=$(differing_pels "$bmp" "$WORK/screen-$depth.xwd") || fail "$depth bits, $set: $differ"
            [ "$differ" = 0 ] || fail "$depth bits, $set: the BMP differs from the screen in $differ pels"
        fi
        if [ "$set" != bmp ] && [ "$depth" != 16 ]; then
            differ=$(/usr/bin/python3 "$(dirname "$0")/lib/png_matches_xwd.py" "$out/GLSHOT00.PNG" \
                "$WORK/screen-$depth.xwd" "$bits" 2>&1) || fail "$depth bits, $set: PNG: $differ"
        fi
        if [ "$set" != bmp ]; then
            cmp -s "$out/GLSHOT00.BMP" "$WORK/$depth-bmp/GLSHOT00.BMP" ||
                fail "$depth bits, $set: another BMP than BMP alone's"
        fi
        if [ "$set" = all ]; then
            cmp -s "$out/GLSHOT00.PNG" "$WORK/$depth-bmp-png/GLSHOT00.PNG" ||
                fail "$depth bits: another PNG beside PS and page segment"
            gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$out/GLSHOT00.PS" >"$WORK/gs.log" 2>&1 ||
                fail "$depth bits: Ghostscript: $(cat "$WORK/gs.log")"
            [ -s "$out/GLSHOT00.PSE" ] || fail "$depth bits: no page segment"
        fi
    done
    stop_display
done
echo "ok"
