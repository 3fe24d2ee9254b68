# A client of a private fcitx5, run by scripts/check-fcitx5-install inside dbus-run-session:
# starts the daemon with the installed addon, checks that AvailableInputMethods lists "sowlan",
# makes an input context (new contexts start on sowlan, first in the profile's group), types
# "tsiah8png7" and Space, and prints "COMMITTED: <text>" for what the context received.
#   fcitx5_client.py LOG   (FCITX_ADDON_DIRS, XDG_DATA_DIRS and XDG_CONFIG_HOME set)
import subprocess
import sys
import time

from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.fcitx.Fcitx5"
KEYS = [ord(c) for c in "tsiah8png7"] + [0x20]


def fail(text, log=None):
    print("FAILED: " + text, flush=True)
    if log:
        with open(log, errors="replace") as f:
            print("daemon log:\n" + f.read(), flush=True)
    sys.exit(1)


def call(bus, path, interface, method, args=None, reply=None):
    return bus.call_sync(NAME, path, interface, method, args,
                         GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 5000, None)


def main():
    log = sys.argv[1]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    with open(log, "w") as out:
        daemon = subprocess.Popen(
            ["/usr/bin/fcitx5", "--disable=all", "--enable=dbus,dbusfrontend,keyboard,sowlan"],
            stdout=out, stderr=subprocess.STDOUT)
    try:
        end = time.monotonic() + 10
        owner = None
        while owner is None and time.monotonic() < end:
            if daemon.poll() is not None:
                fail("fcitx5 ended with status %d" % daemon.returncode, log)
            try:
                owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "GetNameOwner",
                                      GLib.Variant("(s)", (NAME,)), None,
                                      Gio.DBusCallFlags.NONE, 1000, None)
            except GLib.Error:
                time.sleep(0.01)
        if owner is None:
            fail("fcitx5 never took its bus name", log)

        methods = call(bus, "/controller", "org.fcitx.Fcitx.Controller1",
                       "AvailableInputMethods", reply="(a(ssssssb))").unpack()[0]
        if "sowlan" not in [m[0] for m in methods]:
            fail("AvailableInputMethods lacks sowlan: %r" % [m[0] for m in methods], log)

        path, _ = call(bus, "/org/freedesktop/portal/inputmethod",
                       "org.fcitx.Fcitx.InputMethod1", "CreateInputContext",
                       GLib.Variant("(a(ss))", ([("program", "fcitx5_client")],)),
                       "(oay)").unpack()
        committed = []

        def on_signal(_bus, _sender, _path, _interface, signal, params):
            if signal == "CommitString":
                committed.append(params.unpack()[0])

        bus.signal_subscribe(NAME, "org.fcitx.Fcitx.InputContext1", None, path, None,
                             Gio.DBusSignalFlags.NONE, on_signal)
        ic = "org.fcitx.Fcitx.InputContext1"
        call(bus, path, ic, "FocusIn")
        for keysym in KEYS:
            for release in (False, True):
                call(bus, path, ic, "ProcessKeyEvent",
                     GLib.Variant("(uuubu)", (keysym, 0, 0, release, 0)), "(b)")
        end = time.monotonic() + 5
        while not committed and time.monotonic() < end:
            GLib.MainContext.default().iteration(False)
            time.sleep(0.005)
        if not committed:
            fail("nothing was committed", log)
        print("COMMITTED: " + "".join(committed), flush=True)
    finally:
        daemon.terminate()
        try:
            daemon.wait(5)
        except subprocess.TimeoutExpired:
            daemon.kill()
            daemon.wait()


main()
