"""What the desktop shell tests drive: a virtual display, a tray host of their own
on the session bus, the program, its windows, and the stand-in page's reports.

Run inside in_namespace.sh (a network namespace and a D-Bus session of its own)."""

import ctypes
import json
import os
import queue
import subprocess
import tempfile
import threading
import time
import http.client
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

REPORT_PORT = 47001  # where the stand-in page posts what it found

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out after {timeout} s waiting for {what}")


class Display:
    """Xvfb on a display number it picks itself."""

    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.name = ":" + pipe.readline().strip()

    def close(self):
        self.process.terminate()
        self.process.wait(10)


class TrayWatcher:
    """An org.kde.StatusNotifierWatcher: records the items that register and reads and
    clicks their menus over com.canonical.dbusmenu."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.items = []  # (bus name, object path), in order of registration
        self.lock = threading.Lock()
        self.loop = GLib.MainLoop()
        node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
        self.registration = self.bus.register_object("/StatusNotifierWatcher", node.interfaces[0], self._call, self._property, None)
        owned = threading.Event()
        self.owner = Gio.bus_own_name_on_connection(
            self.bus, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
            lambda *_: owned.set(), None)
        self.thread = threading.Thread(target=self.loop.run, daemon=True)
        self.thread.start()
        if not owned.wait(10):
            raise AssertionError("could not own org.kde.StatusNotifierWatcher")

    def _call(self, connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            item_path = service if service.startswith("/") else "/StatusNotifierItem"
            name = sender if service.startswith("/") else service
            with self.lock:
                self.items.append((name, item_path))
        invocation.return_value(None)

    def _property(self, connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            with self.lock:
                return GLib.Variant("as", [n + p for n, p in self.items])
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def wait_for_items(self, count, timeout=15):
        return wait_for(lambda: len(self.items) >= count and list(self.items), timeout, f"{count} tray item(s)")

    def _item_property(self, item, name):
        reply = self.bus.call_sync(item[0], item[1], "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", name)),
                                   None, Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]

    def menu(self, item):
        """The visible entries of the item's menu: [(id, label)] in order."""
        menu_path = self._item_property(item, "Menu")
        reply = self.bus.call_sync(item[0], menu_path, "com.canonical.dbusmenu", "GetLayout",
                                   GLib.Variant("(iias)", (0, -1, [])), None, Gio.DBusCallFlags.NONE, 5000, None)
        _, (_, _, children) = reply.unpack()
        entries = []
        for child in children:
            child_id, props, _ = child
            if props.get("type") == "separator" or props.get("visible", True) is False:
                continue
            entries.append((child_id, props.get("label", "").replace("_", "")))
        return entries

    def click(self, item, label):
        menu_path = self._item_property(item, "Menu")
        for child_id, text in self.menu(item):
            if text == label:
                self.bus.call_sync(item[0], menu_path, "com.canonical.dbusmenu", "Event",
                                   GLib.Variant("(isvu)", (child_id, "clicked", GLib.Variant("i", 0), 0)),
                                   None, Gio.DBusCallFlags.NONE, 5000, None)
                return
        raise AssertionError(f"no menu entry {label!r}")

    def activate(self, item):
        """The host's activate gesture that the tray library offers (middle click)."""
        self.bus.call_sync(item[0], item[1], "org.kde.StatusNotifierItem", "SecondaryActivate",
                           GLib.Variant("(ii)", (0, 0)), None, Gio.DBusCallFlags.NONE, 5000, None)

    def close(self):
        Gio.bus_unown_name(self.owner)
        self.bus.unregister_object(self.registration)
        self.loop.quit()


class Reports:
    """The stand-in page's reports, posted to 127.0.0.1:47001."""

    def __init__(self):
        self.received = queue.Queue()
        reports = self.received

        class Handler(BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                reports.put(json.loads(body))
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = ThreadingHTTPServer(("127.0.0.1", REPORT_PORT), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def next(self, kind="bridge", timeout=30):
        """The next report of `kind` ("bridge" on load, "weights" once the scales are shown)."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                report = self.received.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"no {kind} report from the page within {timeout} s") from None
            if report.get("kind") == kind:
                return report

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class X11:
    """Closes a window as a window manager would: WM_DELETE_WINDOW."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(display.encode())
        if not self.display:
            raise AssertionError(f"cannot open display {display}")

    def close_window(self, window):
        message = X11.ClientMessage()
        message.type = 33  # ClientMessage
        message.send_event = 1
        message.display = self.display
        message.window = window
        message.message_type = self.lib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = self.lib.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        message.data[1] = 0  # CurrentTime
        padded = (ctypes.c_long * 24)()
        ctypes.memmove(padded, ctypes.byref(message), ctypes.sizeof(message))
        self.lib.XSendEvent(self.display, window, 0, 0, padded)
        self.lib.XFlush(self.display)

    def close(self):
        self.lib.XCloseDisplay(self.display)


class Program:
    """The desktop program with a home of its own (configuration and storage)."""

    def __init__(self, executable, display, home):
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(home, "run"),
                        XDG_CACHE_HOME=os.path.join(home, "cache"), DISPLAY=display, GDK_BACKEND="x11",
                        NO_AT_BRIDGE="1", TOVRIN_TEST_RESTART_DELAY_MS="200")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.display = display
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen([executable], env=self.env, stdout=self.out, stderr=self.err)

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode(errors="replace")

    def wait(self, timeout):
        return self.process.wait(timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)

    def windows(self):
        """The visible X windows titled "Tovrin One"."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tovrin One$"],
                               env=dict(os.environ, DISPLAY=self.display), capture_output=True, text=True)
        return [int(w) for w in found.stdout.split()]

    def window_size(self, window):
        info = subprocess.run(["xwininfo", "-id", str(window)], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, text=True, check=True).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return int(fields["Width"]), int(fields["Height"])

    def screenshot(self, window, path):
        subprocess.run(["/usr/bin/import", "-window", str(window), path],
                       env=dict(os.environ, DISPLAY=self.display), check=True)


def graphql(query, variables=None, timeout=5):
    """One request on a kept-alive connection that this side closes: the port is left
    without a TIME_WAIT of the server's, which would keep a restarted program's
    single-instance probe from binding it."""
    body = json.dumps({"query": query, "variables": variables or {}})
    connection = http.client.HTTPConnection("127.0.0.1", 54133, timeout=timeout)
    try:
        connection.request("POST", "/graphql", body, {"Content-Type": "application/json"})
        return json.loads(connection.getresponse().read())
    finally:
        connection.close()


def wait_for_api(timeout=15):
    def answers():
        try:
            return graphql("{ __typename }")
        except OSError:
            return None
    return wait_for(answers, timeout, "the API on port 54133")
