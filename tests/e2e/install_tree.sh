#!/usr/bin/env bash
# The installed tree, at a prefix of its own and from the Debian package: the
# programs in bin/, their hook libraries and help files in lib/glimmet/, found
# from the program's place (also after the tree has moved); desktop entries
# that validate and start the program; the icon; manual pages that lint clean
# and name every option the program offers. Each installed glimsnap grabs
# with Print Screen. The package's dependencies cover every library the
# programs load, Qt's X11 platform plugin included.
. "$(dirname "$0")/lib/common.bash"
BUILD=$(cd "$BIN/.." && pwd)
start_display 24
# No logo at start, as a user would set it.
printf '[ControlPanel]\nLogoDisplayTime=0\n' >"$XDG_CONFIG_HOME/glimmet-host.ini"

programs=()
for p in glimsnap glimmet; do [ -x "$BIN/$p" ] && programs+=("$p"); done

# check_tree <root> <directory the desktop entries name>
check_tree() {
    local root=$1 bindir=$2 p module desktop manual option size
    for p in "${programs[@]}"; do
        module=${p^^}
        [ -x "$root/bin/$p" ] || fail "$root/bin/$p is missing"
        for f in "$module.so" "$module.HLP"; do
            [ -f "$root/lib/glimmet/$f" ] || fail "$root/lib/glimmet/$f is missing"
            [ ! -e "$root/bin/$f" ] || fail "$f lies beside the installed program"
        done
        desktop="$root/share/applications/$p.desktop"
        desktop-file-validate "$desktop" >"$WORK/validate.log" 2>&1 ||
            fail "$desktop does not validate"
        [ "$(sed -n 's/^Exec=//p' "$desktop")" = "$bindir/$p" ] ||
            fail "$desktop starts $(sed -n 's/^Exec=//p' "$desktop"), not $bindir/$p"
        [ "$(sed -n 's/^Icon=//p' "$desktop")" = glimmet ] || fail "$desktop names another icon"
        manual="$root/share/man/man1/$p.1.gz"
        [ -f "$manual" ] || fail "$manual is missing"
        zcat "$manual" >"$WORK/$p.1"
        mandoc -T lint -W warning "$WORK/$p.1" >"$WORK/mandoc.log" 2>&1 || fail "mandoc: $p.1"
        groff -ww -z -man "$WORK/$p.1" >"$WORK/groff.log" 2>&1 || fail "groff: $p.1"
        [ ! -s "$WORK/groff.log" ] || fail "groff warns about $p.1"
        LANG=C MANWIDTH=250 man -l "$manual" >"$WORK/$p.txt" 2>/dev/null || fail "man -l $p.1"
        "$root/bin/$p" --help >"$WORK/$p.help" || fail "$p --help"
        for option in $(grep -o '^  [-/][-A-Z0-9a-z]*' "$WORK/$p.help"); do
            grep -qF -- "$option" "$WORK/$p.txt" || fail "the manual of $p leaves out $option"
        done
    done
    # Each size is the same picture, pel for pel, with a transparent corner.
    local icons="$root/share/icons/hicolor" differ
    for size in 32 64 128 256; do
        [ "$(picture_size "$icons/${size}x$size/apps/glimmet.png")" = "${size}x$size" ] ||
            fail "no ${size}x$size icon"
        /usr/bin/convert-im6.q16 "$icons/${size}x$size/apps/glimmet.png" -sample 32x32 "$WORK/icon$size.png"
        differ=$(differing_pels "$WORK/icon$size.png" "$icons/32x32/apps/glimmet.png") || fail "$differ"
        [ "$differ" = 0 ] || fail "the ${size}x$size icon differs from the 32x32 one in $differ pels"
    done
    [ "$(/usr/bin/convert-im6.q16 "$icons/32x32/apps/glimmet.png" -format '%[fx:p{0,0}.a]' info:)" = 0 ] ||
        fail "the icon's corner is not transparent"
}

# the_program <root>: the process id of the glimsnap of that tree.
the_program() { pgrep -f "^$1/bin/glimsnap" | head -n1; }

# grab_with <root> <how: desktop or direct>: starts the tree's glimsnap in a
# directory of its own, where Print Screen must write GLSHOT00.BMP; then F3.
grab_with() {
    local root=$1 how=$2 started="$WORK/started-$RANDOM" pid w
    # A first start: no profile, a home without a pictures directory yet. The
    # files go there, made when missing, not where the program was started.
    local -x HOME="$WORK/home-$RANDOM"
    local shots="$HOME/Pictures"
    mkdir -p "$started" "$HOME"
    : >"$GLIM_BOX_LOG"
    if [ "$how" = desktop ]; then
        (cd "$started" && gio launch "$root/share/applications/glimsnap.desktop") >"$WORK/launch.log" 2>&1 ||
            fail "gio launch $root/share/applications/glimsnap.desktop"
        wait_for 20 sh -c "pgrep -f '^$root/bin/glimsnap' >/dev/null" || fail "the desktop entry started nothing"
        pid=$(the_program "$root")
    else
        (cd "$started" && exec "$root/bin/glimsnap" >"$WORK/direct.log" 2>&1) &
        pid=$!
    fi
    PIDS+=("$pid")
    wait_for 20 has_window "$pid" || fail "$root/bin/glimsnap shows no window"
    sleep 0.5
    # The library and help were found: no load failure, no help box.
    [ ! -s "$GLIM_BOX_LOG" ] || fail "$root/bin/glimsnap: $(cat "$GLIM_BOX_LOG")"
    press_print_until bmp_complete "$shots/GLSHOT00.BMP" ||
        fail "$root/bin/glimsnap wrote no BMP into $shots with Print Screen"
    [ -z "$(ls -A "$started")" ] || fail "files in the directory it was started in: $(ls -A "$started")"
    for w in $(windows_of "$pid"); do press_key "$w" F3; done
    wait_for 20 ended "$pid" || fail "$root/bin/glimsnap did not end on F3"
}

# At a prefix of its own, then moved elsewhere.
prefix="$WORK/opt/glimmet"
cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 || fail "cmake --install"
check_tree "$prefix" "$prefix/bin"
grep -qx 'LogoDisplayTime=2000' "$prefix/etc/xdg/glimmet-host.ini" ||
    fail "the install carries no system-wide host file in etc/xdg"
grab_with "$prefix" desktop
mv "$prefix" "$WORK/moved"
grab_with "$WORK/moved" direct

# The Debian package.
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 || fail "cpack"
deb=$(ls "$WORK"/pkg/glimmet_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$WORK/contents"
for p in "${programs[@]}"; do
    for f in "./usr/bin/$p" "./usr/lib/glimmet/${p^^}.so" "./usr/share/applications/$p.desktop"; do
        grep -qx -- "$f" "$WORK/contents" || fail "the package lacks $f"
    done
done
if command -v lintian >/dev/null; then
    lintian "$deb" >"$WORK/lintian.log" 2>&1 || true
    grep -q '^E:' "$WORK/lintian.log" && fail "lintian: $(grep '^E:' "$WORK/lintian.log")"
    # What a Debian packager asks: no ldconfig for private modules, a known licence.
    grep -Eq 'maintscript-calls-ldconfig|copyright' "$WORK/lintian.log" &&
        fail "lintian: $(grep -E 'maintscript-calls-ldconfig|copyright' "$WORK/lintian.log")"
fi
dpkg-deb -e "$deb" "$WORK/control"
grep -qx /etc/xdg/glimmet-host.ini "$WORK/control/conffiles" ||
    fail "the package's /etc/xdg/glimmet-host.ini is no conffile"
for s in postinst postrm; do
    [ ! -e "$WORK/control/$s" ] || fail "the package runs a $s script: $(cat "$WORK/control/$s")"
done
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/glimmet/copyright)
grep -q '^License: Expat$' <<<"$copyright" || fail "the copyright file names no DEP-5 licence"
dpkg-deb -x "$deb" "$WORK/root"
# Built hardened, as Debian builds its packages: relocations read-only and
# bound at start, the stack guarded, the C library's calls fortified. The
# sanitizer builds leave that out, their checks being their own.
# (Each listing is read whole: grep -q ending the pipe early would fail it.)
hardened=yes
grep -Eq '^GLIM_(SANITIZE|TSAN|FUZZ):BOOL=ON$|^GLIM_HARDEN:BOOL=OFF$' "$BUILD/CMakeCache.txt" && hardened=no
[ $hardened = yes ] && for elf in "$WORK"/root/usr/bin/* "$WORK"/root/usr/lib/glimmet/*.so; do
    dynamic=$(readelf -d "$elf") headers=$(readelf -lW "$elf")
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "$elf is not bound at start (-z now)"
    grep -q 'GNU_RELRO' <<<"$headers" || fail "$elf has no read-only relocations (-z relro)"
done
[ $hardened = yes ] && for elf in "$WORK"/root/usr/lib/glimmet/glimsnap-window.so "$WORK"/root/usr/bin/glimmet; do
    symbols=$(nm -D "$elf")
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$elf has no stack guard"
    grep -Eq '__[a-z]+_chk@' <<<"$symbols" || fail "$elf calls no fortified function"
done
check_tree "$WORK/root/usr" /usr/bin
grab_with "$WORK/root/usr" direct

# A fresh machine gets every library the programs load through the package's
# dependencies: each one's package lies in their closure.
depends=$(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/|/,/g' | tr ',' '\n' | tr -d ' ' | sort -u)
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $depends 2>/dev/null | grep -E '^[a-z0-9]' | sort -u >"$WORK/closure"
plugin=$(dpkg -L libqt6gui6 | grep '/platforms/libqxcb.so$') || fail "Qt's X11 plugin is not installed"
owner_of() {
    local path=$1
    dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null
}
for elf in "$WORK"/root/usr/bin/* "$WORK"/root/usr/lib/glimmet/*.so "$plugin"; do
    for lib in $(ldd "$elf" | awk '/=> \//{print $3}'); do
        owner=$(owner_of "$lib" | head -n1 | cut -d: -f1) || true
        [ -n "$owner" ] || fail "no package holds $lib, which $elf loads"
        grep -qx "$owner" "$WORK/closure" || fail "$owner ($lib, loaded by $elf) is not among the dependencies"
    done
done
echo "ok"
