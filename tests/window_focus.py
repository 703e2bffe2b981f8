#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Gives the X input focus to the viewable top-level window with the given
title on $DISPLAY, as a window manager does when it activates a new window.
Exits 0 once done, 1 if no such window appeared in time.

    window_focus.py TITLE [TIMEOUT_S]
"""
import sys
import time

from Xlib import X, Xatom, display


def find_window(dpy, title):
    for window in dpy.screen().root.query_tree().children:
        name = window.get_full_property(Xatom.WM_NAME, 0)
        if name is None:
            continue
        value = name.value.decode("utf-8", "replace") if isinstance(name.value, bytes) else name.value
        if value == title and window.get_attributes().map_state == X.IsViewable:
            return window
    return None


def main():
    title = sys.argv[1]
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 20.0)
    dpy = display.Display()
    while time.monotonic() < deadline:
        window = find_window(dpy, title)
        if window is not None:
            window.set_input_focus(X.RevertToParent, X.CurrentTime)
            dpy.sync()
            return 0
        time.sleep(0.05)
    return 1


sys.exit(main())
