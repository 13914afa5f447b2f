#!/usr/bin/env python3
"""Prints the window benchmarks of scripts/bench-windows as one table: each benchmark's time
on Linux (GTK) and on Windows (wxMSW under Wine, one column per desktop), with its budget.

    bench-table.py RESULTS_FOLDER DESKTOP...

RESULTS_FOLDER holds linux.json and windows-DESKTOP.json (Google Benchmark's JSON output);
a missing file leaves its column empty. Times are real (wall) times per iteration in ms."""

import json
import re
import sys
from pathlib import Path

# The budgets of the design (2-core figures), by the benchmark's name.
BUDGETS = [
    (r"BM_PairingWindowOpen(Moved)?_10k", "< 300 ms"),
    (r"BM_PairingWindowFilter(Apply|Clear)_10k", "< 100 ms"),
    (r"BM_PairingWindowPairOne_10k", "< 5 ms"),
    (r"BM_AutoPairWindow_10k", "< 2 s"),
    (r"BM_(Tree|Step1)DisplayTreeView_?50k", "< 1 s"),
    (r"BM_Search(DoSearchNoMatch|UpdateButtons|Step|Keystroke)_50k", "< 100 ms"),
    (r"BM_Step1Start_50k", "< 1 s (whole start)"),
]

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(path):
    """Benchmark name -> real time per iteration in ms, in the file's order."""
    if not path.exists():
        return {}
    times = {}
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        times[b["name"]] = b["real_time"] * TO_MS[b.get("time_unit", "ns")]
    return times


def budget(name):
    for pattern, text in BUDGETS:
        if re.match(pattern + r"(/|$)", name):
            return text
    return ""


def shown(ms):
    if ms is None:
        return "-"
    return f"{ms:.1f}" if ms < 100 else f"{ms:.0f}"


def main():
    folder = Path(sys.argv[1])
    desktops = sys.argv[2:] or ["bare"]
    linux = load(folder / "linux.json")
    windows = [load(folder / f"windows-{d}.json") for d in desktops]
    names = list(dict.fromkeys([n for w in windows for n in w] + list(linux)))
    header = ["benchmark", "Linux GTK ms"] + [f"Wine {d} ms" for d in desktops] + ["budget"]
    rows = [[n, shown(linux.get(n))] + [shown(w.get(n)) for w in windows] + [budget(n)]
            for n in names]
    widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(
        c.ljust(w) if i == 0 or i == len(r) - 1 else c.rjust(w)
        for i, (c, w) in enumerate(zip(r, widths))) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
