#!/usr/bin/python3
"""Listens to the accessibility bus as a screen reader does and writes, a line each, what a program's
objects announce by showing themselves (the event Orca speaks for a notification): "role|name", and
what takes the keyboard (what Orca reads as the user moves): "focus|role|name".
Arguments: APP OUTFILE SECONDS."""
import sys

import pyatspi
from gi.repository import GLib

APP, OUT, SECONDS = sys.argv[1], sys.argv[2], int(sys.argv[3])
out = open(OUT, "w", buffering=1)


def heard(event):
    try:
        if event.detail1 != 1 or event.host_application is None or event.host_application.name != APP:
            return
        out.write("%s|%s\n" % (event.source.getRoleName(), event.source.name))
    except Exception:  # the object went away meanwhile
        pass


def focused(event):
    try:
        if event.detail1 != 1 or event.host_application is None or event.host_application.name != APP:
            return
        out.write("focus|%s|%s\n" % (event.source.getRoleName(), event.source.name))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
# As a screen reader does: names are followed as they change, or an object's old name would be read.
pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name")
GLib.timeout_add_seconds(SECONDS, pyatspi.Registry.stop)
out.write("listening\n")
pyatspi.Registry.start()
