#!/usr/bin/env python3
"""Start-up benchmark: starts the real program against the demo server under an X server, waits
for its log-in window to be mapped and reports the time and the peak memory (VmHWM) of the
process then, next to a bare Qt dialog's (bare_dialog) and the same dialog showing a line of Chinese
text in regular and bold weight (the CJK fonts every Chinese window loads), started in turn.

    bench/startup_bench.py [--build build] [--runs 30] [--program-only] [--breakdown]

Starts Xvfb on a free display unless --display is given, and the demo server on a free port.
A start whose window does not appear within --timeout seconds is counted and reported; the
exit status is 1 when that happened. Needs Xvfb, xev and xdotool; run it by hand (a benchmark, not
a test).
"""

import argparse
import os
import queue
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM_TITLE = "Tollan系统 - 供应商端"
BARE_TITLE = "bare dialog"
SCREEN_LIBRARY = "libvarno_screens.so"
MAPPED_WINDOW = re.compile(r"\bevent 0x[0-9a-f]+, window (0x[0-9a-f]+)")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_display():
    for number in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise SystemExit("no free X display number")


class MapWatcher:
    """Reads the map events of top-level windows from xev as they happen."""

    def __init__(self, display):
        env = dict(os.environ, DISPLAY=display)
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                     stdout=subprocess.PIPE, text=True, env=env)
        self.events = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        # xev prints "MapNotify event, ..." and the mapped window on the next line.
        mapping = False
        for line in self.proc.stdout:
            if line.startswith("MapNotify event"):
                mapping = True
                continue
            m = MAPPED_WINDOW.search(line) if mapping else None
            if m:
                self.events.put((time.monotonic(), m.group(1)))
            mapping = False

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait_for(self, display, title, deadline):
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                when, window = self.events.get(timeout=left)
            except queue.Empty:
                return None
            name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                                  env=dict(os.environ, DISPLAY=display)).stdout.strip()
            if name == title:
                return when

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def smaps_breakdown(pid):
    """Resident and private dirty KiB of the process at this moment, summed per mapped file (or
    per kind of anonymous mapping); None when the process is gone."""
    sums = {}
    name = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                fields = line.split()
                if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                    name = fields[5] if len(fields) > 5 else "[anonymous]"
                    if name.startswith("/usr/share/fonts/"):
                        name = "fonts: " + os.path.basename(name)
                    sums.setdefault(name, [0, 0, 0])
                elif name and fields[0] in ("Rss:", "Private_Dirty:", "Private_Clean:"):
                    index = ("Rss:", "Private_Dirty:", "Private_Clean:").index(fields[0])
                    sums[name][index] += int(fields[1])
    except OSError:
        return None
    return sums


def print_breakdown(label, breakdowns, limit=40):
    """The median resident, private dirty and private clean KiB of each mapping over the starts."""
    names = set()
    for b in breakdowns:
        names.update(b)
    rows = []
    for name in names:
        values = [b.get(name, [0, 0, 0]) for b in breakdowns]
        rows.append((name,) + tuple(statistics.median(v[i] for v in values) for i in range(3)))
    rows.sort(key=lambda r: -r[1])
    total = [sum(r[i] for r in rows) for i in (1, 2, 3)]
    print(f"{label}: resident memory at the window by mapping, median of {len(breakdowns)} starts (KiB)")
    print(f"  {'resident':>9} {'priv.dirty':>10} {'priv.clean':>10}  mapping")
    for name, rss, dirty, clean in rows[:limit]:
        print(f"  {rss:9.0f} {dirty:10.0f} {clean:10.0f}  {name}")
    rest = rows[limit:]
    if rest:
        print(f"  {sum(r[1] for r in rest):9.0f} {sum(r[2] for r in rest):10.0f} {sum(r[3] for r in rest):10.0f}"
              f"  ({len(rest)} more)")
    print(f"  {total[0]:9.0f} {total[1]:10.0f} {total[2]:10.0f}  total")


def one_start(command, title, display, watcher, timeout, settle, breakdown=False):
    watcher.drain()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped = watcher.wait_for(display, title, start + timeout)
        if mapped is None:
            return None
        at_map = peak_kib(proc.pid)
        mappings = smaps_breakdown(proc.pid) if breakdown else None
        time.sleep(settle)
        after = peak_kib(proc.pid)
        return (mapped - start) * 1000.0, at_map, after, mappings
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait()


def summary(values):
    values = sorted(values)
    return statistics.median(values), values[0], values[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--runs", type=int, default=30, help="starts of each (default: 30)")
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds to wait for a window")
    parser.add_argument("--settle", type=float, default=0.5,
                        help="seconds after the window appeared at which the peak is read again")
    parser.add_argument("--display", help="an X display to use instead of starting Xvfb")
    parser.add_argument("--program-only", action="store_true", help="start only the program (count hangs)")
    parser.add_argument("--fresh", action="store_true",
                        help="every start in a new program folder (no Data, Cache, ... from the start before)")
    parser.add_argument("--breakdown", action="store_true",
                        help="also read /proc/<pid>/smaps at the window and print the memory per mapping")
    parser.add_argument("--no-update-server", action="store_true",
                        help="leave the update server to the program's default")
    args = parser.parse_args()

    for tool in ("xev", "xdotool", "stdbuf") + (() if args.display else ("Xvfb",)):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing")
    program = os.path.join(args.build, "src/app/varno")
    server = os.path.join(args.build, "tools/fakeplatform/varno-demo-server")
    bare = os.path.join(args.build, "bench/bare_dialog")
    for path in (program, server) + (() if args.program_only else (bare,)):
        if not os.access(path, os.X_OK):
            raise SystemExit(f"{path} is not built")

    # The program keeps its folders beside the executable: it runs from a folder of its own, from a
    # copy, so that a rebuild during the run changes nothing.
    # The screen library the program loads after log-in goes with it.
    work = tempfile.mkdtemp(prefix="varno-startup-")
    files = {"varno": program, SCREEN_LIBRARY: os.path.join(os.path.dirname(program), SCREEN_LIBRARY)}
    originals = {}
    for name, path in files.items():
        originals[name] = os.path.join(work, name + ".bin")
        if os.path.exists(path):
            shutil.copy2(path, originals[name])

    def program_copy(run):
        folder = os.path.join(work, f"run{run}" if args.fresh else "program")
        if not os.path.exists(folder):
            os.makedirs(folder, exist_ok=True)
            for name, original in originals.items():
                if not os.path.exists(original):
                    continue
                try:
                    os.link(original, os.path.join(folder, name))
                except OSError:
                    shutil.copy2(original, os.path.join(folder, name))
        return os.path.join(folder, "varno")

    started = []
    try:
        display = args.display
        if not display:
            display = free_display()
            xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            started.append(xvfb)
            time.sleep(1.0)
        port = free_port()
        demo = subprocess.Popen([server, "--port", str(port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started.append(demo)
        time.sleep(0.5)
        watcher = MapWatcher(display)
        time.sleep(0.3)

        address = f"127.0.0.1:{port}"
        updates = [] if args.no_update_server else ["--update-server", address]
        cases = [("program", ["--server", address] + updates, PROGRAM_TITLE)]
        if not args.program_only:
            cases.append(("bare dialog", [], BARE_TITLE))
            cases.append(("bare dialog with Chinese text", ["--text"], BARE_TITLE))
        results = {name: [] for name, _, _ in cases}
        missing = {name: 0 for name, _, _ in cases}
        for run in range(args.runs):
            # In turn, the order swapped every run, so that drifts of the machine hit both alike.
            order = cases if run % 2 == 0 else list(reversed(cases))
            for name, arguments, title in order:
                command = [program_copy(run) if name == "program" else bare] + arguments
                outcome = one_start(command, title, display, watcher, args.timeout, args.settle,
                                    args.breakdown)
                if outcome is None:
                    missing[name] += 1
                    print(f"run {run + 1}: {name}: no window within {args.timeout} s", flush=True)
                else:
                    results[name].append(outcome)
        watcher.stop()
    finally:
        for proc in reversed(started):
            proc.terminate()
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)

    print(f"{args.runs} starts each; median (min-max)")
    for name, _, _ in cases:
        got = results[name]
        print(f"{name}: window shown {len(got)} of {args.runs} times")
        if not got:
            continue
        t = summary([r[0] for r in got])
        m = summary([r[1] / 1024.0 for r in got if r[1]])
        a = summary([r[2] / 1024.0 for r in got if r[2]])
        print(f"  time to the window  {t[0]:7.1f} ms ({t[1]:.1f}-{t[2]:.1f})")
        print(f"  peak memory then    {m[0]:7.1f} MiB ({m[1]:.1f}-{m[2]:.1f})")
        print(f"  peak {args.settle} s later  {a[0]:7.1f} MiB ({a[1]:.1f}-{a[2]:.1f})")
    if args.breakdown:
        for name, _, _ in cases:
            maps = [r[3] for r in results[name] if r[3]]
            if maps:
                print_breakdown(name, maps)
    for reference in ("bare dialog", "bare dialog with Chinese text"):
        if args.program_only or not results["program"] or not results[reference]:
            continue
        tp = statistics.median(r[0] for r in results["program"])
        tb = statistics.median(r[0] for r in results[reference])
        mp = statistics.median(r[1] for r in results["program"] if r[1])
        mb = statistics.median(r[1] for r in results[reference] if r[1])
        print(f"program / {reference}: time {tp / tb:.2f}x, peak memory {mp / mb:.2f}x")
    return 1 if any(missing.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
