#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits for a top-level window with the given title on $DISPLAY and asks it
to close, as a window manager does when its close button is pressed
(WM_DELETE_WINDOW). Exits 0 once the request is sent, 1 if no such window
appeared in time.

    close_window.py TITLE [TIMEOUT_S]
"""
import sys
import time

from Xlib import X, Xatom, display, protocol


def find_window(dpy, title):
    for window in dpy.screen().root.query_tree().children:
        name = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"), 0)
        if name is None:
            name = window.get_full_property(Xatom.WM_NAME, 0)
        if name is None:
            continue
        value = name.value.decode("utf-8", "replace") if isinstance(name.value, bytes) else name.value
        attributes = window.get_attributes()
        if value == title and attributes.map_state == X.IsViewable:
            return window
    return None


def main():
    title = sys.argv[1]
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 20.0)
    dpy = display.Display()
    while time.monotonic() < deadline:
        window = find_window(dpy, title)
        if window is not None:
            protocols = dpy.intern_atom("WM_PROTOCOLS")
            delete = dpy.intern_atom("WM_DELETE_WINDOW")
            event = protocol.event.ClientMessage(
                window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event)
            dpy.flush()
            return 0
        time.sleep(0.05)
    print(f"no window titled {title!r} appeared", file=sys.stderr)
    return 1


sys.exit(main())
