#!/usr/bin/python3
# A drag source for the desktop cases: a small window at the screen's top left corner
# that drags the files named on the command line as a file list. While a drag runs it
# prints the action the window under the pointer answers ("action copy", "action none",
# ...) each time it changes, and "end" when the drag is over.
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

uris = [GLib.filename_to_uri(path, None) for path in sys.argv[1:]]
names = {Gdk.DragAction.COPY: "copy", Gdk.DragAction.MOVE: "move", Gdk.DragAction.LINK: "link"}
state = {"context": None, "last": None}


def data_get(widget, context, selection, info, time):
    selection.set_uris(uris)


def watch():
    context = state["context"]
    if context is None:
        return False
    action = names.get(context.get_selected_action(), "none")
    if action != state["last"]:
        state["last"] = action
        print("action", action, flush=True)
    return True


def begin(widget, context):
    state["context"] = context
    state["last"] = None
    GLib.timeout_add(50, watch)


def end(widget, context):
    watch()
    state["context"] = None
    print("end", flush=True)


window = Gtk.Window(title="drag source")
window.set_default_size(120, 120)
window.move(0, 0)
box = Gtk.EventBox()
box.add(Gtk.Label(label="files"))
window.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                    Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
box.connect("drag-data-get", data_get)
box.connect("drag-begin", begin)
box.connect("drag-end", end)
window.connect("destroy", Gtk.main_quit)
window.show_all()
print("ready", flush=True)
Gtk.main()
