#!/usr/bin/env python3
"""The start as users see it: the program and the DVBViewer stand-in with 50,000 channels on
a virtual screen with a window manager (openbox), from process start until the program is
idle with the Step 1 window filled. Five runs; each run's time and peak memory, then the
median and the slowest. Budget: median < 2.5 s, no run over 3 s, peak < 200 MB.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/measure_start.py \\
        --program-dir build/release/bin --standin build/release/tools/dvbviewer-standin

Ready: the Step 1 window is visible and the program's CPU time has stopped growing for
150 ms (its first showing imports and fills the trees; idle-time work follows); the time
is that of the last growth. Timings are disturbed by other work on the machine: look at
the load printed first, and repeat.
"""

import argparse
import os
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import zentrano_e2e as e2e  # noqa: E402  (the driver of the end-to-end tests)


def cpu_seconds(pid):
    """User plus system CPU time of a process, from /proc; None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def one_run(args, channels):
    s = e2e.Session(args, "start")
    try:
        s.start_openbox()
        s.start_standin(channels)
        start = time.monotonic()
        s.start_zentrano()
        s.wait_window(e2e.STEP1_TITLE, timeout=60)
        pid = s.zentrano.pid
        cpu = cpu_seconds(pid)
        idle = last = time.monotonic()
        while time.monotonic() - last < 0.15:
            time.sleep(0.002)
            now = cpu_seconds(pid)
            if now != cpu:
                idle = last = time.monotonic()
            cpu = now
        return idle - start, peak_mb(pid)
    finally:
        s.stop()
        shutil.rmtree(s.runtime, ignore_errors=True)
        shutil.rmtree(s.tmp, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    args.wine = False
    e2e.DEMO_CHANNELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                                     "demo", "astra19e-a.json")
    with open("/proc/loadavg") as f:
        print("load average:", " ".join(f.read().split()[:3]))
    folder = e2e.tempfile.mkdtemp(prefix="zentrano-start-")
    channels = os.path.join(folder, "channels-50k.json")
    e2e.large_channel_file(channels)
    times, peaks = [], []
    try:
        for run in range(args.runs):
            seconds, mb = one_run(args, channels)
            times.append(seconds)
            peaks.append(mb)
            print(f"run {run + 1}: {seconds:.2f} s, peak {mb:.0f} MB", flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    median = statistics.median(times)
    print(f"median {median:.2f} s, slowest {max(times):.2f} s, peak {max(peaks):.0f} MB")
    ok = median < 2.5 and max(times) <= 3.0 and max(peaks) < 200
    print("within the budget" if ok else "over the budget")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
