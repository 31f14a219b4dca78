"""Finds a GTK message box through the accessibility tree: by its caption, in the
application with a given process id, and reads its text or presses one of its buttons."""
import time

import pyatspi


def _walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from _walk(child)


def _application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


class MessageBox:
    def __init__(self, node):
        self.node = node
        self.caption = node.name

    def text(self):
        labels = [n.name for n in _walk(self.node) if n.getRoleName() == "label" and n.name]
        return "\n".join(labels)

    def buttons(self):
        return [n.name for n in _walk(self.node) if n.getRoleName() == "push button"]

    def press(self, label):
        for node in _walk(self.node):
            if node.getRoleName() == "push button" and node.name == label:
                node.queryAction().doAction(0)
                return True
        return False


def start_registry():
    """Brings the session's accessibility bus and registry up. A program started first in a
    new session, while these start because it asked for them, now and then never shows in
    the registry's list of applications: call this before starting it. Answers how many
    applications the registry knows."""
    return pyatspi.Registry.getDesktop(0).childCount


def find_message_box(pid, caption, timeout):
    """The top-level box titled `caption` in process `pid`, or None after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        app = _application(pid)
        if app is not None:
            for index in range(app.childCount):
                window = app.getChildAtIndex(index)
                if window is not None and window.name == caption and window.getRoleName() in (
                        "alert", "dialog", "frame"):
                    return MessageBox(window)
        time.sleep(0.2)
    return None


def wait_until_closed(pid, caption, timeout):
    """Whether process `pid` shows no top-level box titled `caption` any more, waiting up to
    `timeout` seconds for it to go."""
    deadline = time.monotonic() + timeout
    while True:
        app = _application(pid)
        shown = False
        if app is not None:
            for index in range(app.childCount):
                window = app.getChildAtIndex(index)
                if window is not None and window.name == caption and window.getRoleName() in (
                        "alert", "dialog", "frame"):
                    shown = True
        if not shown:
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.2)
