#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up probe: runs each program N times on the X display in $DISPLAY,
alternating, and measures for each run

- the time from process start to the MapNotify of its first top-level window,
- the time to its first paint: the first rendering into that window that the
  X server reports through the DAMAGE extension (watched on the root window,
  which collects what is drawn into every window on the screen),
- the CPU time the process used until each of these two moments, all its
  threads together (those that have ended too),
- its peak resident memory (VmHWM) once the window has had a moment to settle.

Prints medians and the ratios against the first program (the yardstick), all
from the same run.

    startup_probe.py N YARDSTICK PROGRAM...
"""
import os
import select
import statistics
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import damage

SETTLE_S = 0.3
TIMEOUT_S = 20.0


def next_event(dpy, deadline):
    while time.monotonic() < deadline:
        if dpy.pending_events():
            return dpy.next_event()
        select.select([dpy.fileno()], [], [], 0.05)
    raise RuntimeError("no window mapped or painted in time")


def overlaps(area, box):
    x, y, w, h = box
    return (area.x < x + w and x < area.x + area.width and
            area.y < y + h and y < area.y + area.height)


def cpu_seconds(pid):
    # Time on a CPU so far, less sensitive to a busy machine than the
    # wall-clock time. Qt does part of its start-up on threads of its own,
    # so the whole process counts: its CPU-time clock sums every thread,
    # ended ones included, to the nanosecond (/proc/PID/stat has the same
    # sum in clock ticks of 10 ms). Python has no clock_getcpuclockid; the
    # id is made as glibc makes it on Linux: ~pid << 3 | CPUCLOCK_SCHED (2).
    return time.clock_gettime(((~pid) << 3) | 2)


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


def drain(dpy):
    dpy.sync()
    while dpy.pending_events():
        dpy.next_event()


def measure(dpy, program):
    drain(dpy)
    root = dpy.screen().root
    start = time.perf_counter()
    process = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + TIMEOUT_S
        box = None
        while box is None:
            event = next_event(dpy, deadline)
            if event.type == X.MapNotify:
                mapped = time.perf_counter()
                cpu_mapped = cpu_seconds(process.pid)
                geometry = event.window.get_geometry()
                origin = event.window.translate_coords(root, 0, 0)
                box = (-origin.x, -origin.y, geometry.width, geometry.height)
        while True:
            event = next_event(dpy, deadline)
            if event.type == dpy.extension_event.DamageNotify and overlaps(event.area, box):
                painted = time.perf_counter()
                cpu_painted = cpu_seconds(process.pid)
                break
        time.sleep(SETTLE_S)
        rss = peak_rss_kib(process.pid)
    finally:
        process.terminate()
        process.wait()
    return {"mapped": mapped - start, "painted": painted - start,
            "cpu_mapped": cpu_mapped, "cpu_painted": cpu_painted, "rss": rss}


def main():
    runs, programs = int(sys.argv[1]), sys.argv[2:]
    yardstick = programs[0]
    dpy = display.Display()
    if not dpy.has_extension("DAMAGE"):
        raise RuntimeError("the X server has no DAMAGE extension")
    dpy.damage_query_version()
    root = dpy.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    root.damage_create(damage.DamageReportRawRectangles)
    dpy.sync()
    results = {name: [] for name in programs}
    for _ in range(runs):
        for name in programs:
            results[name].append(measure(dpy, name))

    def median(name, field):
        return statistics.median(run[field] for run in results[name])

    base = {field: median(yardstick, field) for field in results[yardstick][0]}
    print(f"{runs} runs each, medians; ratios against {os.path.basename(yardstick)}")
    print("| program | start -> mapped | start -> first paint | CPU until mapped "
          "| CPU until first paint | peak RSS |")
    print("|---|---|---|---|---|---|")
    for name in programs:
        m = {field: median(name, field) for field in base}
        cells = [f"{m[f] * 1000:.1f} ms (x{m[f] / base[f]:.3f})"
                 for f in ("mapped", "painted", "cpu_mapped", "cpu_painted")]
        cells.append(f"{m['rss'] / 1024:.1f} MiB ({(m['rss'] - base['rss']) / 1024:+.2f} MiB)")
        print(f"| `{os.path.basename(name)}` | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
