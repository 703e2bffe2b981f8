#!/usr/bin/python3
"""Start-up probe: runs each program N times on the X display in $DISPLAY,
alternating, and measures the time from process start to the MapNotify of its
first top-level window, the CPU time it used until then, and its peak
resident memory (VmHWM) once the window
has had a moment to paint. Prints medians and the ratios against the first
program (the yardstick), all from the same run.

    startup_probe.py N YARDSTICK PROGRAM...
"""
import os
import select
import statistics
import subprocess
import sys
import time

from Xlib import X, display

SETTLE_S = 0.3
TIMEOUT_S = 20.0


def wait_for_map(dpy, deadline):
    while time.monotonic() < deadline:
        while dpy.pending_events():
            event = dpy.next_event()
            if event.type == X.MapNotify:
                return time.perf_counter()
        select.select([dpy.fileno()], [], [], 0.05)
    raise RuntimeError("no window mapped in time")


def cpu_seconds(pid):
    # Time on a CPU so far, in nanoseconds: less sensitive to a busy machine
    # than the wall-clock time.
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


def measure(dpy, program):
    while dpy.pending_events():
        dpy.next_event()
    start = time.perf_counter()
    process = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        mapped = wait_for_map(dpy, time.monotonic() + TIMEOUT_S)
        cpu = cpu_seconds(process.pid)
        time.sleep(SETTLE_S)
        rss = peak_rss_kib(process.pid)
    finally:
        process.terminate()
        process.wait()
    return mapped - start, rss, cpu


def main():
    runs, programs = int(sys.argv[1]), sys.argv[2:]
    bare = programs[0]
    dpy = display.Display()
    dpy.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    dpy.sync()
    results = {name: [] for name in programs}
    for _ in range(runs):
        for name in programs:
            results[name].append(measure(dpy, name))
    def median(name, field):
        return statistics.median(run[field] for run in results[name])

    base_t, base_m, base_c = (median(bare, f) for f in range(3))
    for name in programs:
        t, m, c = (median(name, f) for f in range(3))
        print(f"{os.path.basename(name):24s} start→mapped {t * 1000:6.1f} ms (x{t / base_t:.3f})"
              f"  CPU until mapped {c * 1000:6.1f} ms (x{c / base_c:.3f})"
              f"  peak RSS {m / 1024:5.1f} MiB (x{m / base_m:.3f}, {(m - base_m) / 1024:+.2f} MiB)")


if __name__ == "__main__":
    main()
