# The two sides of scripts/e2e-ibus:
#   gtk4_entry.py window   a GTK 4 window titled "sowlan-e2e" holding one focused entry
#   gtk4_entry.py read     finds that entry over AT-SPI and prints "TEXT: " and its text
import sys
import time

import gi
from gi.repository import GLib

TITLE = "sowlan-e2e"


def window():
    gi.require_version("Gtk", "4.0")
    from gi.repository import Gtk

    app = Gtk.Application(application_id="org.sowlan.E2eEntry")

    def activate(application):
        win = Gtk.ApplicationWindow(application=application, title=TITLE)
        entry = Gtk.Entry()
        win.set_child(entry)
        win.present()
        entry.grab_focus()

    app.connect("activate", activate)
    app.run([])


def entries(accessible, depth=0):
    if accessible is None or depth > 20:
        return
    try:
        if accessible.get_role_name() in ("text", "entry"):
            yield accessible
        for i in range(accessible.get_child_count()):
            yield from entries(accessible.get_child_at_index(i), depth + 1)
    except GLib.Error:  # an object gone while walking
        return


def read():
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    end = time.monotonic() + 5
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            for entry in entries(app):
                # GTK 4.8 answers an end of -1 with nothing: ask for the count first.
                count = Atspi.Text.get_character_count(entry)
                text = Atspi.Text.get_text(entry, 0, count)
                if text:
                    print("TEXT: " + text, flush=True)
                    return 0
        time.sleep(0.1)
    print("TEXT: (no entry with text found over AT-SPI)", flush=True)
    return 1


if __name__ == "__main__":
    sys.exit(read() if sys.argv[1:] == ["read"] else window())
