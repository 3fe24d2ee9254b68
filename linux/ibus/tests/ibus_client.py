# A client of a private ibus-daemon, run by scripts/check-ibus-install inside dbus-run-session:
# starts the daemon, selects the engine "sowlan" for an input context, checks that an outsider
# is refused, switches away and sees the engine object go, and that the daemon logged no
# GLib-CRITICAL. Prints "ATTACHED: <engine path>" once attached.
#   ibus_client.py DIR   (IBUS_ADDRESS_FILE set, or DISPLAY to find the socket file by)
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("IBus", "1.0")
from gi.repository import Gio, GLib, IBus  # noqa: E402

SOWLAN = "org.freedesktop.IBus.Sowlan"


LOG = None


def fail(text):
    print("FAILED: " + text, flush=True)
    if LOG and os.path.exists(LOG):
        with open(LOG, errors="replace") as f:
            print("daemon log:\n" + f.read(), flush=True)
    sys.exit(1)


def wait(condition, what, limit=5.0):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if condition():
            return
        GLib.MainContext.default().iteration(False)
        time.sleep(0.005)
    fail("timed out waiting for " + what)


def socket_file():
    named = os.environ.get("IBUS_ADDRESS_FILE")
    if named:
        return named
    with open("/var/lib/dbus/machine-id") as f:
        machine = f.read().strip()
    display = os.environ["DISPLAY"].split(":", 1)[1].split(".", 1)[0]
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "ibus", "bus",
                        "%s-unix-%s" % (machine, display))


def remote_error(error):
    return Gio.DBusError.get_remote_error(error) or ""


def introspect(connection, path):
    reply = connection.call_sync(SOWLAN, path, "org.freedesktop.DBus.Introspectable",
                                 "Introspect", None, GLib.VariantType("(s)"),
                                 Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


def check(tmp, log_path):
    path = socket_file()
    wait(lambda: os.path.exists(path), "the socket file " + path)
    bus = IBus.Bus.new()
    wait(bus.is_connected, "the client's connection")
    context = bus.create_input_context("check-ibus-install")
    if context is None:
        fail("no input context")
    # The daemon takes focus only from a context that says it can have it.
    context.set_capabilities(IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.FOCUS)
    context.focus_in()
    context.set_engine("sowlan")

    def engine_is(name):
        engine = context.get_engine()
        return engine is not None and engine.get_name() == name

    wait(lambda: engine_is("sowlan"), "the input context to take the engine sowlan")

    outsider = Gio.DBusConnection.new_for_address_sync(
        IBus.get_address(),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    nodes = re.findall(r'<node name="(\d+)"', introspect(outsider, "/org/freedesktop/IBus/Engine"))
    if not nodes:
        fail("no engine object under /org/freedesktop/IBus/Engine")
    attached = "/org/freedesktop/IBus/Engine/" + nodes[0]
    print("ATTACHED: " + attached, flush=True)

    try:
        outsider.call_sync(SOWLAN, attached, "org.freedesktop.IBus.Engine", "ProcessKeyEvent",
                           GLib.Variant("(uuu)", (0x78, 45, 0)), GLib.VariantType("(b)"),
                           Gio.DBusCallFlags.NONE, 2000, None)
        fail("an outsider's key reached the engine")
    except GLib.Error as e:
        if remote_error(e) != "org.freedesktop.DBus.Error.AccessDenied":
            fail("an outsider got " + e.message)
    print("OUTSIDER REFUSED", flush=True)

    context.set_engine("xkb:us::eng")
    wait(lambda: engine_is("xkb:us::eng"), "the switch to xkb:us::eng")
    wait(lambda: "org.freedesktop.IBus.Engine" not in introspect(outsider, attached),
         attached + " to go after the switch", 3.0)
    print("GONE: " + attached, flush=True)
    outsider.close_sync(None)

    with open(log_path, errors="replace") as f:
        log = f.read()
    if "CRITICAL" in log:
        fail("the daemon logged:\n" + log)


def main():
    tmp = sys.argv[1]
    mode = "file" if os.environ.get("IBUS_ADDRESS_FILE") else "display"
    log_path = os.path.join(tmp, "daemon-%s.log" % mode)
    global LOG
    LOG = log_path
    with open(log_path, "w") as log:
        daemon = subprocess.Popen(
            ["/usr/bin/ibus-daemon", "--panel=disable", "--emoji-extension=disable",
             "--config=disable", "--cache=none", "--verbose"], stdout=log, stderr=subprocess.STDOUT)
    try:
        check(tmp, log_path)
    finally:
        daemon.terminate()
        try:
            daemon.wait(timeout=5)
        except subprocess.TimeoutExpired:
            daemon.kill()
            daemon.wait()


main()
