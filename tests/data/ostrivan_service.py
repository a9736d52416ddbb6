#!/usr/bin/python3
# A stand-in for the companion program's automation object, for the link
# test: registers "ostrivan.server" on the session bus and appends a line
# to LOG for every objectterm call. Writes READY once it is on the bus;
# ends by itself after a minute so it never outlives a test.
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

log, ready = sys.argv[1], sys.argv[2]
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)


class Server(dbus.service.Object):
    @dbus.service.method("ostrivan.server")
    def objectterm(self):
        with open(log, "a") as f:
            f.write("objectterm\n")


bus = dbus.SessionBus()
name = dbus.service.BusName("ostrivan.server", bus)
server = Server(bus, "/")
open(ready, "w").close()
loop = GLib.MainLoop()
GLib.timeout_add_seconds(60, loop.quit)
loop.run()
