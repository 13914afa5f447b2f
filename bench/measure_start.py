#!/usr/bin/env python3
"""The start as users see it: the program and the DVBViewer stand-in with 50,000 channels on
a virtual screen with a window manager (openbox), from process start until the program is
idle with the Step 1 window filled. Five runs; each run's time and peak memory, then the
median and the slowest. Budget at 50,000 channels: median < 1 s, no run over 1.5 s, peak
< 150 MB; at 200,000: median < 3 s, peak < 450 MB.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/measure_start.py \\
        --program-dir build/release/bin --standin build/release/tools/dvbviewer-standin

With --curve the same for 10,000, 50,000, 100,000 and 200,000 channels (or the counts
given with --sizes), ending with a table of the medians and peaks and the cost per
10,000 channels between neighbouring sizes: a start that grows in a straight line has
about the same cost per 10,000 everywhere.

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
        main = s.wait_window(e2e.STEP1_TITLE, timeout=60)
        pid = s.zentrano.pid
        if args.until_key:
            # The first key the window answers: Exit, pressed as soon as it shows; the time is
            # that of the program's end.
            peak = peak_mb(pid)
            s.keys(main, e2e.UI["exit"])
            s.zentrano.wait(timeout=60)
            return time.monotonic() - start, peak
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


# Channels -> (median seconds, slowest seconds, peak MB); sizes without a budget check none.
BUDGETS = {50000: (1.0, 1.5, 150), 200000: (3.0, None, 450)}


def measure(args, rows, folder):
    """The runs at one size: (median, slowest, peak MB)."""
    channels = os.path.join(folder, f"channels-{rows}.json")
    e2e.large_channel_file(channels, rows, satellites=1 if args.one_root else 4)
    times, peaks = [], []
    for run in range(args.runs):
        seconds, mb = one_run(args, channels)
        times.append(seconds)
        peaks.append(mb)
        print(f"{rows} channels, run {run + 1}: {seconds:.2f} s, peak {mb:.0f} MB", flush=True)
    median = statistics.median(times)
    print(f"{rows} channels: median {median:.2f} s, slowest {max(times):.2f} s, "
          f"peak {max(peaks):.0f} MB", flush=True)
    return median, max(times), max(peaks)


def within_budget(rows, median, slowest, peak):
    budget = BUDGETS.get(rows)
    if not budget:
        return True
    most_median, most_slowest, most_peak = budget
    return (median < most_median and (most_slowest is None or slowest <= most_slowest)
            and peak < most_peak)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--curve", action="store_true",
                        help="measure at 10k, 50k, 100k and 200k channels")
    parser.add_argument("--sizes", type=lambda text: [int(n) for n in text.split(",")],
                        help="the channel counts to measure, comma-separated")
    parser.add_argument("--wine", action="store_true",
                        help="Zentrano.exe and dvbviewer-standin.exe under Wine (the prefix of"
                        " WINEPREFIX, made by wineboot first)")
    parser.add_argument("--one-root", action="store_true",
                        help="every channel on one satellite, the root that opens at the start")
    parser.add_argument("--until-key", action="store_true",
                        help="until the window answers its first key (Exit, pressed as soon"
                        " as it shows) rather than until the program is idle")
    args = parser.parse_args()
    sizes = args.sizes or ([10000, 50000, 100000, 200000] if args.curve else [50000])
    e2e.DEMO_CHANNELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                                     "demo", "astra19e-a.json")
    with open("/proc/loadavg") as f:
        print("load average:", " ".join(f.read().split()[:3]))
    folder = e2e.tempfile.mkdtemp(prefix="zentrano-start-")
    results = {}
    try:
        for rows in sizes:
            results[rows] = measure(args, rows, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    ok = all(within_budget(rows, *result) for rows, result in results.items())
    if len(sizes) > 1:
        print("\nchannels   median   slowest   peak MB   s per 10k more   MB per 10k more")
        previous = None
        for rows in sizes:
            median, slowest, peak = results[rows]
            growth = ""
            if previous:
                more = (rows - previous[0]) / 10000
                growth = (f"   {(median - previous[1]) / more:14.3f}"
                          f"   {(peak - previous[2]) / more:15.1f}")
            print(f"{rows:8d}   {median:6.2f}   {slowest:7.2f}   {peak:7.0f}{growth}")
            previous = (rows, median, peak)
    print("within the budget" if ok else "over the budget")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
