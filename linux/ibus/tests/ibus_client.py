# A client of a private ibus-daemon, run by scripts/check-ibus-install inside dbus-run-session:
# starts the daemon; with SOWLAN_PROGRAM set (the installed program's path) first types through
# it on a context of its own (ibus_typing.py). Then selects the engine "sowlan" for an input
# context, checks the property menu at every focus-in (built again after a settings change),
# that an idle engine sends no table, preedit or commit for the client's content type, reset and
# focus-out or a panel's PageDown, that an outsider is refused, switches away and sees the
# engine object go; when typing, restarts the daemon and types again. The daemon keeps its
# registry cache, as on desktops, and may log no GLib-CRITICAL (writing the cache asserts on
# component fields it lacks) and no warning beyond its own start-up's. Prints
# "ATTACHED: <engine path>" once attached.
#   ibus_client.py DIR   (IBUS_ADDRESS_FILE set, or DISPLAY to find the socket file by)
import json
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
ENGINE = "org.freedesktop.IBus.Engine"
PANEL = "org.freedesktop.IBus.Panel"
MENU_KEYS = ["toggleRomanization", "toggleTps", "cycleCandidateDisplayMode", "showTpsKeyboard",
             "separator-4", "settings", "separator-6", "about"]
TOOLTIPS = ["Ctrl+Alt+C", "Ctrl+Alt+P", "Ctrl+Alt+H", "Ctrl+Alt+J", "", "Ctrl+Alt+S", "", ""]


LOG = None
CALL_MS = int(ibus_typing.patient(2000))


def fail(text):
    print("FAILED: " + text, flush=True)
    if LOG and os.path.exists(LOG):
        with open(LOG, errors="replace") as f:
            print("daemon log:\n" + f.read(), flush=True)
    sys.exit(1)


# Bounded for a loaded machine, where the daemon can take seconds to start the engine program;
# it returns as soon as the condition holds.
def wait(condition, what, limit=20.0):
    end = time.monotonic() + ibus_typing.patient(limit)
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
                                 Gio.DBusCallFlags.NONE, CALL_MS, None)
    return reply.unpack()[0]


def write_settings(values):
    folder = os.path.join(os.environ["XDG_CONFIG_HOME"], "sowlan")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "settings.json")
    old = os.stat(path).st_mtime if os.path.exists(path) else 0
    with open(path, "w") as f:
        json.dump({"revision": 1, "values": values}, f)
    # The engine reloads on a changed modification time: make sure it differs.
    stamp = max(old + 2, time.time())
    os.utime(path, (stamp, stamp))


class Heard:
    """What the input context passes on from the engine."""

    def __init__(self, context):
        # Each registration with the keys of the updates that followed it.
        self.registered = []
        self.shown = []
        # Both signals in arrival order, a registration by its menu's label (None for empty).
        self.events = []
        # The daemon clears the client's menu with an empty list of its own at focus-out.
        context.connect("register-properties", self.register)
        context.connect("update-property", self.update)
        for name in ("commit-text", "update-preedit-text", "update-preedit-text-with-mode",
                     "update-lookup-table", "show-lookup-table", "show-preedit-text"):
            context.connect(name, lambda *args, name=name: self.shown.append(name))

    def register(self, _context, props):
        menu = props.get(0)
        self.events.append(("register", menu and menu.get_label().get_text()))
        if menu is not None:
            self.registered.append((props, []))

    def update(self, _context, prop):
        self.events.append(("update", prop.get_key()))
        if self.registered:
            self.registered[-1][1].append(prop.get_key())


def check_menu(props, label, icon, symbol):
    if props.get(1) is not None:
        fail("more than one registered property")
    menu = props.get(0)
    got = (menu.get_key(), menu.get_prop_type(), menu.get_label().get_text(), menu.get_icon(),
           menu.get_symbol().get_text())
    if got != ("InputMode", IBus.PropType.MENU, label, icon, symbol):
        fail("the menu property is %r" % (got,))
    rows = menu.get_sub_props()
    keys, tips = [], []
    i = 0
    while rows.get(i) is not None:
        keys.append(rows.get(i).get_key())
        tips.append(rows.get(i).get_tooltip().get_text())
        i += 1
    if keys != MENU_KEYS or tips != TOOLTIPS:
        fail("the menu rows are %r with tooltips %r" % (keys, tips))


def menu_after(heard, before, label, icon, symbol):
    """Waits for a registration after the first `before` that shows `label`, with the nine
    updates behind it, and checks it; an engine registers at Enable and FocusIn alike, so
    registrations of an earlier focus-in may still come in."""
    def arrived():
        return any(props.get(0).get_label().get_text() == label and len(updated) >= 9
                   for props, updated in heard.registered[before:])
    wait(arrived, "the property menu showing " + label)
    for props, updated in heard.registered[before:]:
        if props.get(0).get_label().get_text() == label and len(updated) >= 9:
            if updated[:9] != MENU_KEYS + ["InputMode"]:
                # The last signals heard, to tell a stream cut short from two run together.
                fail("UpdateProperty for %r; the last signals: %r" % (updated, heard.events[-40:]))
            check_menu(props, label, icon, symbol)
            return


def focus_in_for_menu(context, heard, label, icon, symbol):
    before = len(heard.registered)
    context.focus_in()
    menu_after(heard, before, label, icon, symbol)


def engine_gone(connection, path):
    try:
        return "org.freedesktop.IBus.Engine" not in introspect(connection, path)
    except GLib.Error:
        # Introspectable goes last of the path's interfaces: asked in between, there is none.
        return True


def program_pid(program):
    """The process running `program`: the program itself, or a profiler the component's exec
    line starts it under, which keeps the process."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    if program.encode() in f.read().split(b"\0"):
                        return int(entry)
            except OSError:
                pass
    fail("the engine program %s does not run" % program)


def engine_named(context, name):
    engine = context.get_engine()
    return engine is not None and engine.get_name() == name


def new_context(name, capabilities):
    """A new client of the daemon and an input context of it with `capabilities`."""
    path = socket_file()
    wait(lambda: os.path.exists(path), "the socket file " + path)
    bus = IBus.Bus.new()
    wait(bus.is_connected, "the client's connection")
    context = bus.create_input_context(name)
    if context is None:
        fail("no input context")
    # The daemon takes focus only from a context that says it can have it.
    context.set_capabilities(capabilities)
    return bus, context


def attach():
    """A new client with a focused input context on the engine sowlan, its table and menu left
    to a panel, and when the engine was asked for."""
    bus, context = new_context("check-ibus-install-typing",
                               IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.FOCUS)
    context.focus_in()
    engine_set_at = time.perf_counter()
    context.set_engine("sowlan")
    wait(lambda: engine_named(context, "sowlan"), "the input context to take the engine sowlan")
    return bus, context, engine_set_at


def outsider_connection():
    return Gio.DBusConnection.new_for_address_sync(
        IBus.get_address(),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)


def outsider_refused(outsider, attached):
    try:
        outsider.call_sync(SOWLAN, attached, ENGINE, "ProcessKeyEvent",
                           GLib.Variant("(uuu)", (0x78, 45, 0)), GLib.VariantType("(b)"),
                           Gio.DBusCallFlags.NONE, CALL_MS, None)
        fail("an outsider's key reached the engine")
    except GLib.Error as e:
        if remote_error(e) != "org.freedesktop.DBus.Error.AccessDenied":
            fail("an outsider got " + e.message)


class EngineWatch:
    """What the engine itself sends, as a match rule on the daemon's bus hears it: the daemon
    sends preedit and table updates of its own to the client at focus changes and resets."""

    def __init__(self, outsider, path):
        self.outsider = outsider
        self.path = path
        self.sent = []
        self.watch = outsider.signal_subscribe(
            None, ENGINE, None, path, None, Gio.DBusSignalFlags.NONE,
            lambda _c, _s, _p, _i, member, params: self.sent.append((member, params)))

    def refused(self):
        """An outsider's key, refused by the engine. The engine answers calls in order and
        sends its signals before its reply, so after this the match rule has heard everything
        the engine sent for the calls that reached it earlier."""
        outsider_refused(self.outsider, self.path)
        while GLib.MainContext.default().iteration(False):
            pass

    def close(self):
        self.outsider.signal_unsubscribe(self.watch)


def type_through_daemon(program):
    """Typing on a context of its own, which then leaves the engine and gives up the panel's
    name."""
    bus, context, engine_set_at = attach()
    outsider = outsider_connection()
    nodes = re.findall(r'<node name="(\d+)"', introspect(outsider, "/org/freedesktop/IBus/Engine"))
    if len(nodes) != 1:
        fail("engine objects %r under /org/freedesktop/IBus/Engine" % nodes)
    attached = "/org/freedesktop/IBus/Engine/" + nodes[0]
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "sowlan", "settings.json")
    engine = EngineWatch(outsider, attached)
    ibus_typing.run(bus, context, engine_set_at, settings, program_pid(program), engine, fail)
    engine.close()
    # A switch takes the engine object down at once; the context then goes too.
    context.set_engine("xkb:us::eng")
    wait(lambda: engine_gone(outsider, attached), attached + " to go after the switch")
    context.destroy()
    bus.release_name(PANEL)
    outsider.close_sync(None)


def restart_and_type(program):
    write_settings({"displayLanguage": "en"})
    address_at = os.stat(socket_file()).st_mtime_ns
    data = os.path.join(os.environ["XDG_DATA_HOME"], "sowlan")

    def restarted():
        # The daemon may replace the file between a look and a stat.
        try:
            return os.stat(socket_file()).st_mtime_ns != address_at
        except FileNotFoundError:
            return False

    def reattach():
        wait(restarted, "the restarted daemon")
        return attach()[:2]

    ibus_typing.restart(program, program_pid(program), data, reattach, fail)


def check(tmp, log_path):
    program = os.environ.get("SOWLAN_PROGRAM")
    if program:
        type_through_daemon(program)
    # With these bits the daemon passes the menu, the table and the preedit to the client
    # instead of a panel.
    bus, context = new_context("check-ibus-install",
                               IBus.Capabilite.PREEDIT_TEXT | IBus.Capabilite.FOCUS |
                               IBus.Capabilite.PROPERTY | IBus.Capabilite.LOOKUP_TABLE)
    heard = Heard(context)
    context.focus_in()
    context.set_engine("sowlan")

    def engine_is(name):
        return engine_named(context, name)

    wait(lambda: engine_is("sowlan"), "the input context to take the engine sowlan")

    outsider = outsider_connection()
    nodes = re.findall(r'<node name="(\d+)"', introspect(outsider, "/org/freedesktop/IBus/Engine"))
    if not nodes:
        fail("no engine object under /org/freedesktop/IBus/Engine")
    attached = "/org/freedesktop/IBus/Engine/" + nodes[0]
    print("ATTACHED: " + attached, flush=True)

    outsider_refused(outsider, attached)
    print("OUTSIDER REFUSED", flush=True)

    # The menu as the engine registered it on taking the focused context, and at each focus-in.
    tl_pairing = "T\u00e2i-l\u00f4 \u00b7 Hanji\u2013Romanization Pairing"
    tl_menu = (tl_pairing, "sowlan-tl-hanji", "\u53f0")
    menu_after(heard, 0, *tl_menu)
    engine = EngineWatch(outsider, attached)
    outsider.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetId", None, None, Gio.DBusCallFlags.NONE, CALL_MS, None)
    context.focus_out()
    focus_in_for_menu(context, heard, *tl_menu)
    write_settings({"displayLanguage": "en", "inputMode": "tps"})
    context.focus_out()
    tps_menu = ("Phonetic Symbols", "sowlan-tps", "\u65b9")
    focus_in_for_menu(context, heard, *tps_menu)
    wait(lambda: len(engine.sent) >= 20, "a match rule to see both menus")
    kinds = {(member, params.get_type_string()) for member, params in engine.sent}
    if kinds != {("RegisterProperties", "(v)"), ("UpdateProperty", "(v)")}:
        fail("a match rule saw %r" % sorted(kinds))
    print("MENU REGISTERED", flush=True)

    # An idle engine: nothing to hide, show or commit, whatever the client and a panel do.
    heard.shown.clear()
    engine.sent.clear()
    context.set_content_type(IBus.InputPurpose.PASSWORD, 0)
    context.set_content_type(IBus.InputPurpose.FREE_FORM, 0)
    context.reset()
    context.focus_out()
    outsider.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "RequestName", GLib.Variant("(su)", (PANEL, 4)), GLib.VariantType("(u)"),
                       Gio.DBusCallFlags.NONE, CALL_MS, None)
    focus_in_for_menu(context, heard, *tps_menu)
    outsider.emit_signal(None, "/org/freedesktop/IBus/Panel", PANEL, "PageDown", None)
    # The daemon handles the panel's signal before it answers the panel's next call.
    outsider.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetId", None, None, Gio.DBusCallFlags.NONE, CALL_MS, None)
    context.focus_out()
    focus_in_for_menu(context, heard, *tps_menu)
    engine.close()
    quiet = {"RegisterProperties", "UpdateProperty"}
    if [member for member, _ in engine.sent if member not in quiet] or \
            "commit-text" in heard.shown:
        fail("an idle engine sent %r; the client heard %r" % (engine.sent, heard.shown))
    print("IDLE QUIET", flush=True)

    context.set_engine("xkb:us::eng")
    wait(lambda: engine_is("xkb:us::eng"), "the switch to xkb:us::eng")
    wait(lambda: engine_gone(outsider, attached), attached + " to go after the switch")
    print("GONE: " + attached, flush=True)
    outsider.close_sync(None)

    if program:
        context.set_engine("sowlan")
        wait(lambda: engine_is("sowlan"), "the engine sowlan again")
        restart_and_type(program)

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
    write_settings({"displayLanguage": "en"})
    with open(log_path, "w") as log:
        daemon = subprocess.Popen(
            ["/usr/bin/ibus-daemon", "--panel=disable", "--emoji-extension=disable",
             "--config=disable", "--cache=auto", "--verbose",
             "--timeout=%d" % ibus_typing.patient(15000)], stdout=log, stderr=subprocess.STDOUT)
    try:
        check(tmp, log_path)
    finally:
        daemon.terminate()
        try:
            daemon.wait(timeout=ibus_typing.patient(5))
        except subprocess.TimeoutExpired:
            daemon.kill()
            daemon.wait()


main()
