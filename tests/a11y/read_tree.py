#!/usr/bin/python3
"""Reads a running program's window over AT-SPI, as a screen reader does: every control it can act on
must have a name, and the window's main parts must be found by their names. Exit 0 when so."""
import sys
import time

import pyatspi

APP, WINDOW = sys.argv[1], sys.argv[2]
EXPECTED = set(sys.argv[3:])  # "role:name" pairs the window must hold
ACTIONABLE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
              pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU,
              pyatspi.ROLE_ENTRY, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_RADIO_BUTTON}


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            for child in app:
                if child is not None and child.name == WINDOW:
                    return child
    return None


def walk(node, found, unnamed, depth=0):
    try:
        role, name, states = node.getRole(), node.name, node.getState()
    except Exception:  # the program changed its tree under us; the next pass reads it again
        return
    if depth > 0 and not states.contains(pyatspi.STATE_SHOWING):
        return
    found.add("%s:%s" % (node.getRoleName(), name))
    if role in ACTIONABLE and not name.strip():
        unnamed.append("%s (%s)" % (node.getRoleName(), node.description))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and depth < 40:
            walk(child, found, unnamed, depth + 1)


deadline = time.time() + 90  # a program built with sanitizers starts slowly
found, unnamed = set(), []
while time.time() < deadline:
    top = window()
    if top is not None:
        found, unnamed = set(), []
        walk(top, found, unnamed)
        if EXPECTED <= found:
            break
    time.sleep(1)
missing = sorted(EXPECTED - found)
for line in sorted(found):
    print("  " + line)
if missing:
    print("FAIL: not found over AT-SPI: %s" % ", ".join(missing))
if unnamed:
    print("FAIL: controls without a name: %s" % ", ".join(unnamed))
sys.exit(1 if missing or unnamed else 0)
