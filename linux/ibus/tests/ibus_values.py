# Reads and writes IBus serialisable values with libibus itself, so that the engine program's
# hand-built values are checked against the library the daemon and every client use.
#   read:  each line of standard input is a GVariant text; prints the fields libibus sees.
#   write: prints libibus's own serialisation of the test's cases, one GVariant text a line.
import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, IBus  # noqa: E402


def text_of(t):
    attrs = t.get_attributes()
    spans = []
    i = 0
    while attrs is not None and attrs.get(i) is not None:
        a = attrs.get(i)
        spans.append("%d,%d,%d,%d" % (a.get_attr_type(), a.get_value(),
                                      a.get_start_index(), a.get_end_index()))
        i += 1
    return "%r[%s]" % (t.get_text(), " ".join(spans))


def describe(o):
    if isinstance(o, IBus.Text):
        return "text " + text_of(o)
    if isinstance(o, IBus.LookupTable):
        n = o.get_number_of_candidates()
        cands = [text_of(o.get_candidate(i)) for i in range(n)]
        labels = []
        while o.get_label(len(labels)) is not None:
            labels.append(text_of(o.get_label(len(labels))))
        return "table page=%d cursor=%d visible=%s round=%s orientation=%d cands=%s labels=%s" % (
            o.get_page_size(), o.get_cursor_pos(), o.is_cursor_visible(), o.is_round(),
            o.get_orientation(), ",".join(cands), ",".join(labels))
    if isinstance(o, IBus.Property):
        subs = o.get_sub_props()
        keys = []
        while subs is not None and subs.get(len(keys)) is not None:
            keys.append(subs.get(len(keys)).get_key())
        return ("prop key=%s type=%d label=%s icon=%r tooltip=%s sensitive=%s visible=%s "
                "state=%d symbol=%s subs=%s") % (
            o.get_key(), o.get_prop_type(), text_of(o.get_label()), o.get_icon(),
            text_of(o.get_tooltip()), o.get_sensitive(), o.get_visible(), o.get_state(),
            text_of(o.get_symbol()), ",".join(keys))
    if isinstance(o, IBus.PropList):
        keys = []
        while o.get(len(keys)) is not None:
            keys.append(describe(o.get(len(keys))))
        return "props [" + "; ".join(keys) + "]"
    return "unknown " + type(o).__name__


def prop(key, kind, label, tooltip, icon, symbol, subs=None):
    p = IBus.Property.new(key, kind, IBus.Text.new_from_string(label), icon,
                          IBus.Text.new_from_string(tooltip), True, True,
                          IBus.PropState.UNCHECKED, subs)
    p.set_symbol(IBus.Text.new_from_string(symbol))
    return p


def cases():
    yield IBus.Text.new_from_string("")
    t = IBus.Text.new_from_string("tâi")
    t.append_attribute(IBus.AttrType.UNDERLINE, IBus.AttrUnderline.SINGLE, 0, 3)
    yield t
    table = IBus.LookupTable.new(9, 1, True, False)
    table.set_orientation(1)
    for c in ("食飯", "tsia̍h"):
        table.append_candidate(IBus.Text.new_from_string(c))
    for label in ("1", " "):
        table.append_label(IBus.Text.new_from_string(label))
    yield table
    hide = IBus.LookupTable.new(9, 0, False, False)
    hide.set_orientation(0)
    yield hide
    yield prop("about", IBus.PropType.NORMAL, "About", "", "", "")
    subs = IBus.PropList.new()
    subs.append(prop("toggleTps", IBus.PropType.NORMAL, "Switch", "Ctrl+Alt+P", "", ""))
    subs.append(prop("separator-1", IBus.PropType.SEPARATOR, "", "", "", ""))
    menu = prop("InputMode", IBus.PropType.MENU, "Tâi-lô · Pairing", "", "sowlan-tl-hanji",
                "台", subs)
    yield menu
    whole = IBus.PropList.new()
    whole.append(menu)
    yield whole


def main():
    if sys.argv[1:] == ["read"]:
        for line in sys.stdin:
            value = GLib.Variant.parse(None, line.strip(), None, None)
            print(describe(IBus.Serializable.deserialize_object(value)))
    elif sys.argv[1:] == ["write"]:
        for value in cases():
            print(value.serialize_object().print_(True))
    else:
        sys.exit("usage: ibus_values.py read|write")


main()
