# A client of a private ibus-daemon, run by scripts/check-ibus-install inside dbus-run-session:
# starts the daemon, selects the engine "sowlan" for an input context, checks that an outsider
# is refused, switches away and sees the engine object go, and that the daemon logged no
# GLib-CRITICAL or warning. Prints "ATTACHED: <engine path>" once attached. With SOWLAN_PROGRAM
# set (the installed program's path) it first types through the daemon (ibus_typing.py).
#   ibus_client.py DIR   (IBUS_ADDRESS_FILE set, or DISPLAY to find the socket file by)
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("IBus", "1.0")
from gi.repository import Gio, GLib, IBus  # noqa: E402

import ibus_typing  # noqa: E402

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


def program_pid(program):
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    if f.read().split(b"\0")[0] == program.encode():
                        return int(entry)
            except OSError:
                pass
    fail("the engine program %s does not run" % program)


def remote_error(error):
    return Gio.DBusError.get_remote_error(error) or ""


def introspect(connection, path):
    reply = connection.call_sync(SOWLAN, path, "org.freedesktop.DBus.Introspectable",
                                 "Introspect", None, GLib.VariantType("(s)"),
                                 Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


def engine_is(context, name):
    engine = context.get_engine()
    return engine is not None and engine.get_name() == name


def attach():
    """A new client with a focused input context on the engine sowlan, and when it was asked."""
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
    engine_set_at = time.perf_counter()
    context.set_engine("sowlan")
    wait(lambda: engine_is(context, "sowlan"), "the input context to take the engine sowlan")
    return bus, context, engine_set_at


def outsider_refused(outsider, attached):
    try:
        outsider.call_sync(SOWLAN, attached, "org.freedesktop.IBus.Engine", "ProcessKeyEvent",
                           GLib.Variant("(uuu)", (0x78, 45, 0)), GLib.VariantType("(b)"),
                           Gio.DBusCallFlags.NONE, 2000, None)
        fail("an outsider's key reached the engine")
    except GLib.Error as e:
        if remote_error(e) != "org.freedesktop.DBus.Error.AccessDenied":
            fail("an outsider got " + e.message)


def check(tmp, log_path):
    bus, context, engine_set_at = attach()
    outsider = Gio.DBusConnection.new_for_address_sync(
        IBus.get_address(),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    nodes = re.findall(r'<node name="(\d+)"', introspect(outsider, "/org/freedesktop/IBus/Engine"))
    if not nodes:
        fail("no engine object under /org/freedesktop/IBus/Engine")
    attached = "/org/freedesktop/IBus/Engine/" + nodes[0]

    program = os.environ.get("SOWLAN_PROGRAM")
    if program:
        settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "sowlan", "settings.json")
        ibus_typing.run(bus, context, engine_set_at, settings, program_pid(program),
                        lambda: outsider_refused(outsider, attached), fail)

    print("ATTACHED: " + attached, flush=True)
    outsider_refused(outsider, attached)
    print("OUTSIDER REFUSED", flush=True)

    context.set_engine("xkb:us::eng")
    wait(lambda: engine_is(context, "xkb:us::eng"), "the switch to xkb:us::eng")
    wait(lambda: "org.freedesktop.IBus.Engine" not in introspect(outsider, attached),
         attached + " to go after the switch", 3.0)
    print("GONE: " + attached, flush=True)
    outsider.close_sync(None)

    if program:
        context.set_engine("sowlan")
        wait(lambda: engine_is(context, "sowlan"), "the engine sowlan again")
        address_at = os.stat(socket_file()).st_mtime_ns
        data = os.path.join(os.environ["XDG_DATA_HOME"], "sowlan")

        def reattach():
            wait(lambda: os.path.exists(socket_file()) and
                 os.stat(socket_file()).st_mtime_ns != address_at, "the restarted daemon")
            return attach()[:2]

        ibus_typing.restart(program, program_pid(program), data, reattach, fail)

    with open(log_path, errors="replace") as f:
        log = f.read()
    # The daemon warns about its own start-up (a missing component folder, no address file to
    # remove yet); any other warning is about what we sent it.
    benign = ("Unable open directory", "Failed to unlink")
    warnings = [line for line in log.splitlines()
                if "WARNING" in line and not any(text in line for text in benign)]
    if "CRITICAL" in log or warnings:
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
