# A GTK 4 window with one focused entry, run by scripts/e2e-fcitx5: prints "READY" once the
# window is mapped (the script then gives it the X focus), then "TEXT: <text>" once its text has stayed unchanged for a while
# after the first change, and quits. The text is the entry's own: what was committed into it.
import sys

import gi

gi.require_version("Gtk", "4.0")
from gi.repository import GLib, Gtk  # noqa: E402

QUIET_MS = 400
app = Gtk.Application(application_id="org.sowlan.E2eEntry")
state = {"timer": None}


def report(entry):
    print("TEXT: " + entry.get_text(), flush=True)
    app.quit()
    return GLib.SOURCE_REMOVE


def changed(entry):
    if state["timer"]:
        GLib.source_remove(state["timer"])
    state["timer"] = GLib.timeout_add(QUIET_MS, report, entry)


def mapped(_window):
    print("READY", flush=True)


def activate(application):
    window = Gtk.ApplicationWindow(application=application, title="sowlan-e2e")
    entry = Gtk.Entry()
    window.set_child(entry)
    entry.connect("changed", changed)
    window.connect("map", mapped)
    window.present()
    entry.grab_focus()
    GLib.timeout_add(20000, lambda: (print("TEXT-TIMEOUT", flush=True), app.quit()))


app.connect("activate", activate)
sys.exit(app.run([]))
