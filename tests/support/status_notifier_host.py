#!/usr/bin/python3
"""A StatusNotifier watcher and host on the session bus, as a desktop panel runs them, for
tests of a program's notification-area item; and the calls a panel makes to such an item.

Run as a program, it owns org.kde.StatusNotifierWatcher (items and hosts register there) and,
unless --no-host, registers a host of its own with it, as a panel does. It writes "ready" to
LOG when both are in place, and one line per item registered or gone.

    status_notifier_host.py LOG [--no-host]

The functions below are what a panel does with a registered item: read its properties, call
Activate or SecondaryActivate, read its com.canonical.dbusmenu menu and click an entry.
"""
import argparse
import os
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
CALL_TIMEOUT_MS = 5000

WATCHER_XML = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
  <signal name="StatusNotifierHostUnregistered"/>
</interface></node>"""


class Watcher:
    """org.kde.StatusNotifierWatcher: items are kept as "bus-name/object-path" and dropped
    when their bus name goes away; hosts by bus name likewise."""

    def __init__(self, connection, log):
        self.connection = connection
        self.log = log
        self.items = []
        self.hosts = []
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        connection.register_object(WATCHER_PATH, info, self.on_call, self.on_get, None)
        connection.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                    "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE, self.on_owner_changed)

    def emit(self, name, args=None):
        self.connection.emit_signal(None, WATCHER_PATH, WATCHER, name, args)

    def on_call(self, connection, sender, path, interface, method, args, invocation):
        service = args.unpack()[0]
        if method == "RegisterStatusNotifierItem":
            # An item names its object path (on the caller's bus name) or a bus name whose
            # item lives at the usual path.
            item = sender + service if service.startswith("/") else service + "/StatusNotifierItem"
            if item not in self.items:
                self.items.append(item)
                self.write("item %s" % item)
                self.emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (item,)))
        elif method == "RegisterStatusNotifierHost":
            if service not in self.hosts:
                self.hosts.append(service)
                self.emit("StatusNotifierHostRegistered")
        invocation.return_value(None)

    def on_get(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", bool(self.hosts))
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def on_owner_changed(self, connection, sender, path, interface, signal, args):
        name, _, new_owner = args.unpack()
        if new_owner:
            return
        for item in [i for i in self.items if i.split("/", 1)[0] == name]:
            self.items.remove(item)
            self.write("gone %s" % item)
            self.emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (item,)))
        if name in self.hosts:
            self.hosts.remove(name)
            self.emit("StatusNotifierHostUnregistered")

    def write(self, line):
        with open(self.log, "a") as out:
            out.write(line + "\n")


def serve(log, with_host):
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Watcher(connection, log)
    host_connection = None

    def on_watcher_name(*_):
        nonlocal host_connection
        if not with_host:
            watcher.write("ready")
            return
        # The host is a client of the watcher like any panel: its own connection and name.
        address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
        host_connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        host_name = "org.kde.StatusNotifierHost-%d" % os.getpid()
        host_connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", GLib.Variant("(su)", (host_name, 4)), None,
                                  Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)
        host_connection.call(WATCHER, WATCHER_PATH, WATCHER, "RegisterStatusNotifierHost",
                             GLib.Variant("(s)", (host_name,)), None, Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None,
                             lambda c, result: (c.call_finish(result), watcher.write("ready")))

    def on_name_lost(*_):
        watcher.write("name lost")
        loop.quit()

    Gio.bus_own_name_on_connection(connection, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, on_watcher_name,
                                   on_name_lost)
    loop.run()


# What a panel does with an item ("bus-name/object-path").
def _bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def _call(name, path, interface, method, args=None, reply=None):
    result = _bus().call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                              Gio.DBusCallFlags.NO_AUTO_START, CALL_TIMEOUT_MS, None)
    return result.unpack() if result is not None else None


def _split(item):
    name, path = item.split("/", 1)
    return name, "/" + path


def registered_items():
    """The items the watcher knows, [] while no watcher runs."""
    try:
        return list(_call(WATCHER, WATCHER_PATH, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")), "(v)")[0])
    except GLib.Error:
        return []


def item_properties(item):
    name, path = _split(item)
    return _call(name, path, "org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", (ITEM,)),
                 "(a{sv})")[0]


def activate(item, method="Activate", x=0, y=0):
    """Calls Activate (a left click) or SecondaryActivate (a middle click) at x, y. Returns
    None, or the D-Bus error's message when the item refuses (a panel then shows the menu)."""
    name, path = _split(item)
    try:
        _call(name, path, ITEM, method, GLib.Variant("(ii)", (x, y)))
        return None
    except GLib.Error as error:
        return error.message


def menu_entries(item):
    """The top level of the item's menu as (id, label, type) for the visible entries, as a
    panel reads it before showing it."""
    name, _ = _split(item)
    menu = item_properties(item)["Menu"]
    _call(name, menu, MENU, "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")
    _, layout = _call(name, menu, MENU, "GetLayout", GLib.Variant("(iias)", (0, 1, [])), "(u(ia{sv}av))")
    entries = []
    for child in layout[2]:
        entry_id, props, _ = child
        if not props.get("visible", True):
            continue
        entries.append((entry_id, props.get("label", ""), props.get("type", "standard")))
    return entries


def click(item, entry_id):
    """Clicks an entry of the item's menu, as a panel reports a choice."""
    name, _ = _split(item)
    menu = item_properties(item)["Menu"]
    _call(name, menu, MENU, "Event", GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("s", ""), 0)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--no-host", action="store_true")
    args = parser.parse_args()
    serve(args.log, not args.no_host)


if __name__ == "__main__":
    sys.exit(main())
