#!/usr/bin/env bash
# glimsnap --autostart on|off: the XDG autostart entry that starts the program
# at login, minimised, is written whole and validates; Exec names the program
# where it really lies, read back whole by GLib as a desktop reads it, even in
# a directory with blanks and letters beyond ASCII; off removes it, and off
# with no entry is no fault. Without XDG_CONFIG_HOME it lives in
# ~/.config/autostart. A value other than on or off is status 2; an entry
# that cannot be written is status 1 with the reason.
. "$(dirname "$0")/lib/common.bash"
private_session

# The launcher alone answers it: a copy of it in an awkward place.
place="$WORK/Mes programmes/Schnappschüsse \$1"
mkdir -p "$place"
cp "$BIN/glimsnap" "$place/glimsnap"
ln -s "$place/glimsnap" "$WORK/glimsnap-link"
entry="$XDG_CONFIG_HOME/autostart/glimsnap.desktop"

# exec_words <entry>: Exec's words as GLib reads them, one a line.
exec_words() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
from gi.repository import GLib
k = GLib.KeyFile()
k.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
ok, argv = GLib.shell_parse_argv(k.get_string('Desktop Entry', 'Exec'))
print('\n'.join(a.replace('%%', '%') for a in argv))
PY
}

# Through the link: the entry names the file itself.
"$WORK/glimsnap-link" --autostart on >"$WORK/on.out" 2>"$WORK/on.err" ||
    fail "--autostart on: status $?: $(cat "$WORK/on.err")"
[ "$(cat "$WORK/on.out")" = "$entry" ] || fail "--autostart on printed: $(cat "$WORK/on.out")"
desktop-file-validate "$entry" >"$WORK/validate.log" 2>&1 ||
    fail "the entry does not validate: $(cat "$WORK/validate.log")"
[ "$(exec_words "$entry")" = "$(printf '%s\n%s' "$place/glimsnap" /MIN)" ] ||
    fail "Exec reads back as: $(exec_words "$entry")"
"$(exec_words "$entry" | head -n1)" --version >/dev/null || fail "Exec's program does not run"
grep -qx 'Type=Application' "$entry" || fail "the entry is no application: $(cat "$entry")"
[ -z "$(ls -A "$XDG_CONFIG_HOME/autostart" | grep -vx glimsnap.desktop)" ] ||
    fail "left beside the entry: $(ls -A "$XDG_CONFIG_HOME/autostart")"

# On again replaces it; off removes it; off again is no fault.
"$BIN/glimsnap" --autostart=ON >/dev/null 2>"$WORK/again.err" || fail "--autostart=ON: $(cat "$WORK/again.err")"
[ "$(exec_words "$entry" | head -n1)" = "$(readlink -f "$BIN/glimsnap")" ] ||
    fail "the entry names $(exec_words "$entry" | head -n1) after another program's on"
for try in 1 2; do
    "$BIN/glimsnap" --autostart off >"$WORK/off.out" 2>"$WORK/off.err" ||
        fail "--autostart off ($try): status $?: $(cat "$WORK/off.err")"
    [ ! -e "$entry" ] || fail "--autostart off ($try) left the entry"
done

# Without XDG_CONFIG_HOME: ~/.config/autostart, made when missing.
(unset XDG_CONFIG_HOME && "$BIN/glimsnap" --autostart on >/dev/null) || fail "--autostart on without XDG_CONFIG_HOME"
desktop-file-validate "$HOME/.config/autostart/glimsnap.desktop" || fail "the entry in ~/.config does not validate"
(unset XDG_CONFIG_HOME && "$BIN/glimsnap" --autostart off) || fail "--autostart off without XDG_CONFIG_HOME"
[ ! -e "$HOME/.config/autostart/glimsnap.desktop" ] || fail "the entry in ~/.config stays"

# Words it does not take: status 2, the reason, no entry.
for words in "--autostart" "--autostart maybe" "--autostart= " "--autostart on /MIN"; do
    status=0
    read -ra args <<<"$words"
    "$BIN/glimsnap" "${args[@]}" >/dev/null 2>"$WORK/bad.err" || status=$?
    [ "$status" = 2 ] || fail "$words: status $status"
    grep -q -- "--autostart takes on or off" "$WORK/bad.err" || fail "$words said: $(cat "$WORK/bad.err")"
    [ ! -e "$entry" ] || fail "$words wrote the entry"
done

# Where the entry cannot go, status 1 and why.
rm -rf "$XDG_CONFIG_HOME/autostart"
echo "in the way" >"$XDG_CONFIG_HOME/autostart"
status=0
"$BIN/glimsnap" --autostart on >/dev/null 2>"$WORK/blocked.err" || status=$?
[ "$status" = 1 ] || fail "--autostart on with a file in the way: status $status"
grep -qF "$XDG_CONFIG_HOME/autostart" "$WORK/blocked.err" || fail "blocked, it said: $(cat "$WORK/blocked.err")"
