# Typing through a private ibus-daemon, for ibus_client.py once the engine "sowlan" is attached
# to its input context: a fake panel owns the panel's name, records the tables and properties
# the daemon hands it and clicks and picks as a user would. Prints "COMMITTED: " and the text of
# each typed case, the preedit the daemon commits when a composition ends by focus-out and by
# reset, then the figures: press latency through the daemon, set_engine to the first key's
# reply, the program's peak memory, CPU time a key and its threads' context switches a key (each
# hop between threads costs one). The figures are printed, never judged: they depend on the
# machine's load.
import os
import sqlite3
import subprocess
import time

from gi.repository import GLib, IBus

MEAL = "食飯"
RELEASE = int(IBus.ModifierType.RELEASE_MASK)
# evdev codes of the keys typed; the daemon hands them on as the client sends them.
KEYCODES = dict(zip("qwertyuiop", range(16, 26)))
KEYCODES.update(zip("asdfghjkl", range(30, 39)))
KEYCODES.update(zip("zxcvbnm", range(44, 51)))
KEYCODES.update(zip("1234567890", range(2, 12)))
KEYCODES[" "] = 57
# Every wait and timeout of the check, multiplied: the engine program under a profiler runs tens
# of times slower than on its own.
TIME_SCALE = float(os.environ.get("SOWLAN_CHECK_TIME_SCALE", "1"))


def patient(limit):
    return limit * TIME_SCALE


class Panel(IBus.PanelService):
    def __init__(self, connection):
        super().__init__(connection=connection, object_path=IBus.PATH_PANEL)
        self.tables = []
        self.properties = []
        self.registered = []

    def do_update_lookup_table(self, table, visible):
        n = table.get_number_of_candidates()
        self.tables.append(([table.get_candidate(i).get_text() for i in range(n)],
                            table.get_cursor_pos(), table.get_page_size(), visible))

    def do_register_properties(self, props):
        i = 0
        while props.get(i) is not None:
            self.registered.append(props.get(i).get_key())
            i += 1

    def do_update_property(self, prop):
        self.properties.append((prop.get_key(), prop.get_label().get_text(), prop.get_icon(),
                                prop.get_symbol().get_text() if prop.get_symbol() else ""))


class Typist:
    def __init__(self, bus, context, fail):
        self.context = context
        self.fail = fail
        self.events = []
        self.latencies = []
        context.connect("commit-text", lambda _c, t: self.events.append(("commit", t.get_text())))
        context.connect("update-preedit-text",
                        lambda _c, t, cursor, visible: self.events.append(
                            ("preedit", t.get_text(), cursor, visible)))
        self.panel = Panel(bus.get_connection())
        if bus.request_name(IBus.SERVICE_PANEL, 0) == 0:
            fail("the fake panel could not own " + IBus.SERVICE_PANEL)

    # Without a condition: one pass, or, given a limit, everything that arrives within it
    # (a check that nothing more comes must wait for it). A condition is waited for long enough
    # for a loaded machine; it ends the wait as soon as it holds.
    def drain(self, until=None, limit=None):
        end = time.monotonic() + patient(10.0 if limit is None else limit)
        while True:
            while GLib.MainContext.default().iteration(False):
                pass
            if until is None and limit is None:
                return
            if (until is not None and until()) or time.monotonic() > end:
                return
            time.sleep(0.002)

    def press(self, char, state=0):
        keyval = IBus.keyval_from_name("space") if char == " " else ord(char)
        start = time.perf_counter()
        handled = self.context.process_key_event(keyval, KEYCODES.get(char, 0), state)
        self.latencies.append(time.perf_counter() - start)
        self.context.process_key_event(keyval, KEYCODES.get(char, 0), state | RELEASE)
        self.drain()
        return handled

    def type(self, text, must_handle=True):
        for char in text:
            if self.press(char) != must_handle:
                self.fail("%r was %s" % (char, "passed on" if must_handle else "handled"))

    def take(self):
        events, self.events = self.events, []
        return events

    def commit_after_space(self, quiet=False):
        self.take()
        if not self.press(" "):
            self.fail("Space was passed on")
        events = self.take()
        commits = [e[1] for e in events if e[0] == "commit"]
        if commits != [MEAL]:
            self.fail("Space committed %r, heard %r" % (commits, events))
        hidden = [i for i, e in enumerate(events) if e[0] == "preedit" and not e[3]]
        first_commit = next(i for i, e in enumerate(events) if e[0] == "commit")
        if not hidden or hidden[0] > first_commit:
            self.fail("the preedit was not hidden before the commit: %r" % events)
        if not quiet:
            print("COMMITTED: " + commits[0], flush=True)


def shows_meal(table):
    return any(MEAL in candidate for candidate in table[0])


def composes_meal(typist, letters):
    typist.take()
    tables = len(typist.panel.tables)
    typist.type(letters)
    preedits = [e for e in typist.take() if e[0] == "preedit"]
    if not preedits:
        typist.fail("no preedit for " + letters)
    text, cursor, visible = preedits[-1][1:]
    if not visible or cursor != len(text):
        typist.fail("preedit %r with the caret at %d, visible %r" % (text, cursor, visible))
    typist.drain(lambda: len(typist.panel.tables) > tables)
    if not typist.panel.tables or not shows_meal(typist.panel.tables[-1]):
        typist.fail("no table holding %s: %r" % (MEAL, typist.panel.tables[-1:]))


def settings_hold(path, text):
    try:
        with open(path) as f:
            return text in f.read()
    except OSError:
        return False


def click_meal(typist):
    composes_meal(typist, "tsiah8png7")
    candidates, _cursor, page_size, _visible = typist.panel.tables[-1]
    row = next(i for i, c in enumerate(candidates) if MEAL in c) % page_size
    tables = len(typist.panel.tables)
    typist.panel.candidate_clicked(row, 1, 0)
    typist.drain(lambda: len(typist.panel.tables) > tables)
    typist.drain(limit=0.1)
    moved = typist.panel.tables[tables:]
    if len(moved) != 1 or moved[0][1] % page_size != row:
        typist.fail("the click on row %d gave the tables %r" % (row, moved))
    if any(e[0] == "commit" for e in typist.take()):
        typist.fail("a click committed")


def switch_to_poj(typist, settings):
    typist.panel.property_activate("toggleRomanization", 0)
    typist.drain(lambda: settings_hold(settings, '"poj"'))
    if not settings_hold(settings, '"poj"'):
        typist.fail("settings.json does not hold poj after toggleRomanization")
    wanted = ("InputMode", "Pe̍h-ōe-jī · Hanji–Romanization Pairing", "sowlan-poj-hanji", "白")
    # The menu sent at focus may already be here: wait for the mode's own update.
    typist.drain(lambda: wanted in typist.panel.properties, limit=1.0)
    if not typist.panel.properties and not typist.panel.registered:
        # An engine without its property menu yet: the mode change shows nowhere.
        print("PROPERTY: the engine sent no property menu", flush=True)
        return
    if wanted not in typist.panel.properties:
        typist.fail("no UpdateProperty %r: %r" % (wanted, typist.panel.properties))


def hidden_table(signal):
    member, params = signal
    return member == "UpdateLookupTable" and not params.get_child_value(1).get_boolean()


def end_while_composing(typist, engine):
    """FocusOut, then Reset, in the middle of a composition: the engine only hides its table
    and commits nothing; the daemon clears the preedit and commits it as shown (preedit mode 1)
    itself; the next key starts a new composition."""
    menu = ("RegisterProperties", "UpdateProperty")
    shown = None
    for end in ("focus_out", "reset"):
        typist.take()
        typist.type("tsiah8")
        shown = [e for e in typist.take() if e[0] == "preedit"][-1][1]
        engine.sent.clear()
        getattr(typist.context, end)()
        # Answered after the daemon has handled the end and sent the client its commit.
        typist.context.get_engine()
        typist.drain(lambda: any(map(hidden_table, engine.sent)))
        engine.refused()
        typist.drain()
        # At focus-out the daemon hands the engine to a context of its own and focuses that in:
        # the engine then sends its menu, nothing else.
        sent = [s for s in engine.sent if s[0] not in menu]
        if len(sent) != 1 or not hidden_table(sent[0]):
            typist.fail("%s while composing: the engine sent %r" % (end, [
                m + (" hidden" if hidden_table((m, p)) else "") for m, p in engine.sent]))
        # The daemon hides the preedit first, then commits the text it showed, once.
        events = typist.take()
        commits = [e[1] for e in events if e[0] == "commit"]
        visible = [e for e in events if e[0] == "preedit" and e[3]]
        if commits != [shown] or visible or events[0][:2] != ("preedit", ""):
            typist.fail("%s while composing %r: the client heard %r" % (end, shown, events))
        if end == "focus_out":
            typist.context.focus_in()
        # Nothing of the ended composition is left: the next key's preedit is that key alone,
        # and a composition begun with it still ends in the word.
        typist.type("t")
        preedits = [e for e in typist.take() if e[0] == "preedit"]
        if not preedits or preedits[-1][1:] != ("t", 1, True):
            typist.fail("after %s the next key showed %r" % (end, preedits))
        composes_meal(typist, "siah8png7")
        typist.commit_after_space(quiet=True)
    print("PREEDIT COMMITTED AT FOCUS OUT AND RESET: " + shown, flush=True)


def password_field(typist):
    typist.context.set_content_type(8, 0)
    typist.take()
    typist.type("tsiah", must_handle=False)
    if typist.take():
        typist.fail("a password field composed")
    typist.context.set_content_type(0, 0)


def context_switches(pid):
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                total += sum(int(line.split()[1]) for line in f if "ctxt_switches:" in line)
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def vmhwm_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def run(bus, context, engine_set_at, settings, program_pid, engine, fail):
    typist = Typist(bus, context, fail)
    # The first key: the engine program installs the dictionary on it.
    if not typist.context.process_key_event(ord("t"), KEYCODES["t"], 0):
        fail("the first key was passed on")
    first_key_ms = (time.perf_counter() - engine_set_at) * 1000
    typist.context.process_key_event(ord("t"), KEYCODES["t"], RELEASE)
    typist.drain()
    composes_meal(typist, "siah8png7")
    # Another client's key in the middle of a composition: refused, and nothing reaches ours.
    typist.take()
    engine.refused()
    typist.drain(limit=0.1)
    if typist.take():
        typist.fail("an outsider's key reached the client")
    typist.commit_after_space()

    click_meal(typist)
    typist.commit_after_space()

    switch_to_poj(typist, settings)
    composes_meal(typist, "chiah8png7")
    typist.commit_after_space()
    typist.panel.property_activate("toggleRomanization", 0)
    typist.drain(lambda: settings_hold(settings, '"tl"'))

    end_while_composing(typist, engine)
    password_field(typist)

    typist.latencies = []
    cpu_before = cpu_seconds(program_pid)
    switches_before = context_switches(program_pid)
    for _ in range(20):
        typist.type("tsiah8png7")
        typist.commit_after_space(quiet=True)
    presses = len(typist.latencies)
    cpu_per_key_us = (cpu_seconds(program_pid) - cpu_before) / presses * 1e6
    switches_per_key = (context_switches(program_pid) - switches_before) / presses
    print("p50_ms=%.2f p99_ms=%.2f first_key_ms=%.0f vmhwm_mb=%.1f cpu_per_key_us=%.0f "
          "switches_per_key=%.1f"
          % (percentile(typist.latencies, 0.5) * 1000, percentile(typist.latencies, 0.99) * 1000,
             first_key_ms, vmhwm_mb(program_pid), cpu_per_key_us, switches_per_key), flush=True)


def learned_meal(data_dir):
    path = os.path.join(data_dir, "user_frequency.db")
    if not os.path.exists(path):
        return False
    with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
        return db.execute("SELECT count(*) FROM user_frequency WHERE word = ?",
                          (MEAL,)).fetchone()[0] > 0


def still_runs(pid):
    """Whether the process has not ended. One that ends after the daemon has restarted itself
    stays a zombie: the new daemon does not know it as its child and never reaps it."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def restart(program, program_pid, data_dir, attach, fail):
    """`ibus restart`: the program ends and has kept what it learned; a new program types."""
    subprocess.run(["/usr/bin/ibus", "restart"], check=True, timeout=patient(10),
                   stdout=subprocess.DEVNULL)
    end = time.monotonic() + patient(5)
    while still_runs(program_pid) and time.monotonic() < end:
        time.sleep(0.01)
    if still_runs(program_pid):
        fail("the engine program outlived the restart")
    if not learned_meal(data_dir):
        fail("user_frequency.db does not hold %s after the restart" % MEAL)
    bus, context = attach()
    typist = Typist(bus, context, fail)
    composes_meal(typist, "tsiah8png7")
    typist.commit_after_space()
