#!/usr/bin/env python3
"""A monkey run of the real Zentrano: a seeded random mix of keys and mouse clicks.

The real program with the real DVBViewer stand-in on a real channel list, a pre-seeded
channel-definition file and a pairing list holding faulty lines, under the X display of
the environment (scripts/monkey starts Xvfb) with openbox. Events go mostly to the newest
window (the top-level window of the program mapped last: a modal dialog over its owner),
now and then to another of its windows. Help opens nothing: a do-nothing opener comes
first on the PATH.

It holds when the program never ends abnormally (a clean end through Exit is restarted,
with the seeded channel-definition file put back), no wxWidgets assertion box and no
sanitizer report appears, every file the program wrote parses back with the program's
own readers (the checker), no file is left behind in the working folder (where the channel
file and the matching rules file belong), the data folder or the program's own folder
(where only the settings file may appear), and at the end a drain (close every dialog, answer every
question) and Exit end it within 30 s with exit code 0. On a failure it prints the seed
and the last 50 events.

With --wine the program, the stand-in and the checker are the Windows ones, run with `wine`
in the WINEPREFIX of the environment; Wine's crash dialog or its report of an unhandled
exception fails the run too.

    monkey.py --events N --seed S --program-dir DIR --standin FILE --checker FILE
              --channels FILE.json [--wine]
"""

import argparse
import collections
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The end-to-end driver's readings of the channel list and its waiting.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from zentrano_e2e import MATCHING_RULES, PAIRING_LIST, STEP1_TITLE, Failure, epg_id  # noqa: E402
from zentrano_e2e import start_openbox  # noqa: E402
from zentrano_e2e import wait_until as _wait_until  # noqa: E402
from zentrano_e2e import wine_path  # noqa: E402


def wait_until(what, condition, timeout=20.0, interval=0.05):
    return _wait_until(what, condition, timeout, interval)


BOM = b"\xef\xbb\xbf"
ASSERT_TITLES = ("Debug Alert", "Assert")
# wxWidgets also writes a failed assertion to standard error.
ASSERT_LOG = re.compile(r"\): assert .* failed in ")
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                   "runtime error:")
# Wine: what it writes of a crash (whatever WINEDEBUG says), and its crash dialog's title.
WINE_CRASH_MARKS = ("Unhandled exception", "Unhandled page fault", "Unhandled stack overflow",
                    "Unhandled illegal instruction", "Unhandled privileged instruction")
WINE_CRASH_TITLE = "Program Error"

# Keys: navigation, Space, Return, Escape, F-keys, the windows' accelerators and
# mnemonics, letters. Never keys of the window manager that leave the program's windows
# (desktop switching); Alt+F4 closes a window as a user would.
NAVIGATION = ["Up", "Down", "Left", "Right", "Home", "End", "Page_Up", "Page_Down", "Tab",
              "shift+Tab", "shift+Down", "shift+Up", "plus", "minus", "asterisk"]
FKEYS = [f"F{n}" for n in range(1, 13)] + ["ctrl+F5", "ctrl+F6", "shift+F10", "Menu"]
ACCELERATORS = ["ctrl+z", "ctrl+y", "ctrl+shift+z", "ctrl+f", "ctrl+d", "ctrl+a", "ctrl+c",
                "alt+F4"] + [f"alt+{c}" for c in "acefghilnopqrstuvxy"]
LETTERS = list("abcdefghijklmnopqrstuvwxyz0123456789")


def run(*args, timeout=10.0):
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        return ""


def seeded_files(channels_json):
    """The channel-definition file (every 5th channel a source, every 7th a target, one
    orphan) and a pairing list with good and faulty lines."""
    with open(channels_json, encoding="utf-8") as f:
        rows = json.load(f)["channels"]
    seen, chans = set(), []
    for row in rows:
        cid = epg_id(row)
        if cid in seen or not int(row[3]) & (8 | 16):
            continue
        seen.add(cid)
        chans.append((cid, f"{row[0]}\\{row[2]}\\{row[1]}"))
    sources = [c for i, c in enumerate(chans) if i % 5 == 0]
    targets = [c for i, c in enumerate(chans) if i % 7 == 1 and i % 5 != 0]
    text = "[Sources]\r\n" + "".join(f"{i}={p}\r\n" for i, p in sources)
    text += "4242=Old Sat\\Gone\\Orphan\r\n\r\n[Targets]\r\n"
    text += "".join(f"{i}={p}\r\n" for i, p in targets) + "\r\n"
    channels = BOM + text.encode("utf-8")
    lines = []
    for n, (s, t) in enumerate(zip(sources[:6], targets[:6])):
        lines.append(f"{s[0]},{t[0]}  //{s[1]} -> {t[1]}")
    lines += [f"4242,{targets[7][0]}  //an unknown source",
              f"{sources[8][0]},x12z  //no number",
              f"{sources[9][0]}  //no target",
              f"{sources[0][0]},{targets[8][0]}  //a source twice"]
    pairing = ("\r\n".join(lines) + "\r\n").encode("utf-8")
    return channels, pairing


class Monkey:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.tmp = tempfile.mkdtemp(prefix="zentrano-monkey-")
        self.program = os.path.join(self.tmp, "program")
        self.work = os.path.join(self.tmp, "work")
        self.data = os.path.join(self.tmp, "dvbviewer-data")
        self.runtime = tempfile.mkdtemp(prefix="zmk-", dir="/tmp")
        self.opener = os.path.join(self.tmp, "opener")
        for d in (os.path.join(self.program, "Help"), self.work, self.data, self.opener):
            os.makedirs(d)
        self.exe = "Zentrano.exe" if args.wine else "Zentrano"
        for f in (self.exe, "Orphants.txt", os.path.join("Help", "Zentrano.html")):
            shutil.copy2(os.path.join(args.program_dir, f), os.path.join(self.program, f))
        # The program's own folder as installed: later only the settings file may join it.
        self.program_files = self.program_listing() | {"Zentrano.ini"}
        self.opened = os.path.join(self.tmp, "opened.log")
        # The do-nothing opener under every name a desktop library might call.
        for name in ("xdg-open", "gio", "gvfs-open", "gnome-open", "kde-open", "kde-open5",
                     "x-www-browser", "www-browser", "sensible-browser", "firefox",
                     "chromium", "exo-open"):
            path = os.path.join(self.opener, name)
            with open(path, "w") as f:
                f.write(f"#!/bin/sh\necho \"$0 $*\" >> '{self.opened}'\nexit 0\n")
            os.chmod(path, 0o755)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, BROWSER="xdg-open",
                        PATH=self.opener + os.pathsep + os.environ.get("PATH", ""))
        self.channels_seed, self.pairing_seed = seeded_files(args.channels)
        self.events = collections.deque(maxlen=50)
        self.per_window = collections.Counter()
        self.starts = 0
        self.written = collections.Counter()
        self.openbox = self.standin = self.zentrano = None
        self.log_path = os.path.join(self.tmp, "zentrano.log")
        self.log_offset = 0
        self.titles = {}
        self.began = time.monotonic()

    def command(self, program, *args):
        """The command line of a program: under Wine, paths become Wine's (drive Z: is /)."""
        if not self.args.wine:
            return [program, *args]
        return ["wine", program, *(wine_path(a) if a.startswith("/") else a for a in args)]

    def program_listing(self):
        """Every file and folder under the program's folder, by its relative path."""
        found = set()
        for folder, dirs, files in os.walk(self.program):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(folder, name), self.program))
        return found

    # -- processes

    def start(self):
        self.openbox = start_openbox(self.env, os.path.join(self.tmp, "openbox.log"))
        with open(self.work_file("Zentrano.channels"), "wb") as f:
            f.write(self.channels_seed)
        with open(os.path.join(self.data, PAIRING_LIST), "wb") as f:
            f.write(self.pairing_seed)
        standin_log = os.path.join(self.tmp, "standin.log")
        with open(standin_log, "w") as log:
            data = wine_path(self.data) + "\\" if self.args.wine else self.data + "/"
            self.standin = subprocess.Popen(
                self.command(self.args.standin, self.args.channels, "--data-folder", data),
                stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT, env=self.env)
        wait_until("the stand-in", lambda: "ready" in open(standin_log).read().split())
        self.start_zentrano()

    def start_zentrano(self):
        self.starts += 1
        log = open(self.log_path, "a")
        self.zentrano = subprocess.Popen(self.command(os.path.join(self.program, self.exe)),
                                         cwd=self.work, stdout=log, stderr=subprocess.STDOUT,
                                         env=self.env)
        log.close()
        wait_until("the Step 1 window", lambda: self.check_alive() and any(
            t == STEP1_TITLE for t in self.windows().values()), timeout=60.0)

    def stop(self):
        for proc in (self.zentrano, self.standin, self.openbox):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()

    def work_file(self, name):
        return os.path.join(self.work, name)

    def check_log(self):
        with open(self.log_path, errors="replace") as f:
            f.seek(self.log_offset)
            text = f.read()
        for mark in SANITIZER_MARKS:
            if mark in text:
                raise Failure(f"a sanitizer report ({mark}):\n{text[-6000:]}")
        for mark in WINE_CRASH_MARKS if self.args.wine else ():
            if mark in text:
                raise Failure(f"a crash ({mark}):\n{text[-6000:]}")
        if found := ASSERT_LOG.search(text):
            line = text[text.rfind("\n", 0, found.start()) + 1:text.find("\n", found.end())]
            raise Failure(f"a wxWidgets assertion: {line}")

    def check_alive(self):
        self.check_log()
        return self.zentrano.poll() is None

    def check_files(self, when):
        files = [("channels", self.work_file("Zentrano.channels"), self.channels_seed),
                 ("pairing", os.path.join(self.data, PAIRING_LIST), self.pairing_seed),
                 ("settings", os.path.join(self.program, "Zentrano.ini"), None),
                 ("matching", self.work_file(MATCHING_RULES), None)]
        for kind, path, seed in files:
            if not os.path.exists(path):
                continue
            with open(path, "rb") as f:
                if f.read() == seed:
                    continue  # the seeded file, not written by the program
            self.written[kind] += 1
            result = subprocess.run(self.command(self.args.checker, kind, path),
                                    capture_output=True, text=True, env=self.env)
            if result.returncode != 0:
                raise Failure(f"{when}: {path} does not parse back: "
                              f"{(result.stdout + result.stderr).strip()}")
        strays = [n for d in (self.work, self.data) for n in os.listdir(d)
                  if n not in ("Zentrano.channels", MATCHING_RULES, PAIRING_LIST)]
        strays += sorted(self.program_listing() - self.program_files)
        if strays:
            raise Failure(f"{when}: files left behind: {strays}")

    def ended(self):
        """The program ended: through Exit (code 0) it is restarted, as a user would,
        with the seeded channel-definition file back; any other end fails the run."""
        code = self.zentrano.returncode
        self.check_log()
        if code != 0:
            raise Failure(f"Zentrano ended with exit code {code}")
        self.check_files(f"after run {self.starts}")
        self.log_offset = os.path.getsize(self.log_path)
        with open(self.work_file("Zentrano.channels"), "wb") as f:
            f.write(self.channels_seed)
        self.note("(restart)", "-")
        self.start_zentrano()

    # -- windows

    def windows(self):
        """The visible, named top-level windows of Zentrano in the order they were first
        mapped (the window manager's client list): {id: title}."""
        pid = str(self.zentrano.pid)
        ours = set(run("xdotool", "search", "--onlyvisible", "--pid", pid, "--name",
                       ".*").split())
        listed = run("xprop", "-root", "_NET_CLIENT_LIST")
        order = []
        if "#" in listed:
            order = [str(int(w.strip(), 16)) for w in listed.split("#", 1)[1].split(",")
                     if w.strip()]
        found = {}
        for w in order:
            if w in ours:
                # A window keeps its title; asked once.
                title = self.titles.get(w) or run("xdotool", "getwindowname", w).strip()
                if title:
                    self.titles[w] = title
                if title and title != "Openbox":
                    found[w] = title
        return found

    def check_no_assert(self, windows):
        for title in windows.values():
            if any(t in title for t in ASSERT_TITLES):
                raise Failure(f"a wxWidgets assertion box: {title!r}")
        # Wine's crash dialog belongs to its debugger, not to the program.
        if self.args.wine and run("xdotool", "search", "--onlyvisible", "--name",
                                  f"^{WINE_CRASH_TITLE}$").split():
            raise Failure(f"Wine's crash dialog ({WINE_CRASH_TITLE!r})")

    def note(self, title, what):
        self.events.append(f"{len(self.events_total)}: [{title}] {what}")

    # -- events

    def random_key(self):
        kind = self.rng.random()
        if kind < 0.30:
            return self.rng.choice(NAVIGATION)
        if kind < 0.42:
            return "space"
        if kind < 0.50:
            return "Return"
        if kind < 0.57:
            return "Escape"
        if kind < 0.70:
            return self.rng.choice(FKEYS)
        if kind < 0.88:
            return self.rng.choice(ACCELERATORS)
        return self.rng.choice(LETTERS)

    def event(self, number):
        if not self.check_alive():
            self.ended()
        windows = self.windows()
        self.check_no_assert(windows)
        if not windows:
            return  # between windows: the next event finds one
        ids = list(windows)
        target = ids[-1] if self.rng.random() < 0.85 or len(ids) == 1 else self.rng.choice(ids)
        title = windows[target]
        newest = target == ids[-1]
        # The newest window can be activated; one under a modal dialog never becomes
        # active, so it is not waited for.
        if newest:
            run("xdotool", "windowactivate", "--sync", target, timeout=3.0)
        else:
            run("xdotool", "windowactivate", target, timeout=3.0)
        if self.rng.random() < 0.6:
            key = self.random_key()
            what = f"key {key}"
            self.note(title, what)
            run("xdotool", "key", "--clearmodifiers", key)
        else:
            geometry = run("xdotool", "getwindowgeometry", "--shell", target)
            g = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if "WIDTH" not in g:
                return
            x = self.rng.randrange(max(1, int(g["WIDTH"])))
            y = self.rng.randrange(max(1, int(g["HEIGHT"])))
            button, repeat = self.rng.choice([("1", 1), ("1", 1), ("1", 2), ("3", 1)])
            what = f"{'double ' if repeat == 2 else ''}{'right' if button == '3' else 'left'}" \
                   f" click at {x},{y}"
            self.note(title, what)
            run("xdotool", "mousemove", "--window", target, str(x), str(y))
            run("xdotool", "click", "--repeat", str(repeat), "--delay", "60", button)
        self.per_window[title] += 1
        self.events_total.append(number)
        # Let the program handle it; an event that ends the program is seen next.
        time.sleep(0.05)
        if not self.check_alive():
            self.ended()

    def drain(self):
        """Closes every dialog and answers every question, then Exit: the program must
        end with code 0 within 30 s."""
        deadline = time.monotonic() + 30.0
        tries = collections.Counter()
        while time.monotonic() < deadline:
            if not self.check_alive():
                code = self.zentrano.returncode
                if code != 0:
                    raise Failure(f"the drain ended Zentrano with exit code {code}")
                self.check_files("after the drain")
                return
            windows = self.windows()
            self.check_no_assert(windows)
            if not windows:
                time.sleep(0.1)
                continue
            newest = list(windows)[-1]
            title = windows[newest]
            n = tries[newest]
            tries[newest] += 1
            # An open popup menu is no window of the list and takes every key but Escape:
            # every other try on a main window closes it first.
            menu = ["Escape"] if n % 2 else []
            if title == STEP1_TITLE:
                keys = menu + ["alt+x"]
            elif title == "Confirm" or title.startswith("PAIR?"):
                keys = ["alt+y"] if n % 2 == 0 else ["Return"]
            elif title.startswith("Channel Pairing"):
                keys = menu + ["alt+c"]
            else:
                keys = [["Escape"], ["alt+c"], ["Return"], ["alt+o"], ["alt+F4"]][n % 5]
            run("xdotool", "windowactivate", "--sync", newest, timeout=3.0)
            for key in keys:
                self.events.append(f"drain: [{title}] key {key}")
                run("xdotool", "key", "--clearmodifiers", key)
            # A question the keys opened can take a while to show (under Wine, on a loaded
            # machine): the next try goes to it, not to the window below it.
            before = set(windows)
            changed = time.monotonic() + 2.0
            time.sleep(0.3)
            while time.monotonic() < changed and self.check_alive() and set(self.windows()) == before:
                time.sleep(0.1)
        raise Failure(f"the drain did not end Zentrano within 30 s; windows: {self.windows()}")

    def report(self):
        print(f"monkey: seed {self.args.seed}, {len(self.events_total)} events, "
              f"{self.starts} start(s) of Zentrano{' (Windows, under Wine)' if self.args.wine else ''}"
              f", {time.monotonic() - self.began:.0f} s")
        for title, count in self.per_window.most_common():
            print(f"  {count:6d}  {title}")
        if self.written:
            print("  files written and read back: " + ", ".join(
                f"{kind} {count}" for kind, count in sorted(self.written.items())))
        if os.path.exists(self.opened):
            print(f"  Help opened {len(open(self.opened).readlines())} time(s) (do-nothing opener)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--events", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--channels", required=True)
    parser.add_argument("--wine", action="store_true",
                        help="the Windows program, stand-in and checker, run with wine")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("monkey: no DISPLAY; run it under xvfb-run (scripts/monkey does)")

    # Stopped from outside (also when started in the background, where SIGINT is
    # ignored): the processes of the run are ended all the same.
    def interrupted(signum, frame):
        raise KeyboardInterrupt
    signal.signal(signal.SIGINT, interrupted)
    signal.signal(signal.SIGTERM, interrupted)

    m = Monkey(args)
    m.events_total = []
    passed = False
    try:
        m.start()
        for number in range(1, args.events + 1):
            m.event(number)
            if number % 500 == 0:
                print(f"monkey: {number} events, {m.starts} start(s)", flush=True)
        m.drain()
        passed = True
    except Failure as e:
        print(f"monkey FAILED: {e}", file=sys.stderr)
        windows = "--windows " if args.wine else ""
        print(f"repeat with: scripts/monkey {windows}{args.events} {args.seed}", file=sys.stderr)
        print("the last 50 events:", file=sys.stderr)
        for line in m.events:
            print("  " + line, file=sys.stderr)
        shot = os.path.join(m.tmp, "failure.png")
        run("import", "-window", "root", shot)
        print(f"screenshot: {shot}; folder: {m.tmp}", file=sys.stderr)
    finally:
        m.stop()
        m.report()
    shutil.rmtree(m.runtime, ignore_errors=True)
    if passed and not os.environ.get("ZENTRANO_MONKEY_KEEP"):
        shutil.rmtree(m.tmp, ignore_errors=True)
    print(f"monkey {'passed' if passed else 'failed'}: seed {args.seed}")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
