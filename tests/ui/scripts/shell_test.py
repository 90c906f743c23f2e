"""The desktop program under a virtual display, with a tray host of the test's own.

    shell_test.py PROGRAM ARTIFACT_DIR [unittest arguments: the cases to run]

PROGRAM shows the stand-in page (which reports what the bridge answered) unless a
case says otherwise. Run inside in_namespace.sh."""

import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from desktop import (Display, Program, Reports, TrayWatcher, X11, graphql, wait_for, wait_for_api)

PROGRAM = sys.argv[1]
ARTIFACTS = sys.argv[2]
SIMULATOR = os.environ.get("TOVRIN_GG_SIMULATOR", "")
PORT_MESSAGE = "Port 54133 seems to be in use. Probably another instance of Tovrin One is already running."


class DesktopCase(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.watcher = TrayWatcher()
        self.reports = Reports()
        self.x11 = X11(self.display.name)
        self.home = tempfile.TemporaryDirectory()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.kill()
        self.x11.close()
        self.reports.close()
        self.watcher.close()
        self.display.close()
        self.home.cleanup()

    def start(self, executable=PROGRAM):
        program = Program(executable, self.display.name, self.home.name)
        self.programs.append(program)
        return program

    def item_of(self, program, count=1):
        """The tray item registered by the `count`-th start."""
        try:
            return self.watcher.wait_for_items(count)[count - 1]
        except AssertionError as error:
            raise AssertionError(f"{error}; status {program.process.poll()}, stderr: {program.stderr()}") from None

    def one_window(self, program):
        return wait_for(lambda: len(program.windows()) == 1 and program.windows()[0], 15, "one window")


class TrayAndWindow(DesktopCase):
    def test_menu_window_bridge_storage_and_quit(self):
        program = self.start()
        item = self.item_of(program)
        self.assertEqual([label for _, label in self.watcher.menu(item)], ["Quit", "Open"])
        wait_for_api()
        self.assertEqual(program.windows(), [], "no window at start")

        # Open: one window on the asset server's page, with the bridge.
        self.watcher.click(item, "Open")
        window = self.one_window(program)
        width, height = program.window_size(window)
        self.assertGreaterEqual((width, height), (800, 600))
        self.assertGreaterEqual(height, 600)
        report = self.reports.next()
        self.assertRegex(report["href"], r"^http://localhost:\d+/$")
        self.assertTrue(report["bridge"])
        self.assertEqual(report["version"], {"value": "1.3.0"})
        self.assertEqual(report["unknown"], {"error": "command no_such_command not found"})
        self.assertEqual(report["local_ip"], {"value": None}, "no default route in this namespace")
        self.assertEqual(report["loads"], 1)
        program.screenshot(window, os.path.join(ARTIFACTS, "stand-in-window.png"))

        # A second Open, and the activate gesture, open no second window.
        self.watcher.click(item, "Open")
        self.watcher.activate(item)
        time.sleep(1)
        self.assertEqual(program.windows(), [window])

        # Closing the window keeps the process, its tray and its API.
        self.x11.close_window(window)
        wait_for(lambda: program.windows() == [], 10, "the window to close")
        time.sleep(0.5)
        self.assertIsNone(program.process.poll())
        self.assertIn("data", graphql("{ __typename }"))

        # The activate gesture opens a new window that loads the page afresh; local
        # storage outlived the first one.
        self.watcher.activate(item)
        window = self.one_window(program)
        self.assertEqual(self.reports.next()["loads"], 2)
        # The page's connections to the API end with the window (the client's side
        # closes them), so that the restart below finds port 54133 without a TIME_WAIT.
        self.reports.next("weights")
        self.x11.close_window(window)
        wait_for(lambda: program.windows() == [], 10, "the window to close")

        self.watcher.click(item, "Quit")
        started = time.monotonic()
        self.assertEqual(program.wait(5), 0)
        self.assertLess(time.monotonic() - started, 1.0)

        # After a restart the page's storage is still there. A connection that the
        # program's exit cut leaves port 54133 in TIME_WAIT for up to a minute, which a
        # probe without address reuse takes for another instance: start again then.
        for attempt in range(1, 16):
            again = self.start()
            item = self.item_of(again, len(self.watcher.items) + 1)
            try:
                wait_for_api(timeout=5)
                break
            except AssertionError:
                self.assertIn(PORT_MESSAGE, again.stderr())
                time.sleep(5)
        self.watcher.click(item, "Open")
        self.one_window(again)
        self.assertEqual(self.reports.next()["loads"], 3)
        self.watcher.click(item, "Quit")
        self.assertEqual(again.wait(5), 0)


class SecondInstance(DesktopCase):
    def test_second_instance_stops_at_the_probe_after_its_tray_icon(self):
        first = self.start()
        self.item_of(first)
        wait_for_api()
        second = self.start()
        status = second.wait(15)
        self.assertNotEqual(status, 0)
        self.assertIn(PORT_MESSAGE, second.stderr())
        # Its tray icon was created before the probe stopped it.
        self.assertEqual(len(self.watcher.items), 2)
        self.assertEqual(first.windows(), [])
        self.assertIsNone(first.process.poll())


class QuitDuringRead(DesktopCase):
    def test_quit_while_a_gg_reading_is_in_flight(self):
        simulator = subprocess.Popen([SIMULATOR, "--delay-ms", "20000"], stdout=subprocess.PIPE, text=True)
        try:
            port_path = simulator.stdout.readline().strip()
            program = self.start()
            item = self.item_of(program)
            wait_for_api()
            created = graphql("mutation($p: String!) { createGgScales(name: \"slow\", portPath: $p, baudRate: 9600) { id } }",
                              {"p": port_path})
            self.assertIn("data", created, created)
            reading = threading.Thread(target=lambda: self._read_slowly(), daemon=True)
            reading.start()
            time.sleep(1.0)  # the driver is now waiting for the scale
            self.watcher.click(item, "Quit")
            started = time.monotonic()
            self.assertEqual(program.wait(5), 0)
            self.assertLess(time.monotonic() - started, 1.0)
        finally:
            simulator.terminate()
            simulator.wait(10)

    def _read_slowly(self):
        try:
            graphql("{ indexScales { state(timeout: 30000) { weight } } }", timeout=60)
        except OSError:
            pass  # the program ended under it


class LocalIp(DesktopCase):
    """Run in a namespace with a default route through 10.200.0.2."""

    def test_local_ip_is_the_address_of_the_default_route(self):
        program = self.start()
        item = self.item_of(program)
        self.watcher.click(item, "Open")
        self.one_window(program)
        self.assertEqual(self.reports.next()["local_ip"], {"value": "10.200.0.2"})


class Frame(DesktopCase):
    """The program as built, with the front end it embeds: a screenshot of its frame."""

    def test_window_shows_the_front_end(self):
        program = self.start()
        item = self.item_of(program)
        self.watcher.click(item, "Open")
        window = self.one_window(program)
        time.sleep(4)  # the page loads and paints
        path = os.path.join(ARTIFACTS, "main-window.png")
        program.screenshot(window, path)
        spread = subprocess.run(["/usr/bin/convert", path, "-format", "%[fx:standard_deviation]", "info:"],
                                capture_output=True, text=True, check=True).stdout
        self.assertGreater(float(spread), 0.01, "the window shows more than one colour")


if __name__ == "__main__":
    os.makedirs(ARTIFACTS, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
