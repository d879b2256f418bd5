#!/usr/bin/python3
# What a screen reader learns over AT-SPI about the windows of one process: for
# each top-level window on screen its role and name, every control on screen in it
# with its role and name, the controls that have no name to speak, and the names
# of its tables' cells, in order. Prints JSON; exits 3 when the process is not on
# the bus.
#   atspi_windows.py PID
import json
import sys
import time

import pyatspi

# What a screen reader speaks by name; panes, fillers and scroll bars are passed over.
NAMED_ROLES = {
    "push button", "toggle button", "check box", "radio button", "text", "entry",
    "password text", "label", "list", "list box", "list item", "menu", "menu item",
    "check menu item", "page tab", "combo box", "spin button", "slider", "table cell",
    "tool bar", "tree", "tree item", "frame", "dialog", "alert",
}


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def walk(accessible, path, controls, unnamed, cells, depth=0):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None or not showing(child):
            continue
        role = child.getRoleName()
        here = f"{path}/{role}[{index}]"
        controls.append({"role": role, "name": child.name, "depth": depth})
        if role in NAMED_ROLES and not child.name:
            unnamed.append(here)
        if role == "table cell":
            cells.append(child.name)
        walk(child, here, controls, unnamed, cells, depth + 1)


def application(pid):
    # The registry hears of a new application a moment after it starts.
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def main():
    app = application(int(sys.argv[1]))
    if app is None:
        print(f"process {sys.argv[1]} is not on the accessibility bus", file=sys.stderr)
        return 3
    windows = []
    for index in range(app.childCount):
        window = app.getChildAtIndex(index)
        if window is None or not showing(window):
            continue
        controls, unnamed, cells = [], [], []
        walk(window, window.getRoleName(), controls, unnamed, cells)
        windows.append({
            "role": window.getRoleName(),
            "name": window.name,
            "controls": controls,
            "unnamed": unnamed,
            "cells": cells,
        })
    json.dump(windows, sys.stdout, ensure_ascii=False)
    return 0


sys.exit(main())
