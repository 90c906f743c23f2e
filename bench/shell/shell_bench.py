"""Memory and start-up of the desktop program with its web processes.

    bench/shell/run [PROGRAM]     (default: build/release/tests/ui/tovrin-one-stand-in)

Measures, in a network namespace and a D-Bus session of its own under Xvfb: the time
from start to the tray item registered; RSS and PSS of the program and all its
descendants (WebKit's web and network processes) with the tray only, with the window
open showing 100 scales, with the window closed again, and after 50 more open/close
cycles; and the time from Open to the first weights shown (the stand-in page reports
when it has drawn the scales that it asked the API for)."""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "ui", "scripts"))
from desktop import Display, Program, Reports, TrayWatcher, X11, graphql, wait_for, wait_for_api  # noqa: E402

MIB = 1024 * 1024


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def memory(pid):
    """(RSS, PSS) in MiB over the process and its descendants."""
    rss = pss = 0
    for process in descendants(pid):
        try:
            with open(f"/proc/{process}/smaps_rollup") as rollup:
                for line in rollup:
                    name, value = line.split(":", 1)
                    if name == "Rss":
                        rss += int(value.split()[0]) * 1024
                    elif name == "Pss":
                        pss += int(value.split()[0]) * 1024
        except OSError:
            pass
    return rss / MIB, pss / MIB


def settled(pid, seconds=3):
    time.sleep(seconds)
    return memory(pid)


def main():
    program_path = sys.argv[1]
    display, watcher, reports = Display(), TrayWatcher(), Reports()
    x11 = X11(display.name)
    home = tempfile.TemporaryDirectory()
    rows = []
    try:
        started = time.monotonic()
        program = Program(program_path, display.name, home.name)
        item = watcher.wait_for_items(1)[0]
        start_to_tray = time.monotonic() - started
        wait_for_api()
        for i in range(100):
            graphql('mutation($n: String!) { createVirtualScales(name: $n, currentWeight: 1.5) { id } }',
                    {"n": f"scales {i:03}"})
        pid = program.process.pid
        rows.append(("tray only", *settled(pid)))
        print(f"start to tray item registered: {start_to_tray:.2f} s; tray only: RSS {rows[0][1]:.1f} MiB, "
              f"PSS {rows[0][2]:.1f} MiB", flush=True)

        def cycle():
            opened = time.monotonic()
            watcher.click(item, "Open")
            window = wait_for(lambda: (program.windows() or [None])[0], 20, "the window")
            weights = reports.next("weights", timeout=30)
            assert weights.get("count") == 100, weights
            return window, time.monotonic() - opened

        window, first_open = cycle()
        rows.append(("window open, 100 scales", *settled(pid)))
        x11.close_window(window)
        wait_for(lambda: not program.windows(), 10, "the window to close")
        rows.append(("window closed", *settled(pid)))
        open_times = [first_open]
        for _ in range(50):
            window, seconds = cycle()
            open_times.append(seconds)
            x11.close_window(window)
            wait_for(lambda: not program.windows(), 10, "the window to close")
        rows.append(("after 50 open/close cycles", *settled(pid)))
        watcher.click(item, "Quit")
        program.wait(10)

        print(f"start to tray item registered: {start_to_tray:.2f} s")
        print(f"Open to first weights shown: first {first_open:.2f} s, median of {len(open_times)} "
              f"{statistics.median(open_times):.2f} s, max {max(open_times):.2f} s")
        print(f"{'state':<28} {'RSS MiB':>8} {'PSS MiB':>8}")
        for name, rss, pss in rows:
            print(f"{name:<28} {rss:8.1f} {pss:8.1f}")
        growth = (rows[3][1] - rows[2][1]) / rows[2][1] * 100
        print(f"growth over 50 cycles (RSS, closed): {growth:+.1f} %")
    finally:
        x11.close()
        reports.close()
        watcher.close()
        display.close()
        home.cleanup()


if __name__ == "__main__":
    main()
