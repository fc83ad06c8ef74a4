#!/usr/bin/python3
# A screenshot portal of the tests' own on the session bus: it owns the
# portal's name, logs every Screenshot call (one JSON line: the sender, the
# parent window, the options, the file handed over) and holds a request object
# on the request's path until it answers there, as a real portal does. What
# it answers is read from a file at each call:
#   "0 <png>"  a copy of the picture, new for each call as a real portal
#              writes one (its file: URI), "1" cancelled, "2" refused,
#   "quit"     no answer: the portal ends, as one that crashes.
# usage: stand_in_portal.py <answer file> <log file> <ready file>
import itertools
import json
import os
import shutil
import sys
import urllib.parse

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

ANSWER, LOG, READY = sys.argv[1:4]
PATH = "/org/freedesktop/portal/desktop"
XML = """
<node>
  <interface name="org.freedesktop.portal.Screenshot">
    <method name="Screenshot">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
REQUEST_XML = """
<node>
  <interface name="org.freedesktop.portal.Request">
    <method name="Close"/>
  </interface>
</node>
"""
HANDED = itertools.count(1)


def answer_of():
    with open(ANSWER) as f:
        words = f.read().split(maxsplit=1)
    code = int(words[0])
    results, handed = {}, None
    if code == 0:
        source = words[1].strip()
        handed = os.path.join(os.path.dirname(source), "handed %d.png" % next(HANDED))
        shutil.copyfile(source, handed)
        results["uri"] = GLib.Variant("s", "file://" + urllib.parse.quote(handed))
    return code, results, handed


def call(connection, sender, path, interface, method, params, invocation):
    parent, options = params.unpack()
    token = options.get("handle_token", "t%d" % GLib.get_monotonic_time())
    handle = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
    info = Gio.DBusNodeInfo.new_for_xml(REQUEST_XML).interfaces[0]
    request = connection.register_object(handle, info, None, None, None)
    with open(ANSWER) as f:
        what = f.read().strip()
    code, results, handed = (None, {}, None) if what == "quit" else answer_of()
    with open(LOG, "a") as f:
        f.write(json.dumps({"sender": sender, "parent": parent, "options": options,
                            "handed": handed}) + "\n")
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    if what == "quit":
        GLib.timeout_add(150, LOOP.quit)
        return

    # A moment later, as a portal answers once its dialog is done.
    def respond():
        connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (code, results)))
        connection.unregister_object(request)
        return False

    GLib.timeout_add(150, respond)


def get_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def acquired(connection, name):
    with open(READY, "w") as f:
        f.write("ready\n")


def bus_acquired(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    connection.register_object(PATH, info, call, get_property, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop",
                 Gio.BusNameOwnerFlags.NONE, bus_acquired, acquired,
                 lambda *_: sys.exit("the portal's name is taken"))
LOOP = GLib.MainLoop()
LOOP.run()
