#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits for a viewable top-level window with the given title on $DISPLAY
and does to it what a window manager does: `focus` gives it the X input
focus, as when a new window is activated; `close` asks it to close
(WM_DELETE_WINDOW), as its close button does. Exits 0 once done, 1 if no
such window appeared in time.

    x-window.py focus|close TITLE [TIMEOUT_S]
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
        if value == title and window.get_attributes().map_state == X.IsViewable:
            return window
    return None


def focus(dpy, window):
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    dpy.sync()


def close(dpy, window):
    protocols = dpy.intern_atom("WM_PROTOCOLS")
    delete = dpy.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    dpy.flush()


def main():
    actions = {"focus": focus, "close": close}
    if len(sys.argv) < 3 or sys.argv[1] not in actions:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    action, title = actions[sys.argv[1]], sys.argv[2]
    deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 20.0)
    dpy = display.Display()
    while time.monotonic() < deadline:
        window = find_window(dpy, title)
        if window is not None:
            action(dpy, window)
            return 0
        time.sleep(0.05)
    print(f"no window titled {title!r} appeared", file=sys.stderr)
    return 1


sys.exit(main())
