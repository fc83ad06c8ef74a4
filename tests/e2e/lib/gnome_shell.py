#!/usr/bin/python3
# What the GNOME tests ask of gnome-shell over the session bus:
#   screenshot <png>        the screen as the shell's own Screenshot API writes
#                           it (the caller takes a name the shell lets use it)
#   keys <keysym name...>   keys typed through Mutter's remote desktop API
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(name, path, interface, method, args, reply):
    return bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 20000, None).unpack()


def screenshot(png):
    # The shell serves its screenshots to a few names only; this is one.
    owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", ("org.gnome.Screenshot", 4)),
                          GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()
    if owned[0] != 1:
        sys.exit("the name org.gnome.Screenshot is taken")
    ok, used = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                    "org.gnome.Shell.Screenshot", "Screenshot", GLib.Variant("(bbs)", (False, False, png)),
                    "(bs)")
    if not ok:
        sys.exit("the shell took no screenshot")


KEYSYMS = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "Left": 0xFF51, "Right": 0xFF53}


def keys(names):
    rd = "org.gnome.Mutter.RemoteDesktop"
    (session,) = call(rd, "/org/gnome/Mutter/RemoteDesktop", rd, "CreateSession", None, "(o)")
    call(rd, session, rd + ".Session", "Start", None, "()")
    for name in names:
        for pressed in (True, False):
            call(rd, session, rd + ".Session", "NotifyKeyboardKeysym",
                 GLib.Variant("(ub)", (KEYSYMS[name], pressed)), "()")
            time.sleep(0.05)
        time.sleep(0.3)
    call(rd, session, rd + ".Session", "Stop", None, "()")


if sys.argv[1] == "screenshot":
    screenshot(sys.argv[2])
elif sys.argv[1] == "keys":
    keys(sys.argv[2:])
else:
    sys.exit("usage: gnome_shell.py screenshot <png> | keys <key...>")
