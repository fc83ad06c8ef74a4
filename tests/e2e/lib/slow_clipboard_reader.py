#!/usr/bin/python3
# slow_clipboard_reader.py <target> <out> <paused> <go on>: reads the
# CLIPBOARD as <target> through INCR, and after the first piece writes the
# file <paused> and waits until the file <go on> exists before it takes the
# rest. The bytes go to <out>; status 1 when the transfer did not end whole.
import os
import sys
import time

from Xlib import X, Xatom, display

target_name, out, paused, go_on = sys.argv[1:5]
d = display.Display()
w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
w.change_attributes(event_mask=X.PropertyChangeMask)
prop = d.intern_atom("READER_OUT")
incr = d.intern_atom("INCR")
w.convert_selection(d.intern_atom("CLIPBOARD"), d.intern_atom(target_name), prop, X.CurrentTime)
d.flush()
while True:
    e = d.next_event()
    if e.type == X.SelectionNotify:
        break
if e.property == X.NONE:
    sys.exit(1)
reply = w.get_full_property(prop, X.AnyPropertyType)
if reply is None or reply.property_type != incr:
    sys.exit(1)
data = bytearray()
pieces = 0
w.delete_property(prop)
d.flush()
while True:
    e = d.next_event()
    if e.type != X.PropertyNotify or e.atom != prop or e.state != X.PropertyNewValue:
        continue
    piece = w.get_full_property(prop, X.AnyPropertyType, sizehint=1 << 22)
    chunk = bytes(piece.value) if piece and piece.value is not None else b""
    pieces += 1
    if pieces == 1:
        open(paused, "w").close()
        while not os.path.exists(go_on):
            time.sleep(0.05)
    w.delete_property(prop)
    d.flush()
    if not chunk:
        break
    data += chunk
open(out, "wb").write(data)
