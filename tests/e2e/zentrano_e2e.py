#!/usr/bin/env python3
"""End-to-end tests of the real Zentrano binary, driven by keys alone.

Each case runs on the display of its own `xvfb-run -a` (see CMakeLists.txt), starts openbox
there (keys reach the main window again after a dialog only with a window manager), copies
the program into a temporary folder (it writes its settings file beside itself), runs it in
a temporary working folder, with the DVBViewer stand-in where the case needs DVBViewer, and
checks the files it wrote byte for byte. The expected bytes are built here from the demo
channel file, by the rules of the file formats, not by any code of the program.

    zentrano_e2e.py CASE --program-dir DIR --standin FILE --channels FILE.json [--wine]

With --wine the program and the stand-in are the Windows ones (Zentrano.exe,
dvbviewer-standin.exe), run with `wine` in the WINEPREFIX of the environment; the files
they write are checked against the same expectations as the Linux program's.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WINE = False  # set by --wine
DEMO_CHANNELS = None

STEP1_TITLE = "Define EPG Source and Target Channels - Step 1"
LAUNCH_TITLE = "Launch DVBViewer"
SEARCH_TITLE = "Search"
PAIRING_TITLE = "Channel Pairing - Step 2"
CRITERIA_TITLE = "Auto Pair Match/Search Criteria"
INFO_TITLE = "Information"
BOM = b"\xef\xbb\xbf"

# What the roads below see and press, in the program's language. The German road runs with
# LANGUAGE=de and must write the very bytes the English one does.
ENGLISH = {
    "language": "en",
    "step1_title": STEP1_TITLE, "search_title": SEARCH_TITLE, "pairing_title": PAIRING_TITLE,
    "error_title": "Error",
    "criteria_title": CRITERIA_TITLE, "info_title": INFO_TITLE, "load_report_title": "Load Report",
    "pair_question": "PAIR?    (Match type: {})",
    "match_types": None,  # AUTO_PAIR_TYPES
    "notice_start": "This is OK if:", "notice_has": "Go back to Step 1.",
    "result": "Auto Pair Session Finished.\nPairings Done: {}",
    "search": "alt+e", "name": "alt+n", "save": "alt+s", "pairing": "alt+c", "copy": "alt+c",
    "load_report": "alt+l", "auto_pair": "alt+a", "go": "alt+g", "yes": "alt+y",
    "close": "alt+c", "exit": "alt+x",
}
GERMAN = dict(
    ENGLISH, language="de", locale="de_DE.UTF-8",
    step1_title="EPG-Quell- und Zielkanäle festlegen – Schritt 1", search_title="Suche",
    pairing_title="Kanalzuordnung – Schritt 2",
    criteria_title="Automatisch zuordnen – Such- und Vergleichskriterien",
    info_title="Information", load_report_title="Ladebericht", error_title="Fehler",
    pair_question="ZUORDNEN?    (Übereinstimmung: {})",
    match_types=["Exakt", "Quellname im Zielnamen", "Zielname im Quellnamen",
                 "Erste 3 Zeichen", "Beliebige 5 Zeichen"],
    notice_start="Das ist in Ordnung, wenn:", notice_has="Gehen Sie zurück zu Schritt 1.",
    result="Automatisches Zuordnen beendet.\nZuordnungen: {}",
    search="alt+u", pairing="alt+k", copy="alt+k", auto_pair="alt+z", go="alt+l", yes="alt+j",
    exit="alt+b",
)
UI = ENGLISH
TV, RADIO = 8, 16


class Failure(Exception):
    pass


# ----------------------------------------------------------------------------------------
# The demo channel list, read the way DVBViewer's channel list is meant.


def epg_id(row):
    """The channel's EPG ID: SID + TID * 2^16 + NID * 2^32 + (tuner type + 1) * 2^48."""
    tuner = int(row[4]) & 0xFF
    if tuner == 6:
        v = int(row[6]) & 0xFFFFFFFF
        sid, tid, nid = v & 0xFFFF, v >> 16, int(row[7]) & 0xFFFF
        sid, tid, nid = sid or 1, tid or 1, nid or 1
    else:
        sid, tid, nid = int(row[26]) & 0xFFFF, int(row[23]) & 0xFFFF, int(row[25]) & 0xFFFF
    value = sid + (tid << 16) + (nid << 32) + (((tuner + 1) & 0xFF) << 48)
    return value - (1 << 64) if value >= 1 << 63 else value


def channel_tree(channels_json):
    """The channels as the left tree shows them: [(root, [(category, [channel])])], roots
    and categories in order of first appearance (names compared without case), channels in
    list order; the first row of an ID counts, rows neither TV nor radio are left out."""
    with open(channels_json, encoding="utf-8") as f:
        rows = json.load(f)["channels"]
    seen = set()
    roots = {}
    for row in rows:
        cid = epg_id(row)
        if cid in seen:
            continue
        seen.add(cid)
        if not int(row[3]) & (TV | RADIO):
            continue
        root, name, category = str(row[0]), str(row[1]), str(row[2])
        r = roots.setdefault(root.casefold(), (root, {}))
        c = r[1].setdefault(category.casefold(), (category, []))
        c[1].append({"id": cid, "root": root, "category": category, "name": name})
    return [(r[0], list(r[1].values())) for r in roots.values()]


def channels_file_bytes(sources, targets):
    """Zentrano.channels: UTF-8 with BOM, CR LF, a blank line after each section; the
    section of the first marked channel in tree order comes first."""
    sections = []
    for title, marked in (("Sources", sources), ("Targets", targets)):
        if marked:
            sections.append((marked[0]["order"], title, marked))
    text = ""
    for _, title, marked in sorted(sections):
        text += f"[{title}]\r\n"
        for ch in marked:
            text += f"{ch['id']}={ch['root']}\\{ch['category']}\\{ch['name']}\r\n"
        text += "\r\n"
    return BOM + text.encode("utf-8")


def tree_walk(tree):
    """Every channel in the order of the tree, numbered."""
    out = []
    for _, categories in tree:
        for _, channels in categories:
            for ch in channels:
                out.append(dict(ch, order=len(out)))
    return out



# ----------------------------------------------------------------------------------------
# The pairing list and auto pair, by their own rules.

PAIRING_LIST = "VORUzozingList.txt"


def name_path(ch):
    return f"{ch['root']}\\{ch['category']}\\{ch['name']}"


def comma_item(text):
    """An item of comma text: quoted (quotes doubled) when it holds a blank (a code of 32
    or less), a comma or a quote."""
    if not any(c <= " " or c in ',"' for c in text):
        return text
    return '"' + text.replace('"', '""') + '"'


def pairing_list_bytes(sources, pairings):
    """The pairing list as written: one line per source (in the order of the source tree)
    that has targets, the targets in the order they were paired; UTF-8 without BOM, CR LF
    after every line. `pairings` maps a source's ID to its targets."""
    text = ""
    for source in sources:
        targets = pairings.get(source["id"], [])
        if not targets:
            continue
        text += ",".join(str(ch["id"]) for ch in [source] + targets)
        text += "  //" + name_path(source) + " -> "
        text += ",".join(comma_item(name_path(t)) for t in targets) + "\r\n"
    return text.encode("utf-8")


AUTO_PAIR_TYPES = ["Exact", "Source name in Target name", "Target name in Source name",
                   "First 3 Characters", "Any 5 Characters"]


def auto_pair_key(name):
    """A name as the design defaults compare it: without blanks and "-", case ignored
    (the names the cases use are ASCII, where folding is lower-casing)."""
    if not name.isascii():
        raise Failure(f"auto pair model: {name!r} is not ASCII")
    return name.replace(" ", "").replace("-", "").lower()


def auto_pair_matches(match_type, source, target):
    s, t = auto_pair_key(source), auto_pair_key(target)
    if match_type == 0:
        return s == t
    if match_type == 1:
        return s in t
    if match_type == 2:
        return t in s
    if match_type == 3:
        return len(s) >= 3 and len(t) >= 3 and s[:3] == t[:3]
    return len(s) >= 5 and len(t) >= 5 and any(s[i:i + 5] in t for i in range(len(s) - 4))


def auto_pair_model(sources, targets, paired, answers, aliases=(), never=None):
    """One auto pair with the design defaults (all five types, types 3 and 4 asked):
    for each type, each source takes each free target that matches, in tree order.
    `answers` (True = Yes) answers the questions in turn; "never" answers No and adds the
    pair to `never`. With the user's rules: names of one alias group (a list of names)
    are an exact match (type 0); a pair of name paths in `never` (a set) is not proposed.
    Returns the pairings made [(source, target, type)] and the questions asked
    [(source, target, type)]."""
    free = [t for t in targets if t["id"] not in paired]
    answers = list(answers)
    never = set() if never is None else never
    made, asked = [], []

    def aliased(a, b):
        keys = [{auto_pair_key(n) for n in group} for group in aliases]
        return any(auto_pair_key(a) in k and auto_pair_key(b) in k for k in keys)

    for match_type in range(5):
        for source in sources:
            for target in list(free):
                if not (auto_pair_matches(match_type, source["name"], target["name"])
                        or (match_type == 0 and aliased(source["name"], target["name"]))):
                    continue
                if (name_path(source), name_path(target)) in never:
                    continue
                if match_type >= 3:
                    asked.append((source, target, match_type))
                    answer = answers.pop(0) if answers else False
                    if answer == "never":
                        never.add((name_path(source), name_path(target)))
                    if answer is not True:
                        continue
                free.remove(target)
                made.append((source, target, match_type))
    return made, asked


# ----------------------------------------------------------------------------------------
# The X session: openbox, windows of a process, keys, screenshots.


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def wait_until(what, condition, timeout=15.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def start_openbox(env, log_path, timeout=60.0):
    """Starts openbox on the display of env and waits until it manages it (the desktops exist:
    before, xdotool fails to count them). An openbox that ends first, as when it could not open
    the display yet, is started again; on a failure its last output is shown."""
    deadline = time.monotonic() + timeout
    with open(log_path, "ab") as log:
        while True:
            openbox = subprocess.Popen(["openbox"], stdout=log, stderr=subprocess.STDOUT, env=env)
            while openbox.poll() is None and time.monotonic() < deadline:
                if subprocess.run(["xdotool", "get_num_desktops"], capture_output=True,
                                  env=env).returncode == 0:
                    return openbox
                time.sleep(0.05)
            if time.monotonic() >= deadline:
                if openbox.poll() is None:
                    openbox.kill()
                    openbox.wait()
                with open(log_path, errors="replace") as f:
                    last = " | ".join(dict.fromkeys(f.read().splitlines()[-3:]))
                raise Failure(f"timed out after {timeout:.0f} s waiting for openbox ({last})")
            time.sleep(0.25)


class Session:
    def __init__(self, args, name):
        self.args = args
        self.name = name
        self.tmp = tempfile.mkdtemp(prefix=f"zentrano-e2e-{name}-")
        self.program = os.path.join(self.tmp, "program")
        self.work = os.path.join(self.tmp, "work")
        # Short: the stand-in's socket path in it must fit a Unix socket address.
        self.runtime = tempfile.mkdtemp(prefix="zen-", dir="/tmp")
        self.data = os.path.join(self.tmp, "dvbviewer-data")
        os.makedirs(os.path.join(self.program, "Help"))
        os.makedirs(self.work)
        self.exe = "Zentrano.exe" if args.wine else "Zentrano"
        for f in (self.exe, "Orphants.txt", os.path.join("Help", "Zentrano.html")):
            shutil.copy2(os.path.join(args.program_dir, f), os.path.join(self.program, f))
        # The catalogs and the pages in other languages, as the packages place them.
        if os.path.isdir(os.path.join(args.program_dir, "locale")):
            shutil.copytree(os.path.join(args.program_dir, "locale"),
                            os.path.join(self.program, "locale"))
        for name in os.listdir(args.program_dir):
            if name.startswith("Orphants.") and name != "Orphants.txt":
                shutil.copy2(os.path.join(args.program_dir, name), self.program)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, LANGUAGE=UI["language"])
        if args.wine and UI["language"] != "en":
            # Wine takes the user's interface language from the Unix locale of its process.
            self.env.update(windows_locale_env(self.tmp, UI["locale"]))
        self.openbox = None
        self.standin = None
        self.zentrano = None
        self.zentrano_log = os.path.join(self.tmp, "zentrano.log")
        self.standin_log = os.path.join(self.tmp, "standin.log")
        self.shots = 0

    # -- processes

    def start_openbox(self):
        # A minute: on a busy machine openbox under Wine's tests took more than 15 s.
        self.openbox = start_openbox(self.env, os.path.join(self.tmp, "openbox.log"))

    def command(self, program, *args):
        """The command line of a program: under Wine, paths become Wine's (drive Z: is /)."""
        if not self.args.wine:
            return [program, *args]
        return ["wine", program, *(wine_path(a) if a.startswith("/") else a for a in args)]

    def start_standin(self, channels=None, options=()):
        with open(self.standin_log, "w") as log:
            # Its standard input stays open while it serves; its end stops the stand-in.
            self.standin = subprocess.Popen(
                self.command(self.args.standin, channels or self.args.channels,
                             "--data-folder", self.data, *options),
                stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT, env=self.env)

        def ready():
            if self.standin.poll() is not None:
                raise Failure(f"the stand-in ended ({self.standin.returncode}): "
                              + open(self.standin_log).read())
            return "ready" in open(self.standin_log).read().split()
        wait_until("the stand-in's ready", ready)

    def start_zentrano(self):
        with open(self.zentrano_log, "w") as log:
            self.zentrano = subprocess.Popen(self.command(os.path.join(self.program, self.exe)),
                                             cwd=self.work, stdout=log,
                                             stderr=subprocess.STDOUT, env=self.env)

    def zentrano_exit_code(self, timeout=30.0 if WINE else 15.0):
        try:
            return self.zentrano.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"Zentrano did not end within {timeout:.0f} s") from None

    def alive(self):
        return self.zentrano.poll() is None

    def stop_standin(self):
        """Ends the stand-in the way it is meant to end: a line "quit" on its input."""
        try:
            self.standin.stdin.write(b"quit\n")
            self.standin.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        self.standin.wait(15)

    def stop(self):
        for proc in (self.zentrano, self.standin, self.openbox):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()

    # -- windows

    def windows(self):
        """The visible, named windows of Zentrano: {id: title}."""
        out = run("xdotool", "search", "--onlyvisible", "--pid", str(self.zentrano.pid),
                  "--name", ".*", check=False)
        found = {}
        for w in out.split():
            title = run("xdotool", "getwindowname", w, check=False).strip()
            if title and title != "Openbox":
                found[w] = title
        return found

    def wait_window(self, title, timeout=20.0):
        def find():
            if not self.alive():
                raise Failure(f"Zentrano ended ({self.zentrano.returncode}) while waiting for "
                              f"the window {title!r}")
            return next((w for w, t in self.windows().items() if t == title), None)
        return wait_until(f"the window {title!r}", find, timeout)

    def wait_new_window(self, before, timeout=10.0):
        """A window that was not among `before`: (id, title)."""
        def find():
            if not self.alive():
                raise Failure(f"Zentrano ended ({self.zentrano.returncode}) while waiting for "
                              "a new window")
            return next(((w, t) for w, t in self.windows().items() if w not in before), None)
        return wait_until("a new window", find, timeout)

    def wait_gone(self, window, timeout=10.0):
        wait_until(f"window {window} to close",
                   lambda: not self.alive() or window not in self.windows(), timeout)

    def close_with(self, window, *keys):
        """Presses the keys in `window`, then waits until it has closed."""
        self.keys(window, *keys)
        self.wait_gone(window)

    def expect_exit_code_0(self):
        """Waits for Zentrano to end; it must end with exit code 0."""
        code = self.zentrano_exit_code()
        expect(code == 0, f"Zentrano's exit code is {code}, expected 0")

    def keys(self, window, *keys):
        """Activates `window`, then presses the keys one by one."""
        run("xdotool", "windowactivate", "--sync", window)
        for key in keys:
            run("xdotool", "key", "--clearmodifiers", key)

    def settle(self, window, timeout=10.0):
        """Waits until two pictures of `window` in a row are equal: the program has handled
        the keys and updated its buttons, which it does when it is idle."""
        def picture():
            return subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                                  capture_output=True).stdout
        last = [picture()]

        def settled():
            time.sleep(0.1)
            now = picture()
            same = now == last[0] and len(now) > 0
            last[0] = now
            return same
        wait_until(f"window {window} to settle", settled, timeout, interval=0)

    def type(self, window, text):
        run("xdotool", "windowactivate", "--sync", window)
        run("xdotool", "type", "--delay", "40", text)

    def save_channels(self, window):
        """Alt+S, then waits until the channel file has changed. A button pressed by its
        key fires only after GTK has shown it pressed for a moment; a further key that
        moves the focus before then cancels it."""
        path = self.work_file("Zentrano.channels")
        before = read_bytes(path) if os.path.exists(path) else None
        self.keys(window, UI["save"])
        wait_until("Save Channels to write Zentrano.channels",
                   lambda: os.path.exists(path) and read_bytes(path) != before)

    def mark_by_search(self, main, marks, walk):
        """Marks channels through the search (Alt+E): for each (channel, role) types the
        channel's name, steps on with F8 to it among the matches and presses F12 once
        for a source, twice for a target."""
        before = self.windows()
        self.keys(main, UI["search"])
        search, title = self.wait_new_window(before)
        expect(title == UI["search_title"], f"{UI['search']} opened {title!r}, not the search")
        for ch, role in marks:
            text = ch["name"]
            found = [c for c in walk if text.upper() in c["name"].upper()]
            steps = [c["id"] for c in found].index(ch["id"])
            # Alt+N: the name box; its old text selected, then typed over.
            self.keys(search, UI["name"], "ctrl+a")
            self.type(search, text)
            self.keys(search, *(["F8"] * steps), *(["F12"] * (1 if role == "source" else 2)))
            self.settle(main)
        self.close_with(search, "Escape")

    def wait_file_change(self, path, before, what, timeout=15.0):
        wait_until(what, lambda: os.path.exists(path) and read_bytes(path) != before, timeout)

    def screenshot(self, label):
        self.shots += 1
        path = os.path.join(self.tmp, f"{self.shots:02d}-{label}.png")
        run("import", "-window", "root", path, check=False)
        return path

    def diagnostics(self):
        lines = [f"test folder: {self.tmp}", f"screenshot: {self.screenshot('failure')}"]
        if self.zentrano and self.alive():
            lines.append("windows of Zentrano: " + repr(self.windows()))
        for log in (self.zentrano_log, self.standin_log):
            if os.path.exists(log) and os.path.getsize(log):
                lines.append(f"{os.path.basename(log)}:\n" + open(log, errors="replace").read())
        return "\n".join(lines)

    # -- files

    def work_file(self, name):
        return os.path.join(self.work, name)

    def settings_file(self):
        return os.path.join(self.program, "Zentrano.ini")


def windows_locale_env(folder, name):
    """The environment that gives Wine's programs the locale `name` (de_DE.UTF-8) as the
    user's interface language, its data compiled into `folder`: the system need not have it."""
    locales = os.path.join(folder, "locales")
    os.makedirs(locales, exist_ok=True)
    language, _, charset = name.partition(".")
    result = subprocess.run(["localedef", "-i", language, "-f", charset,
                             os.path.join(locales, name)], capture_output=True, text=True)
    # localedef answers 1 for warnings alone; what counts is that the locale was made.
    if not os.path.isdir(os.path.join(locales, name)):
        raise Failure(f"localedef could not make {name}: {result.stderr.strip()}")
    return {"LOCPATH": locales, "LC_ALL": name, "LANG": name}


def wine_path(path):
    """A Linux path as Wine's programs see it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def expect_bytes(what, path, expected):
    if not os.path.exists(path):
        raise Failure(f"{what}: {path} was not written")
    actual = read_bytes(path)
    if actual != expected:
        raise Failure(f"{what}: {path} differs\n  expected: {expected!r}\n  actual:   {actual!r}")


def clipboard_text():
    """The text of the X clipboard, asked of its owner with Tk; None while it has none."""
    script = ("import sys, tkinter\nr = tkinter.Tk()\nr.withdraw()\n"
              "try:\n    sys.stdout.write(r.clipboard_get(type='UTF8_STRING'))\n"
              "except tkinter.TclError:\n    sys.exit(3)\n")
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                            timeout=10)
    if result.returncode == 3:
        return None
    if result.returncode != 0:
        raise Failure("the clipboard could not be read: " + result.stderr.strip())
    return result.stdout

def expect(condition, message):
    if not condition:
        raise Failure(message)


# ----------------------------------------------------------------------------------------
# The cases


def case_main_road(s):
    """Mark a source and a target with the keys, save, exit: the channel file holds exactly
    them (an orphan of an earlier save is gone), and the settings file keeps its other
    section and the window's geometry, rewritten with BOM and CR LF."""
    walk = tree_walk(channel_tree(s.args.channels))
    first, second = walk[0], walk[1]

    # An earlier save, with a channel DVBViewer no longer has.
    with open(s.work_file("Zentrano.channels"), "wb") as f:
        f.write(BOM + "[Targets]\r\n4242=Old Sat\\Gone\\Lost Channel\r\n".encode())
    sizes = [("frmMain.Top", 40), ("frmMain.Left", 50), ("frmMain.Width", 1000),
             ("frmMain.Height", 700), ("frmMain.WindowState", 0),
             ("frmMain.pnlLeftBack.Width", 320)]
    settings = "[Globals]\nLanguage=English\n\n[Sizes]\n" + "".join(
        f"{k}={v}\n" for k, v in sizes)
    with open(s.settings_file(), "wb") as f:
        f.write(settings.encode())

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(UI["step1_title"])
    print("Step 1 window:", s.screenshot("step1"))
    # The first root is selected: Down to its first category, Down to its first channel.
    s.keys(main, "Down", "Down", "space", "Down", "space", "space")
    s.settle(main)
    print("marked:", s.screenshot("marked"))
    s.save_channels(main)
    s.keys(main, UI["exit"])
    s.expect_exit_code_0()

    expect_bytes("the channel file", s.work_file("Zentrano.channels"),
                 channels_file_bytes([first], [second]))
    expected_settings = BOM + ("[Globals]\r\nLanguage=English\r\n\r\n[Sizes]\r\n" + "".join(
        f"{k}={v}\r\n" for k, v in sizes) + "\r\n").encode()
    expect_bytes("the settings file", s.settings_file(), expected_settings)


def window_frame_rect(window):
    """The rectangle of `window` with the window manager's frame: (left, top, width,
    height), or None while the frame is not told yet."""
    info = run("xwininfo", "-id", window)
    def value(label):
        return int(info.split(label, 1)[1].split()[0])
    extents = run("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    if "=" not in extents:
        return None
    left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
    return (value("Absolute upper-left X:") - left, value("Absolute upper-left Y:") - top,
            value("Width:") + left + right, value("Height:") + top + bottom)


def case_late_window_manager(s):
    """The window manager stops for a moment while the program starts, as a busy one does,
    longer than the toolkit waits for it to tell its frames: the Step 1 window comes up at
    its stored place and size, frame included, and the settings file keeps them."""
    sizes = [("frmMain.Top", 40), ("frmMain.Left", 50), ("frmMain.Width", 1000),
             ("frmMain.Height", 700), ("frmMain.WindowState", 0),
             ("frmMain.pnlLeftBack.Width", 320)]
    settings = "[Globals]\r\nLanguage=English\r\n\r\n[Sizes]\r\n" + "".join(
        f"{k}={v}\r\n" for k, v in sizes) + "\r\n"
    with open(s.settings_file(), "wb") as f:
        f.write(BOM + settings.encode())

    s.start_standin()
    s.openbox.send_signal(signal.SIGSTOP)
    try:
        s.start_zentrano()
        # The window exists before it is mapped; the toolkit then waits a second for the
        # window manager to tell its frames.
        wait_until("the Step 1 window to be made", lambda: run(
            "xdotool", "search", "--pid", str(s.zentrano.pid), "--name", UI["step1_title"],
            check=False).strip(), timeout=20)
        time.sleep(1.5)
    finally:
        s.openbox.send_signal(signal.SIGCONT)
    main = s.wait_window(UI["step1_title"])
    placed = (50, 40, 1000, 700)
    try:
        wait_until("the Step 1 window at its stored place and size",
                   lambda: window_frame_rect(main) == placed, timeout=10)
    except Failure:
        raise Failure(f"the Step 1 window is at {window_frame_rect(main)}, not {placed}") \
            from None
    s.keys(main, UI["exit"])
    s.expect_exit_code_0()
    expect_bytes("the settings file", s.settings_file(), BOM + settings.encode())


def case_unsaved_marks(s):
    """Exit with unsaved marks asks first: No (the default, Return) keeps the window, Yes
    ends the program without writing the channel file."""
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.keys(main, "Down", "Down", "space")
    s.settle(main)

    before = s.windows()
    s.keys(main, "alt+x")
    box, title = s.wait_new_window(before)
    print(f"question ({title!r}):", s.screenshot("question"))
    s.close_with(box, "Return")
    expect(s.alive(), "Zentrano ended, though the default answer No was given")
    expect(main in s.windows(), "the Step 1 window is gone after No")

    before = s.windows()
    s.keys(main, "alt+x")
    box, _ = s.wait_new_window(before)
    s.keys(box, "alt+y")
    s.expect_exit_code_0()
    expect(not os.path.exists(s.work_file("Zentrano.channels")),
           "Zentrano.channels was written though the marks were not saved")
    expect(os.path.exists(s.settings_file()), "the settings file was not written at exit")


def case_mark_category_undo(s):
    """Marks the category's first channel as a source with Space, then the whole first
    category as targets through the tree's menu (menu key, T, Yes), undoes that with
    Ctrl+Z and saves: the file holds the marks from before the marking, the one source.
    Marks the category again and saves: exactly the category's channels as targets."""
    tree = channel_tree(s.args.channels)
    walk = tree_walk(tree)
    first_category = {ch["id"] for ch in tree[0][1][0][1]}
    targets = [ch for ch in walk if ch["id"] in first_category]

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)

    def mark_category():
        before = s.windows()
        s.keys(main, "Menu")
        # The menu takes the keys once it is up; T is "Mark all as &Target".
        time.sleep(0.5)
        run("xdotool", "key", "--clearmodifiers", "t")
        box, title = s.wait_new_window(before)
        print(f"question ({title!r}):", s.screenshot("mark-all-question"))
        s.close_with(box, "alt+y")
        s.settle(main)

    # The first root is selected: Down to its first category, Down to its first channel.
    s.keys(main, "Down")
    s.keys(main, "Down")
    s.keys(main, "space")
    s.settle(main)
    s.keys(main, "Up")
    mark_category()
    print("marked:", s.screenshot("category-marked"))
    s.keys(main, "ctrl+z")
    s.settle(main)
    print("undone:", s.screenshot("undone"))
    expect(not os.path.exists(s.work_file("Zentrano.channels")), "undo wrote a file")
    s.save_channels(main)
    expect_bytes("the channel file after the undo", s.work_file("Zentrano.channels"),
                 channels_file_bytes(targets[:1], []))
    mark_category()
    s.save_channels(main)
    s.keys(main, "alt+x")
    s.expect_exit_code_0()
    expect_bytes("the channel file", s.work_file("Zentrano.channels"),
                 channels_file_bytes([], targets))


def refusal(s, keys):
    s.start_zentrano()
    prompt = s.wait_window(LAUNCH_TITLE)
    print("launch prompt:", s.screenshot("launch-prompt"))
    s.keys(prompt, *keys)
    s.expect_exit_code_0()
    written = sorted(os.listdir(s.work)) + sorted(
        f for f in os.listdir(s.program) if f.endswith(".ini"))
    expect(not written, f"the refused start wrote {written}")


def case_refusal(s):
    """Without DVBViewer the launch prompt shows; Escape ends the program, code 0, and no
    file is written."""
    refusal(s, ["Escape"])


def case_refusal_cancel(s):
    """The same with the prompt's Cancel button (Alt+C)."""
    refusal(s, ["alt+c"])


def case_search_keys(s):
    """Search by keys: the name finds its first match, F8 the next, F12 marks it a source;
    after Escape and Alt+S the channel file holds that channel as the only source."""
    walk = tree_walk(channel_tree(s.args.channels))
    matches = [ch for ch in walk if "zdf" in ch["name"].casefold()]
    expect(len(matches) >= 2, "the demo list has fewer than two channels named like ZDF")

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    before = s.windows()
    s.keys(main, "alt+e")
    search, title = s.wait_new_window(before)
    expect(title == SEARCH_TITLE, f"Alt+E opened {title!r}, not the search")
    s.type(search, "zdf")
    s.keys(search, "F8", "F12")
    s.settle(main)
    print("search:", s.screenshot("search"))
    s.close_with(search, "Escape")
    s.save_channels(main)
    s.keys(main, "alt+x")
    s.expect_exit_code_0()
    expect_bytes("the channel file", s.work_file("Zentrano.channels"),
                 channels_file_bytes([matches[1]], []))


def expect_auto_pair_result(s, before, done, after):
    """The result box of an Auto Pair run, opened after `before`, says it made `done`
    pairings; it is closed with Return."""
    result, title = s.wait_new_window(before)
    expect(title == UI["info_title"], f"{after}: {title!r} opened, not the result")
    print("result:", s.screenshot("result"))
    # The box's text is a selectable label: Tab selects it all, Ctrl+C copies it.
    s.keys(result, "Tab", "ctrl+c")
    first_line = UI["result"].split("\n")[0]
    text = wait_until("the result's text on the clipboard",
                      lambda: (t := clipboard_text()) and first_line in t and t)
    want = UI["result"].format(done)
    expect(text.replace("\r\n", "\n") == want, f"the result says {text!r}, expected {want!r}")
    s.close_with(result, "Return")


def case_pairing_road(s):
    """The whole road by keys: a pairing list with faulty lines lies in DVBViewer's data
    folder; sources and targets are marked and saved; Channel Pairing shows the notice
    once (Escape), saves the good line alone, auto pairs with the design defaults (types
    0 to 2 without a question, types 3 and 4 asked: Yes and No, by Alt+Y and Return),
    saves, closes, exits. The list written is the one built here from the demo channels.
    A second visit loads that list without a notice."""
    walk = tree_walk(channel_tree(s.args.channels))

    def channel(name):
        found = [ch for ch in walk if ch["name"] == name]
        expect(found, f"the demo list has no channel named {name!r}")
        return found[0]

    def channel_after(name, first):
        found = [ch for ch in walk if ch["name"] == name and ch["order"] > first["order"]]
        expect(found, f"the demo list has no second channel named {name!r}")
        return found[0]

    # Chosen so that each match type pairs something: Jukebox/Jukebox exact (0), KiKA in
    # KiKA HD and ZDF in ZDF HD (1), SAT.1 in SAT.1 Bayern (2), MDR Sachsen/MDR KULTUR
    # and Eurosport 1 Deutschland/Eurosport 2 HD only by their first three (3), Disney
    # Channel/Channel21 HD and the Eurosports again only by five in a row (4).
    sources = [channel(n) for n in ("KiKA", "ZDF", "MDR Sachsen", "SAT.1 Bayern",
                                    "Disney Channel", "Eurosport 1 Deutschland", "Jukebox")]
    targets = [channel(n) for n in ("KiKA HD", "ZDF HD", "ZDFinfo HD", "SAT.1",
                                    "Eurosport 2 HD", "Channel21 HD", "MDR KULTUR")]
    targets.append(channel_after("Jukebox", channel("Jukebox")))
    sources.sort(key=lambda ch: ch["order"])
    targets.sort(key=lambda ch: ch["order"])
    by_name = {ch["name"]: ch for ch in sources}
    zdf, zdf_info = by_name["ZDF"], channel("ZDFinfo HD")

    # The list of an earlier run: the good line pairs ZDF with ZDFinfo HD; an unknown
    # source ID, and a target item that is no number ("x12" would be: hexadecimal), make
    # the other two faulty.
    unknown = 4242
    expect(all(ch["id"] != unknown for ch in walk), "the unknown ID is a demo channel")
    placed = (f"{zdf['id']},{zdf_info['id']}  //{name_path(zdf)} -> {name_path(zdf_info)}\r\n"
              f"{unknown},{channel('KiKA HD')['id']}  //gone\r\n"
              f"{by_name['SAT.1 Bayern']['id']},ZDF  //a name, no number\r\n").encode()
    os.makedirs(s.data, exist_ok=True)
    pairing_list = os.path.join(s.data, PAIRING_LIST)
    with open(pairing_list, "wb") as f:
        f.write(placed)
    loaded = {zdf["id"]: [zdf_info]}

    # Questions in turn: type 3 MDR (Yes), type 3 Eurosport (No), type 4 Disney/Channel21
    # (No), type 4 Eurosport again (Yes): a target declined once is asked again later.
    answers = [True, False, False, True]
    made, asked = auto_pair_model(sources, targets, {zdf_info["id"]}, answers)
    expect(len(asked) == len(answers) and [q[2] for q in asked] == [3, 3, 4, 4],
           "the chosen channels do not give the questions planned: "
           + repr([(q[0]["name"], q[1]["name"], q[2]) for q in asked]))
    expect(sorted({m[2] for m in made}) == [0, 1, 2, 3, 4],
           "the chosen channels do not pair by every match type")
    pairings = {k: list(v) for k, v in loaded.items()}
    for source, target, _ in made:
        pairings.setdefault(source["id"], []).append(target)

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(UI["step1_title"])
    s.mark_by_search(main, [(ch, "source") for ch in sources]
                     + [(ch, "target") for ch in targets], walk)
    print("marked:", s.screenshot("marked"))
    s.save_channels(main)
    expect_bytes("the channel file", s.work_file("Zentrano.channels"),
                 channels_file_bytes(sources, targets))

    # Channel Pairing: the notice about the faulty lines, once the window is on screen.
    s.keys(main, UI["pairing"])
    pairing = s.wait_window(UI["pairing_title"])
    notice = s.wait_window(UI["info_title"])
    print("notice:", s.screenshot("notice"))
    s.keys(notice, UI["copy"])  # Copy: the notice's text to the clipboard
    notice_text = wait_until("the notice's text on the clipboard", clipboard_text)
    expect(notice_text.startswith(UI["notice_start"]) and UI["notice_has"] in notice_text,
           f"the notice says {notice_text!r}")
    s.close_with(notice, "Escape")
    expect(pairing in s.windows(), "the pairing window closed with the notice")

    # The load report (Alt+L, copied with Alt+C) names the two faulty lines, each followed
    # by what is wrong with it (two different faults), and not the good line.
    before = s.windows()
    s.keys(pairing, UI["load_report"])
    report, title = s.wait_new_window(before)
    expect(title == UI["load_report_title"], f"Alt+L opened {title!r}, not the load report")
    s.keys(report, UI["copy"])
    text = wait_until("the load report on the clipboard",
                      lambda: (t := clipboard_text()) and t != notice_text and t)
    lines = text.replace("\r\n", "\n").split("\n")
    faulty = [line.decode() for line in placed.split(b"\r\n")[1:3]]
    expect([line for line in lines if not line.startswith(" ")] == faulty
           and len(lines) == 4 and lines[1].endswith(" 4242") and lines[3].endswith(" ZDF")
           and lines[1].split(":")[0] != lines[3].split(":")[0],
           f"the load report says {lines!r}")
    s.close_with(report, "Escape")

    # Save: the good line alone, the faulty ones gone.
    s.keys(pairing, UI["save"])
    s.wait_file_change(pairing_list, placed, "Save Pairings to write the list")
    expect_bytes("the pairing list saved after loading", pairing_list,
                 pairing_list_bytes(sources, loaded))

    # Auto Pair with the criteria as they come.
    before = s.windows()
    s.keys(pairing, UI["auto_pair"])
    criteria, title = s.wait_new_window(before)
    expect(title == UI["criteria_title"], f"Alt+A opened {title!r}, not the criteria")
    print("criteria:", s.screenshot("criteria"))
    before = s.windows()
    s.keys(criteria, UI["go"])
    for number, (source, target, match_type) in enumerate(asked, 1):
        box, title = s.wait_new_window(before)
        want = UI["pair_question"].format((UI["match_types"] or AUTO_PAIR_TYPES)[match_type])
        expect(title == want, f"question {number} ({source['name']} - {target['name']}) "
                              f"is {title!r}, expected {want!r}")
        print(f"question {number}:", s.screenshot(f"question-{number}"))
        before = s.windows()
        s.close_with(box, UI["yes"] if answers[number - 1] else "Return")
    expect_auto_pair_result(s, before, len(made), "after the last answer")

    s.settle(pairing)
    print("paired:", s.screenshot("paired"))
    saved = read_bytes(pairing_list)
    s.keys(pairing, UI["save"])
    s.wait_file_change(pairing_list, saved, "Save Pairings to write the list again")
    expected = pairing_list_bytes(sources, pairings)
    expect_bytes("the pairing list after auto pair", pairing_list, expected)
    s.close_with(pairing, UI["close"])
    s.keys(main, UI["exit"])
    s.expect_exit_code_0()

    # Second visit: the list now fits the channels, so no notice.
    s.start_zentrano()
    main = s.wait_window(UI["step1_title"])
    before = s.windows()
    s.keys(main, UI["pairing"])
    pairing = s.wait_window(UI["pairing_title"])
    s.settle(pairing)
    time.sleep(1.0)  # the notice would come right after the first painting
    others = {w: t for w, t in s.windows().items() if w not in before and w != pairing}
    print("second visit:", s.screenshot("second-visit"))
    expect(not others, f"the second visit opened {others}")
    s.close_with(pairing, UI["close"])
    s.keys(main, UI["exit"])
    code = s.zentrano_exit_code()
    expect(code == 0, f"Zentrano's exit code is {code} after the second visit, expected 0")
    expect_bytes("the pairing list after the second visit", pairing_list, expected)


MATCHING_RULES = "Zentrano.matching"


def case_matching_rules(s):
    """A rules file lies in the working folder: an alias group joining "Disney Channel"
    with "Channel21 HD" (no five letters in a row in common: exact now, unasked), a never
    pair keeping "ZDF" from "ZDFinfo HD", a comment and a line that is no rule. Auto pair
    with the design defaults asks its questions; the first is answered Never (Alt+V), every
    other one Yes. The list saved equals the one computed here with the rules, and the
    rules file gains that never pair, the rest of it kept byte for byte. With the list
    gone, a second visit runs again: the question answered Never is not asked, every one
    asked is answered Yes, and the list saved again equals the computation."""
    walk = tree_walk(channel_tree(s.args.channels))

    def channel(name):
        found = [ch for ch in walk if ch["name"] == name]
        expect(found, f"the demo list has no channel named {name!r}")
        return found[0]

    sources = [channel(n) for n in ("KiKA", "ZDF", "MDR Sachsen", "SAT.1 Bayern",
                                    "Disney Channel", "Eurosport 1 Deutschland")]
    targets = [channel(n) for n in ("KiKA HD", "ZDF HD", "ZDFinfo HD", "SAT.1",
                                    "Eurosport 2 HD", "Channel21 HD", "MDR KULTUR")]
    sources.sort(key=lambda ch: ch["order"])
    targets.sort(key=lambda ch: ch["order"])
    zdf, zdf_info = channel("ZDF"), channel("ZDFinfo HD")
    aliases = [["Disney Channel", "Channel21 HD"]]
    never = {(name_path(zdf), name_path(zdf_info))}
    seeded = ("\ufeff; my rules\r\n[Aliases]\r\nDisney Channel = Channel21 HD\r\n"
              "this is no rule\r\n\r\n[Never]\r\n"
              f"{name_path(zdf)} -> {name_path(zdf_info)}\r\n").encode()
    rules_file = s.work_file(MATCHING_RULES)
    with open(rules_file, "wb") as f:
        f.write(seeded)

    # The first run: Never to the first question, Yes to the others.
    first_never = set(never)
    made, asked = auto_pair_model(sources, targets, set(), ["never"] + [True] * 20, aliases,
                                  first_never)
    expect(len(asked) >= 2, "the chosen channels ask fewer than two questions: "
           + repr([(q[0]["name"], q[1]["name"], q[2]) for q in asked]))
    expect(any(m[2] == 0 and m[0]["name"] == "Disney Channel" for m in made),
           "the alias does not pair Disney Channel as an exact match")
    expect(all((m[0]["id"], m[1]["id"]) != (zdf["id"], zdf_info["id"]) for m in made),
           "the never pair is paired")
    refused = asked[0]
    pairings = {}
    for source, target, _ in made:
        pairings.setdefault(source["id"], []).append(target)
    # The second run, with the file as the first one leaves it.
    made2, asked2 = auto_pair_model(sources, targets, set(), [True] * 20, aliases,
                                    set(first_never))
    expect((refused[0], refused[1]) not in [(q[0], q[1]) for q in asked2],
           "the model asks the refused pair again")
    pairings2 = {}
    for source, target, _ in made2:
        pairings2.setdefault(source["id"], []).append(target)

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.mark_by_search(main, [(ch, "source") for ch in sources]
                     + [(ch, "target") for ch in targets], walk)
    s.save_channels(main)
    pairing_list = os.path.join(s.data, PAIRING_LIST)
    os.makedirs(s.data, exist_ok=True)

    def run_auto_pair(pairing, questions, answers, label):
        before = s.windows()
        s.keys(pairing, "alt+a")
        criteria, title = s.wait_new_window(before)
        expect(title == CRITERIA_TITLE, f"Alt+A opened {title!r}, not the criteria")
        before = s.windows()
        s.keys(criteria, "alt+g")
        for number, ((source, target, match_type), answer) in enumerate(
                zip(questions, answers), 1):
            box, title = s.wait_new_window(before)
            want = f"PAIR?    (Match type: {AUTO_PAIR_TYPES[match_type]})"
            expect(title == want, f"{label}, question {number} ({source['name']} - "
                                  f"{target['name']}) is {title!r}, expected {want!r}")
            print(f"{label}, question {number}:", s.screenshot(f"{label}-question-{number}"))
            before = s.windows()
            s.close_with(box, "alt+v" if answer == "never" else "alt+y")
        return before

    s.keys(main, "alt+c")
    pairing = s.wait_window(PAIRING_TITLE)
    s.settle(pairing)
    before = run_auto_pair(pairing, asked, ["never"] + [True] * (len(asked) - 1), "first")
    expect_auto_pair_result(s, before, len(made), "the first run's last answer")
    refused_line = f"{name_path(refused[0])} -> {name_path(refused[1])}\r\n".encode()
    expect_bytes("the rules file after Never", rules_file, seeded + refused_line)
    s.keys(pairing, "alt+s")
    wait_until("Save Pairings to write the list", lambda: os.path.exists(pairing_list))
    time.sleep(0.3)
    expect_bytes("the pairing list after the first run", pairing_list,
                 pairing_list_bytes(sources, pairings))
    s.close_with(pairing, "alt+c")

    # Without the list every target is free again; the refused question is not asked.
    os.remove(pairing_list)
    s.keys(main, "alt+c")
    pairing = s.wait_window(PAIRING_TITLE)
    s.settle(pairing)
    before = run_auto_pair(pairing, asked2, [True] * len(asked2), "second")
    expect_auto_pair_result(s, before, len(made2), "the second run's last answer")
    s.keys(pairing, "alt+s")
    wait_until("Save Pairings to write the list again", lambda: os.path.exists(pairing_list))
    time.sleep(0.3)
    expect_bytes("the pairing list after the second run", pairing_list,
                 pairing_list_bytes(sources, pairings2))
    expect_bytes("the rules file after the second run", rules_file, seeded + refused_line)
    s.close_with(pairing, "alt+c")
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


REVIEW_TITLE = "Auto Pair Proposals"


def case_review_keys(s):
    """Auto Pair with the review box ticked (Alt+V) on channels of the demo list: no
    question, the review window lists what a run answering every question Yes would pair.
    Ctrl+A and Space twice clear every tick; the first proposal of type 3 gets the focus
    (Home, Down) and its context menu (Shift+F10) ticks every proposal of that type;
    Pair ticked (Alt+P) pairs them; the result box counts them; Save writes the list
    built here from the type-3 proposals alone. The review box is remembered."""
    walk = tree_walk(channel_tree(s.args.channels))

    def channel(name):
        found = [ch for ch in walk if ch["name"] == name]
        expect(found, f"the demo list has no channel named {name!r}")
        return found[0]

    sources = [channel(n) for n in ("KiKA", "ZDF", "MDR Sachsen", "SAT.1 Bayern",
                                    "Disney Channel", "Eurosport 1 Deutschland")]
    targets = [channel(n) for n in ("KiKA HD", "ZDF HD", "ZDFinfo HD", "SAT.1",
                                    "Eurosport 2 HD", "Channel21 HD", "MDR KULTUR")]
    sources.sort(key=lambda ch: ch["order"])
    targets.sort(key=lambda ch: ch["order"])
    # Every question answered Yes: the proposals, in the run's order (type by type).
    proposed, asked = auto_pair_model(sources, targets, set(), [True] * 100)
    types = [m[2] for m in proposed]
    expect(types == sorted(types) and types.count(3) >= 2 and types.count(4) >= 1
           and min(types) < 3, f"the chosen channels propose the types {types}")
    first_type3 = types.index(3)
    chosen = [m for m in proposed if m[2] == 3]
    pairings = {}
    for source, target, _ in chosen:
        pairings.setdefault(source["id"], []).append(target)

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.mark_by_search(main, [(ch, "source") for ch in sources]
                     + [(ch, "target") for ch in targets], walk)
    s.save_channels(main)

    s.keys(main, "alt+c")
    pairing = s.wait_window(PAIRING_TITLE)
    s.settle(pairing)
    before = s.windows()
    s.keys(pairing, "alt+a")
    criteria, title = s.wait_new_window(before)
    expect(title == CRITERIA_TITLE, f"Alt+A opened {title!r}, not the criteria")
    s.keys(criteria, "alt+v")
    s.settle(criteria)
    print("criteria:", s.screenshot("criteria"))
    before = s.windows()
    s.keys(criteria, "alt+g")
    review, title = s.wait_new_window(before)
    expect(title == REVIEW_TITLE, f"Go! opened {title!r}, not the review window")
    s.settle(review)
    print("review:", s.screenshot("review"))

    s.keys(review, "ctrl+a", "space", "space", "Home", *(["Down"] * first_type3))
    s.settle(review)
    # The menu has no title of its own; the keys go to it once it is drawn.
    s.keys(review, "shift+F10")
    time.sleep(1.0)
    print("context menu:", s.screenshot("review-menu"))
    # A menu opened from the keyboard has no item highlighted yet.
    run("xdotool", "key", "--clearmodifiers", "Down")
    run("xdotool", "key", "--clearmodifiers", "Return")
    time.sleep(0.5)
    s.settle(review)
    print("type 3 ticked:", s.screenshot("review-ticked"))

    before = s.windows()
    s.close_with(review, "alt+p")
    expect_auto_pair_result(s, before, len(chosen), "Pair ticked")

    s.settle(pairing)
    print("paired:", s.screenshot("paired"))
    pairing_list = os.path.join(s.data, PAIRING_LIST)
    os.makedirs(s.data, exist_ok=True)
    s.keys(pairing, "alt+s")
    wait_until("Save Pairings to write the list", lambda: os.path.exists(pairing_list))
    time.sleep(0.3)
    expect_bytes("the pairing list after the review", pairing_list,
                 pairing_list_bytes(sources, pairings))
    s.close_with(pairing, "alt+c")
    s.keys(main, "alt+x")
    s.expect_exit_code_0()
    settings = read_bytes(s.settings_file()).decode("utf-8-sig")
    expect("[AutoPair]\r\nReviewInList=1\r\n" in settings,
           f"the settings file does not keep the review box:\n{settings}")


# The sections and keys of the settings file after a run through both windows: the
# same for the Linux and the Windows program (their values, the geometry, are not).
SETTINGS_KEYS = {
    "Sizes": [f"frm{form}.{key}" for form, keys in (
        ("Search", ("Top", "Left")), ("AskPair", ("Top", "Left")),
        ("AutoPair", ("Top", "Left")),
        ("Pairing", ("Top", "Left", "Width", "Height", "WindowState", "pnlLeftBack.Width")),
        ("Main", ("Top", "Left", "Width", "Height", "WindowState", "pnlLeftBack.Width")))
        for key in keys],
}


def settings_keys(path):
    """{section: [key]} of an INI file, in file order."""
    text = read_bytes(path).decode("utf-8-sig")
    keys, section = {}, None
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            section = keys.setdefault(line[1:-1], [])
        elif "=" in line and section is not None:
            section.append(line.split("=", 1)[0])
    return keys


def case_auto_pair_keys(s):
    """One source and one target marked through the search (an exit before saving asks
    first: No), saved; Channel Pairing shows the notice about an earlier list's faulty
    line (Escape), auto pairs with the criteria as they come, asks about the pair that
    shares only its first three letters (Alt+Y), saves, closes; the program exits with 0.
    The channel file and the pairing list are the ones built here; the settings file
    holds the sections and keys of both windows."""
    walk = tree_walk(channel_tree(s.args.channels))
    source = next(ch for ch in walk if ch["name"] == "MDR Sachsen")
    target = next(ch for ch in walk if ch["name"] == "MDR KULTUR")
    made, asked = auto_pair_model([source], [target], set(), [True])
    expect(len(asked) == 1 and asked[0][2] == 3 and len(made) == 1,
           "MDR Sachsen and MDR KULTUR do not give the one question planned")

    # An earlier list whose only line names a source DVBViewer does not have.
    os.makedirs(s.data, exist_ok=True)
    pairing_list = os.path.join(s.data, PAIRING_LIST)
    placed = f"4242,{target['id']}  //gone\r\n".encode()
    with open(pairing_list, "wb") as f:
        f.write(placed)

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    print("Step 1 window:", s.screenshot("step1"))
    s.mark_by_search(main, [(source, "source"), (target, "target")], walk)

    # Unsaved marks: Alt+X asks; Return answers No.
    before = s.windows()
    s.keys(main, "alt+x")
    box, title = s.wait_new_window(before)
    print(f"unsaved marks ({title!r}):", s.screenshot("unsaved-question"))
    s.close_with(box, "Return")
    expect(s.alive() and main in s.windows(), "No to the question closed the Step 1 window")

    s.save_channels(main)
    expect_bytes("the channel file", s.work_file("Zentrano.channels"),
                 channels_file_bytes([source], [target]))

    s.keys(main, "alt+c")
    pairing = s.wait_window(PAIRING_TITLE)
    notice = s.wait_window(INFO_TITLE)
    print("notice:", s.screenshot("notice"))
    s.close_with(notice, "Escape")
    s.settle(pairing)
    others = {w: t for w, t in s.windows().items() if w not in (main, pairing)}
    expect(not others, f"after the notice {others} are open")

    before = s.windows()
    s.keys(pairing, "alt+a")
    criteria, title = s.wait_new_window(before)
    expect(title == CRITERIA_TITLE, f"Alt+A opened {title!r}, not the criteria")
    s.settle(criteria)
    print("criteria:", s.screenshot("criteria"))
    before = s.windows()
    s.keys(criteria, "alt+g")
    box, title = s.wait_new_window(before)
    want = f"PAIR?    (Match type: {AUTO_PAIR_TYPES[3]})"
    expect(title == want, f"the question is {title!r}, expected {want!r}")
    s.settle(box)
    print("pair question:", s.screenshot("pair-question"))
    before = s.windows()
    s.close_with(box, "alt+y")
    result, title = s.wait_new_window(before)
    expect(title == INFO_TITLE, f"after the answer {title!r} opened, not the result")
    s.settle(result)
    print("result:", s.screenshot("result"))
    s.close_with(result, "Return")

    s.settle(pairing)
    print("paired:", s.screenshot("paired"))
    s.keys(pairing, "alt+s")
    s.wait_file_change(pairing_list, placed, "Save Pairings to write the list")
    expect_bytes("the pairing list", pairing_list,
                 pairing_list_bytes([source], {source["id"]: [target]}))
    s.close_with(pairing, "alt+c")
    s.keys(main, "alt+x")
    s.expect_exit_code_0()
    keys = settings_keys(s.settings_file())
    expect(keys == SETTINGS_KEYS, f"the settings file holds {keys}, expected {SETTINGS_KEYS}")


def case_launch_prompt(s):
    """Without DVBViewer the launch prompt shows, its OK disabled: Alt+O does nothing.
    Once the stand-in runs, the prompt's timer enables OK; Alt+O then goes on into the
    Step 1 window, which shows the channels."""
    s.start_zentrano()
    prompt = s.wait_window(LAUNCH_TITLE)
    s.settle(prompt)
    print("launch prompt:", s.screenshot("launch-prompt"))
    s.keys(prompt, "alt+o")
    s.settle(prompt)
    expect(prompt in s.windows(), "Alt+O closed the prompt while DVBViewer was not running")
    s.start_standin()

    # The timer looks again after 4 s, then every 8 s: OK is enabled within 13 s.
    def went_on():
        s.keys(prompt, "alt+o")
        time.sleep(0.5)
        return prompt not in s.windows()
    wait_until("Alt+O to go on from the prompt", went_on, timeout=20.0, interval=0.5)
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    print("Step 1 after the prompt:", s.screenshot("step1-after-prompt"))
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


def large_channel_file(path, rows=50000, satellites=4):
    """A channel list of `rows` rows made of the demo list's: each copy on another network
    (NID), the copies spread over four satellites (or fewer), names of later copies
    numbered."""
    with open(DEMO_CHANNELS, encoding="utf-8") as f:
        demo = json.load(f)
    roots = ["Astra 19.2E", "Hotbird 13.0E", "Astra 28.2E", "Eutelsat 9.0E"][:satellites]
    out = []
    for i in range(rows):
        copy = i // len(demo["channels"])
        row = list(demo["channels"][i % len(demo["channels"])])
        row[0] = roots[copy % len(roots)]
        if copy >= len(roots):
            row[1] = f"{row[1]} ({copy // len(roots)})"
        row[25] = row[25] + copy
        out.append(row)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(dict(demo, channels=out, favourites=[]), f)


def case_import_killed(s):
    """DVBViewer ending while the channels are imported: Zentrano shows its error box and
    ends with 1, writing neither a channel file nor a pairing list. The stand-in says when the channel list is asked for."""
    global DEMO_CHANNELS
    DEMO_CHANNELS = s.args.channels
    large = os.path.join(s.tmp, "large.json")
    large_channel_file(large)
    s.start_standin(large)
    s.start_zentrano()
    wait_until("the import to begin",
               lambda: "channel list asked" in open(s.standin_log).read(), timeout=30.0)
    s.standin.kill()
    s.standin.wait()
    box = s.wait_window("Error", timeout=30.0)
    s.settle(box)
    print("error box:", s.screenshot("import-error"))
    s.keys(box, "Return")
    code = s.zentrano_exit_code()
    expect(code == 1, f"Zentrano's exit code is {code}, expected 1")
    # The settings file keeps the window's geometry, as after every showing; nothing else.
    written = sorted(os.listdir(s.work)) + sorted(
        os.listdir(s.data) if os.path.isdir(s.data) else [])
    expect(not written, f"the failed start wrote {written}")


def read_call_counts(path):
    """The stand-in's --count-calls file: {call or count name: number}."""
    counts = {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, _, number = line.rpartition(" ")
            counts[name] = int(number)
    return counts


def wait_cpu_rest(pid, rest, timeout):
    """Waits until the process has used no CPU time for `rest` seconds."""
    def cpu():
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    end = time.monotonic() + timeout
    last, since = cpu(), time.monotonic()
    while time.monotonic() - since < rest:
        if time.monotonic() > end:
            raise Failure(f"the program did not rest within {timeout:.0f} s")
        time.sleep(0.05)
        now = cpu()
        if now != last:
            last, since = now, time.monotonic()


def stop_standin_by_signal(s):
    """Ends the stand-in by SIGTERM (under Wine by its line "quit", which a Windows process
    hears), expecting 0: it writes its call counts on the way out."""
    if s.args.wine:
        s.stop_standin()
        code = s.standin.returncode
    else:
        s.standin.send_signal(signal.SIGTERM)
        code = s.standin.wait(15)
    expect(code == 0, f"the stand-in ended with {code}")


def case_favourites_on_demand(s):
    """A start with 5,000 channels asks DVBViewer the favourites of the rows in sight, not
    of every channel: with each key answered 10 ms late (as across processes), the keys
    asked until Step 1 answers its first key are the rows in sight and a few idle turns.
    Left alone, the program asks the rest of the open first root when idle, each key once,
    and nothing of the closed roots. Under Wine each key is a cross-process COM call (no
    delay added; one call per key, the only favourites call COM has)."""
    global DEMO_CHANNELS
    DEMO_CHANNELS = s.args.channels
    large = os.path.join(s.tmp, "large.json")
    large_channel_file(large, rows=5000)
    first_root = channel_tree(large)[0]
    open_branch = sum(len(channels) for _, channels in first_root[1])
    # No more rows fit a 1024-pixel screen.
    rows_in_sight = 1024 // 16

    counts_path = os.path.join(s.tmp, "calls-before-a-key.txt")
    delay = () if s.args.wine else ("--favourite-delay", "10000")
    s.start_standin(large, ("--count-calls", counts_path, *delay))
    s.start_zentrano()
    main = s.wait_window(UI["step1_title"], timeout=60.0)
    s.keys(main, UI["exit"])
    code = s.zentrano_exit_code(timeout=60.0)
    expect(code == 0, f"Zentrano's exit code is {code}, expected 0")
    stop_standin_by_signal(s)
    counts = read_call_counts(counts_path)
    print("until the first key:", counts)
    asked = counts["favourite keys"]
    expect(10 <= asked <= rows_in_sight + 300,
           f"{asked} favourites keys were asked before Step 1 answered a key, expected the "
           f"rows in sight (at most {rows_in_sight}) and at most a few hundred more")
    if not s.args.wine:
        expect(counts.get("IsFavorite", 0) == 0, f"single favourites queries: {counts}")

    counts_path = os.path.join(s.tmp, "calls-when-idle.txt")
    s.start_standin(large, ("--count-calls", counts_path))
    s.start_zentrano()
    main = s.wait_window(UI["step1_title"], timeout=60.0)
    s.settle(main)
    time.sleep(2.0)
    if s.args.wine:
        # About 1.4 ms a key across Wine's processes: the open root's keys take seconds more.
        wait_cpu_rest(s.zentrano.pid, rest=1.0, timeout=90.0)
    print("idle:", s.screenshot("idle"))
    s.keys(main, UI["exit"])
    code = s.zentrano_exit_code(timeout=60.0)
    expect(code == 0, f"Zentrano's exit code is {code}, expected 0")
    stop_standin_by_signal(s)
    counts = read_call_counts(counts_path)
    print("after idle:", counts, "the open root:", open_branch)
    expect(counts["favourite keys"] == open_branch
           and counts["different favourite keys"] == open_branch,
           f"the open root's {open_branch} channels were to be asked once each: {counts}")


def case_no_interface(s):
    """A DVBViewer (Windows stand-in) that gives out none of IDVBViewer3, IDVBViewer2 and
    IDVBViewer: Zentrano shows its error box and ends as after any failed import, writing
    neither a channel file nor a pairing list."""
    s.start_standin(options=("--interface-version", "0"))
    s.start_zentrano()
    box = s.wait_window("Error", timeout=30.0)
    s.settle(box)
    print("error box:", s.screenshot("no-interface-error"))
    s.keys(box, "Return")
    code = s.zentrano_exit_code()
    expect(code == 1, f"Zentrano's exit code is {code}, expected 1")
    written = sorted(os.listdir(s.work)) + sorted(os.listdir(s.data))
    expect(not written, f"the failed start wrote {written}")
    expect("channel list asked" not in open(s.standin_log).read(),
           "the channel list was asked for though no interface was given out")



def selected_row(s, window, left):
    """The middle of the selected node's row in the left or right half of `window`, in
    the window's coordinates: where the focused tree paints its selection colour."""
    geometry = dict(line.split("=") for line in
                    run("xdotool", "getwindowgeometry", "--shell", window).split())
    width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def find():
        rgb = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                             capture_output=True).stdout
        if len(rgb) != width * height * 3:
            return None
        xs, ys = [], []
        for y in range(height):
            row = rgb[y * width * 3:(y + 1) * width * 3]
            for x in range(0, width, 2):
                if (x < width // 2) != left:
                    continue
                r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
                if b > 150 and r < 120 and b - r > 80:
                    xs.append(x)
                    ys.append(y)
        if len(xs) < 50:
            return None
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
    return wait_until("the selected node painted", find)


def drag(window, start, end):
    """Presses the left button at `start`, moves to `end` in steps, lets go."""
    run("xdotool", "mousemove", "--window", window, str(start[0]), str(start[1]))
    time.sleep(0.2)
    run("xdotool", "mousedown", "1")
    for i in range(1, 21):
        x = start[0] + (end[0] - start[0]) * i // 20
        y = start[1] + (end[1] - start[1]) * i // 20
        run("xdotool", "mousemove", "--window", window, str(x), str(y))
        time.sleep(0.03)
    time.sleep(0.2)
    run("xdotool", "mouseup", "1")


def case_undo_redo_drag(s):
    """Undo and redo of an Auto Pair run, saved each way, and a pairing made by dragging a
    target onto a source with the mouse. The channel marks are written beforehand; the
    list holds one good line. Auto Pair with the design defaults (every question
    answered No), Save: the list holds the run's pairings; Ctrl+Z, Save: exactly the
    pairings before the run; Ctrl+Y, Save: the run's again. Then a free target is
    filtered into view, dragged onto a source, PAIR? answered Yes, saved."""
    walk = tree_walk(channel_tree(s.args.channels))

    def channel(name):
        found = [ch for ch in walk if ch["name"] == name]
        expect(found, f"the demo list has no channel named {name!r}")
        return found[0]

    sources = sorted((channel(n) for n in ("KiKA", "ZDF", "MDR Sachsen", "SAT.1 Bayern",
                                           "Disney Channel", "Jukebox")),
                     key=lambda ch: ch["order"])
    targets = sorted((channel(n) for n in ("KiKA HD", "ZDF HD", "ZDFinfo HD", "SAT.1",
                                           "Channel21 HD", "MDR KULTUR")),
                     key=lambda ch: ch["order"])
    by_name = {ch["name"]: ch for ch in sources + targets}
    zdf, zdf_info = by_name["ZDF"], by_name["ZDFinfo HD"]
    loaded = {zdf["id"]: [zdf_info]}
    made, asked = auto_pair_model(sources, targets, {zdf_info["id"]}, [])
    expect(made and asked, "the chosen channels make no pairing or ask nothing")
    after_run = {k: list(v) for k, v in loaded.items()}
    for source, target, _ in made:
        after_run.setdefault(source["id"], []).append(target)
    dragged, onto = by_name["Channel21 HD"], by_name["Disney Channel"]
    expect(all(t["id"] != dragged["id"] for _, t, _ in made), "the dragged target got paired")

    with open(s.work_file("Zentrano.channels"), "wb") as f:
        f.write(channels_file_bytes(sources, targets))
    os.makedirs(s.data, exist_ok=True)
    pairing_list = os.path.join(s.data, PAIRING_LIST)
    with open(pairing_list, "wb") as f:
        f.write(pairing_list_bytes(sources, loaded))

    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.keys(main, "alt+c")
    pairing = s.wait_window(PAIRING_TITLE)
    s.settle(pairing)

    before = s.windows()
    s.keys(pairing, "alt+a")
    criteria, _ = s.wait_new_window(before)
    before = s.windows()
    s.keys(criteria, "alt+g")
    for _ in asked:
        box, _ = s.wait_new_window(before)
        before = s.windows()
        s.close_with(box, "Return")
    result, title = s.wait_new_window(before)
    expect(title == INFO_TITLE, f"after the questions {title!r} opened, not the result")
    s.close_with(result, "Return")
    s.settle(pairing)

    def save(what, pairings):
        old = read_bytes(pairing_list)
        s.keys(pairing, "alt+s")
        s.wait_file_change(pairing_list, old, f"Save Pairings {what}")
        expect_bytes(f"the pairing list {what}", pairing_list, pairing_list_bytes(sources, pairings))

    save("after Auto Pair", after_run)
    s.keys(pairing, "ctrl+z")
    save("after Ctrl+Z", loaded)
    s.keys(pairing, "ctrl+y")
    save("after Ctrl+Y", after_run)
    print("redone:", s.screenshot("redone"))

    # Each tree filtered down to one channel, selected by End, found by its colour.
    # Return applies a filter without the pause.
    s.keys(pairing, "ctrl+f")
    s.type(pairing, onto["name"])
    s.keys(pairing, "Return")
    s.settle(pairing)
    s.keys(pairing, "Tab", "End")
    s.settle(pairing)
    source_at = selected_row(s, pairing, left=True)
    s.keys(pairing, "Tab")
    s.type(pairing, dragged["name"])
    s.keys(pairing, "Return")
    s.settle(pairing)
    s.keys(pairing, "Tab", "Tab", "End")
    s.settle(pairing)
    target_at = selected_row(s, pairing, left=False)
    print("filtered:", s.screenshot("filtered"))

    before = s.windows()
    drag(pairing, target_at, source_at)
    box, title = s.wait_new_window(before)
    expect(title == "PAIR?", f"the drop opened {title!r}, not the question")
    s.close_with(box, "alt+y")
    dragged_pairs = {k: list(v) for k, v in after_run.items()}
    dragged_pairs.setdefault(onto["id"], []).append(dragged)
    save("after the drag", dragged_pairs)
    print("dragged:", s.screenshot("dragged"))
    s.close_with(pairing, "alt+c")
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


CASES = {
    "undo_redo_drag": case_undo_redo_drag,
    "auto_pair_keys": case_auto_pair_keys,
    "launch_prompt": case_launch_prompt,
    "import_killed": case_import_killed,
    "favourites_on_demand": case_favourites_on_demand,
    "main_road": case_main_road,
    "late_window_manager": case_late_window_manager,
    "mark_category_undo": case_mark_category_undo,
    "no_interface": case_no_interface,
    "unsaved_marks": case_unsaved_marks,
    "refusal": case_refusal,
    "refusal_cancel": case_refusal_cancel,
    "search_keys": case_search_keys,
    "pairing_road": case_pairing_road,
    "review_keys": case_review_keys,
    "matching_rules": case_matching_rules,
}


# ----------------------------------------------------------------------------------------
# Faults at the file system. These cases run in a mount namespace of their own (root
# only), where a folder or file is made read-only with a read-only bind mount (root
# ignores permission bits) and a full disk is a small tmpfs filled to the last byte.

FS_SKIP = 77  # the exit code ctest counts as skipped (SKIP_RETURN_CODE)
MOUNT_NS_MARK = "ZENTRANO_E2E_MOUNT_NS"


def enter_mount_namespace():
    """Runs this script again inside a private mount namespace, unless it already is;
    exits with FS_SKIP when there can be none."""
    if os.environ.get(MOUNT_NS_MARK):
        return
    if os.geteuid() != 0:
        print("skipped: the file-system cases mount file systems, which needs root")
        sys.exit(FS_SKIP)
    probe = subprocess.run(["unshare", "-m", "--propagation", "private", "true"],
                           capture_output=True, text=True)
    if probe.returncode != 0:
        print("skipped: no private mount namespace here: " + probe.stderr.strip())
        sys.exit(FS_SKIP)
    env = dict(os.environ, **{MOUNT_NS_MARK: "1"})
    sys.exit(subprocess.run(["unshare", "-m", "--propagation", "private", sys.executable,
                             *sys.argv], env=env).returncode)


def make_read_only(path):
    run("mount", "--bind", path, path)
    run("mount", "-o", "remount,bind,ro", path)


def unmount(path):
    run("umount", path)


def mount_small_disk(folder, size="256k"):
    os.makedirs(folder, exist_ok=True)
    run("mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder)


def fill_disk(folder):
    """Fills the file system of `folder` to the last byte with the file "filler"."""
    path = os.path.join(folder, "filler")
    fd = os.open(path, os.O_WRONLY | os.O_CREAT)
    try:
        for chunk in (65536, 4096, 1):
            block = b"x" * chunk
            while True:
                try:
                    if os.write(fd, block) < chunk:
                        break
                except OSError:
                    break
    finally:
        os.close(fd)
    free = os.statvfs(folder)
    expect(free.f_bavail == 0, f"{folder} still has {free.f_bavail} blocks free")
    return path


def error_box_text(s, title="Error", marker="annot"):
    """Waits for the standard error box, reads its text (GTK: a selectable label, which Tab
    selects and Ctrl+C copies; under Wine: the e2e helper asks the box's controls), closes it
    with Return and gives the text, once it has `marker` in it."""
    box = s.wait_window(title, timeout=30.0)
    s.settle(box)
    print("error box:", s.screenshot("error"))
    text = None
    if s.args.wine:
        text = wait_until("the error box's text", lambda: marker in (t := box_texts(s, title))
                          and t, 10.0)
    else:
        run("xdotool", "windowactivate", "--sync", box)
        for _ in range(3):
            s.keys(box, "Tab", "ctrl+c")
            try:
                text = wait_until("the error's text on the clipboard",
                                  lambda: (t := clipboard_text()) and marker in t and t, 5.0)
                break
            except Failure:
                continue
    expect(text is not None, "the error box's text could not be copied")
    s.close_with(box, "Return")
    print("error text:", repr(text))
    return text


def box_texts(s, title):
    """Under Wine: the texts of the controls of the program's window `title`, one line, as
    the e2e helper (tests/e2e/terminate_win32.cpp) reads them."""
    result = subprocess.run(s.command(s.args.terminator), input=f"texts {title}\nquit\n",
                            capture_output=True, text=True, encoding="utf-8", env=s.env,
                            timeout=60)
    for line in result.stdout.splitlines():
        words = line.rstrip("\r").split("\t")
        if words[0] == "texts":
            return " ".join(words[1:])
    raise Failure(f"the e2e helper did not answer: {result.stdout!r} {result.stderr!r}")


def expect_error(text, path, reason):
    expect(os.path.basename(path) in text and reason in text,
           f"the error says {text!r}; expected the file {os.path.basename(path)!r} and the "
           f"system's reason {reason!r}")


def expect_only(folder, names, what):
    found = sorted(os.listdir(folder))
    expect(found == sorted(names), f"{what}: {folder} holds {found}, expected {sorted(names)}")


def marked_channels_file(s, count=2):
    """An earlier save marking the first `count` channels of the demo list as sources."""
    walk = tree_walk(channel_tree(s.args.channels))
    placed = channels_file_bytes(walk[:count], [])
    with open(s.work_file("Zentrano.channels"), "wb") as f:
        f.write(placed)
    return walk, placed


def mark_first_unmarked(s, main):
    """Marks the third channel (the first two are marked already) a source: Save Channels
    is enabled then."""
    s.keys(main, "Down", "Down", "Down", "Down", "space")
    s.settle(main)


def case_fs_channels_read_only(s):
    """The channel file made read-only after start: Save Channels shows the error with
    the system's reason and stays enabled, the file is unchanged and no temporary file is
    left; once writable again, Save writes it."""
    walk, placed = marked_channels_file(s)
    path = s.work_file("Zentrano.channels")
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    mark_first_unmarked(s, main)
    make_read_only(path)
    s.keys(main, "alt+s")
    expect_error(error_box_text(s), path, "Read-only file system")
    expect(read_bytes(path) == placed, "the read-only channel file changed")
    expect_only(s.work, ["Zentrano.channels"], "after the failed save")
    unmount(path)
    s.save_channels(main)  # times out unless Save stayed enabled
    expect_bytes("the channel file saved once writable", path,
                 channels_file_bytes(walk[:3], []))
    expect_only(s.work, ["Zentrano.channels"], "after the save")
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


def open_pairing_with_faulty_list(s):
    """Channel file with ZDF a source and ZDFinfo HD, KiKA HD targets; a pairing list of
    a good line and a faulty one (an unknown source), so that Save Pairings is enabled
    once the list is loaded. Opens the pairing window and closes its notice. Gives the
    pairing window, the list's path, its bytes and the bytes Save should write."""
    walk = tree_walk(channel_tree(s.args.channels))
    by_name = {}
    for ch in walk:
        by_name.setdefault(ch["name"], ch)
    zdf, info, kika = by_name["ZDF"], by_name["ZDFinfo HD"], by_name["KiKA HD"]
    with open(s.work_file("Zentrano.channels"), "wb") as f:
        f.write(channels_file_bytes([zdf], sorted([info, kika], key=lambda c: c["order"])))
    os.makedirs(s.data, exist_ok=True)
    pairing_list = os.path.join(s.data, PAIRING_LIST)
    placed = (f"{zdf['id']},{info['id']}  //{name_path(zdf)} -> {name_path(info)}\r\n"
              f"4242,{kika['id']}  //gone\r\n").encode()
    with open(pairing_list, "wb") as f:
        f.write(placed)
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    s.keys(main, "alt+c")
    pairing = s.wait_window(PAIRING_TITLE)
    notice = s.wait_window(INFO_TITLE)
    s.close_with(notice, "Escape")
    s.settle(pairing)
    return main, pairing, pairing_list, placed, pairing_list_bytes([zdf], {zdf["id"]: [info]})


def close_pairing_and_exit(s, main, pairing):
    s.close_with(pairing, "alt+c")
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


def case_fs_data_folder_read_only(s):
    """DVBViewer's data folder made read-only: Save Pairings shows the error with the
    system's reason, the list is unchanged, no temporary file; once writable, it saves."""
    main, pairing, pairing_list, placed, expected = open_pairing_with_faulty_list(s)
    make_read_only(s.data)
    s.keys(pairing, "alt+s")
    expect_error(error_box_text(s), pairing_list, "Read-only file system")
    expect(read_bytes(pairing_list) == placed, "the pairing list changed in a read-only folder")
    expect_only(s.data, [PAIRING_LIST], "after the failed save")
    unmount(s.data)
    s.keys(pairing, "alt+s")
    s.wait_file_change(pairing_list, placed, "Save Pairings to write the list once writable")
    expect_bytes("the pairing list", pairing_list, expected)
    close_pairing_and_exit(s, main, pairing)


def case_fs_full_disk_pairings(s):
    """A full disk during Save Pairings: the error with the system's reason, the old list
    whole, no temporary file; with room again, Save writes it."""
    mount_small_disk(s.data)
    main, pairing, pairing_list, placed, expected = open_pairing_with_faulty_list(s)
    filler = fill_disk(s.data)
    s.keys(pairing, "alt+s")
    expect_error(error_box_text(s), pairing_list, "No space left on device")
    expect(read_bytes(pairing_list) == placed, "the pairing list changed on a full disk")
    expect_only(s.data, [PAIRING_LIST, "filler"], "after the failed save")
    os.remove(filler)
    s.keys(pairing, "alt+s")
    s.wait_file_change(pairing_list, placed, "Save Pairings to write the list with room")
    expect_bytes("the pairing list", pairing_list, expected)
    close_pairing_and_exit(s, main, pairing)


def case_fs_full_disk_channels(s):
    """A full disk during Save Channels: the error with the system's reason, the old file
    whole, no temporary file; with room again, Save writes it."""
    mount_small_disk(s.work)
    walk, placed = marked_channels_file(s)
    path = s.work_file("Zentrano.channels")
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    mark_first_unmarked(s, main)
    filler = fill_disk(s.work)
    s.keys(main, "alt+s")
    expect_error(error_box_text(s), path, "No space left on device")
    expect(read_bytes(path) == placed, "the channel file changed on a full disk")
    expect_only(s.work, ["Zentrano.channels", "filler"], "after the failed save")
    os.remove(filler)
    s.save_channels(main)
    expect_bytes("the channel file", path, channels_file_bytes(walk[:3], []))
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


def case_fs_settings_read_only(s):
    """The settings file read-only at exit: the error box with the system's reason, exit
    code 1, the file unchanged and no temporary file; the next run, with the file
    writable, restores the geometry it holds and writes it back."""
    sizes = [("frmMain.Top", 60), ("frmMain.Left", 70), ("frmMain.Width", 900),
             ("frmMain.Height", 650), ("frmMain.WindowState", 0),
             ("frmMain.pnlLeftBack.Width", 300)]
    settings = BOM + ("[Globals]\r\nLanguage=English\r\n\r\n[Sizes]\r\n" + "".join(
        f"{k}={v}\r\n" for k, v in sizes) + "\r\n").encode()
    path = s.settings_file()
    with open(path, "wb") as f:
        f.write(settings)
    installed = os.listdir(s.program)
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    make_read_only(path)
    s.keys(main, "alt+x")
    expect_error(error_box_text(s), path, "Read-only file system")
    code = s.zentrano_exit_code()
    expect(code == 1, f"Zentrano's exit code is {code} after the failed write, expected 1")
    expect(read_bytes(path) == settings, "the read-only settings file changed")
    expect_only(s.program, installed, "after the failed write")
    unmount(path)

    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    s.keys(main, "alt+x")
    code = s.zentrano_exit_code()
    expect(code == 0, f"Zentrano's exit code is {code} the next time, expected 0")
    expect_bytes("the settings file the next time", path, settings)


FS_CASES = {
    "fs_channels_read_only": case_fs_channels_read_only,
    "fs_data_folder_read_only": case_fs_data_folder_read_only,
    "fs_full_disk_pairings": case_fs_full_disk_pairings,
    "fs_full_disk_channels": case_fs_full_disk_channels,
    "fs_settings_read_only": case_fs_settings_read_only,
}
CASES.update(FS_CASES)


# ----------------------------------------------------------------------------------------
# Two writers of one file: another program changes a file while Zentrano has it open.


def answer_overwrite(s, window, keys):
    """Save by Alt+S in `window`; the question before overwriting another program's change
    must come; `keys` answer it. Gives nothing; the box is gone afterwards."""
    before = s.windows()
    s.keys(window, "alt+s")
    box, title = s.wait_new_window(before)
    expect(title == "Confirm", f"Save opened {title!r}, not the question before overwriting")
    print("question:", s.screenshot("overwrite-question"))
    s.close_with(box, *keys)


def case_second_writer_channels(s):
    """No channel file when Zentrano starts; a source is marked; another program then
    writes the file. Save Channels asks: No (the default, Return) writes nothing and keeps
    the marks unsaved; Yes writes them and keeps the other program's file as .bak."""
    walk = tree_walk(channel_tree(s.args.channels))
    path = s.work_file("Zentrano.channels")
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    s.keys(main, "Down", "Down", "space")
    s.settle(main)
    theirs = channels_file_bytes([], [walk[3]])
    with open(path, "wb") as f:
        f.write(theirs)

    answer_overwrite(s, main, ["Return"])
    expect(s.alive(), "Zentrano ended after No")
    expect_bytes("the other program's channel file after No", path, theirs)
    expect_only(s.work, ["Zentrano.channels"], "after No")

    answer_overwrite(s, main, ["alt+y"])
    s.wait_file_change(path, theirs, "Save Channels to write after Yes")
    expect_bytes("the channel file after Yes", path, channels_file_bytes([walk[0]], []))
    expect_bytes("the other program's version kept", path + ".bak", theirs)
    # Saved: Exit asks nothing.
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


def case_second_writer_pairings(s):
    """The pairing list rewritten by another program while the pairing window has it open:
    Save Pairings asks; No leaves the other version and keeps Save enabled, Yes writes the
    window's pairings and keeps the other version as .bak."""
    main, pairing, pairing_list, placed, expected = open_pairing_with_faulty_list(s)
    theirs = placed.replace(b"//gone", b"//edited elsewhere")
    with open(pairing_list, "wb") as f:
        f.write(theirs)

    answer_overwrite(s, pairing, ["Return"])
    expect_bytes("the other program's list after No", pairing_list, theirs)
    expect_only(s.data, [PAIRING_LIST], "after No")

    answer_overwrite(s, pairing, ["alt+y"])
    s.wait_file_change(pairing_list, theirs, "Save Pairings to write after Yes")
    expect_bytes("the pairing list after Yes", pairing_list, expected)
    expect_bytes("the other program's version kept", pairing_list + ".bak", theirs)
    close_pairing_and_exit(s, main, pairing)


def case_main_road_de(s):
    """The main road in German: the German Step 1 title and Exit key, and the same channel
    and settings files, byte for byte, as the English road. Under Wine the language comes
    from the Windows user's interface language, here German."""
    case_main_road(s)


def case_no_interface_de(s):
    """No interface given out (the Windows stand-in), in German: the error box names the
    failing request in German, beside the system's code and reason."""
    s.start_standin(options=("--interface-version", "0"))
    s.start_zentrano()
    text = error_box_text(s, UI["error_title"], "HRESULT")
    expected = ("DVBViewer-Automatisierung, Anfrage an DVBViewer nach IDVBViewer3, IDVBViewer2 "
                "oder IDVBViewer: HRESULT 0x80004002")
    expect(expected in text, f"the error box says {text!r}, expected {expected!r}")
    code = s.zentrano_exit_code()
    expect(code == 1, f"Zentrano's exit code is {code}, expected 1")


def case_pairing_road_de(s):
    """The pairing road in German (LANGUAGE=de): German titles, German mnemonics, and the
    same files, byte for byte, as the English road."""
    case_pairing_road(s)


CASES.update({
    "main_road_de": case_main_road_de,
    "no_interface_de": case_no_interface_de,
    "pairing_road_de": case_pairing_road_de,
    "second_writer_channels": case_second_writer_channels,
    "second_writer_pairings": case_second_writer_pairings,
})


# ----------------------------------------------------------------------------------------
# Kills in the middle of a save.


def temp_files(folder, name):
    """The temporary files of saves of `name` in `folder`: {file name: process id}."""
    found = {}
    for entry in os.listdir(folder):
        rest = entry[len(name) + 1:] if entry.startswith(name + ".") else ""
        if rest.endswith(".tmp") and "-" in rest:
            pid, _, unique = rest[:-4].rpartition("-")
            if pid.isdigit() and len(unique) == 6 and unique.isalnum():
                found[entry] = int(pid)
    return found


def ended_process_id():
    """The id of a process that ran and has ended."""
    proc = subprocess.Popen(["true"])
    proc.wait()
    return proc.pid


class KilledSaves:
    """The files of the kill case: a channel file of 50,000 channels (10,000 sources and
    40,000 targets; --kill-channels chooses another size, a fifth of them sources) and a
    pairing list of 10,000 lines (each source with four targets) plus
    one faulty line, so that Save Pairings is on once the list is read. A save of the
    channel file after the first channel's mark is toggled (source to target) and a save of
    the list (the faulty line dropped) each have one right result, built here."""

    def __init__(self, s):
        global DEMO_CHANNELS
        DEMO_CHANNELS = s.args.channels
        count = s.args.kill_channels
        self.json = os.path.join(s.tmp, "large.json")
        large_channel_file(self.json, rows=count * 26 // 25 + 100)
        walk = tree_walk(channel_tree(self.json))[:count]
        expect(len(walk) == count, f"the large list has {len(walk)} channels, not {count}")
        sources, targets = walk[:count // 5], walk[count // 5:]
        self.channels = s.work_file("Zentrano.channels")
        self.pairing_list = os.path.join(s.data, PAIRING_LIST)
        self.channels_old = channels_file_bytes(sources, targets)
        toggled = dict(walk[0])
        self.channels_new = channels_file_bytes(sources[1:], [toggled] + targets)
        pairings = {src["id"]: targets[4 * i:4 * i + 4] for i, src in enumerate(sources)}
        self.list_new = pairing_list_bytes(sources, pairings)
        self.list_old = self.list_new + f"4242,{targets[0]['id']}  //gone\r\n".encode()
        os.makedirs(s.data, exist_ok=True)

    def reset(self):
        for path, data in ((self.channels, self.channels_old),
                           (self.pairing_list, self.list_old)):
            with open(path, "wb") as f:
                f.write(data)


class Killer:
    """How the kill case ends the program and names processes: on Linux SIGKILL and the
    process ids; under Wine TerminateProcess, by the helper tests/e2e/terminate_win32.cpp,
    and Windows's process ids (those the temporary files' names carry)."""

    def __init__(self, s):
        self.s = s
        self.helper = None
        self.armed = False
        if s.args.wine:
            self.helper = subprocess.Popen(s.command(s.args.terminator), stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, env=s.env, text=True)
            self.own = self.ask(None, "ready")[0]

    def ask(self, command, answer):
        if command:
            self.helper.stdin.write(command + "\n")
            self.helper.stdin.flush()
        words = self.helper.stdout.readline().split()
        expect(words[:1] == [answer], f"the terminate helper answered {words} to {command!r}")
        return [int(w) for w in words[1:]]

    def pid(self):
        """The id of the running Zentrano."""
        if not self.helper:
            return self.s.zentrano.pid
        ids = self.ask(f"pids {self.s.exe}", "pids")
        expect(len(ids) == 1, f"{len(ids)} copies of {self.s.exe} run, not one")
        return ids[0]

    def arm(self, pid, folder, name, delay):
        """Under Wine, before the key that starts a save: the helper ends the program `delay`
        seconds after the save's temporary file appears. A round trip to the helper takes
        longer than the write, so a kill asked for when the file is seen here would come
        after it."""
        folder = "Z:" + folder.replace("/", "\\")
        self.helper.stdin.write(
            f"killon {self.s.exe} {name}.{pid}- {round(delay * 1e6)} {folder}\n")
        self.helper.stdin.flush()
        self.armed = True

    def kill(self, pid):
        """Ends the program (under Wine, when armed: waits for the armed kill). True when
        an armed kill saw the temporary file."""
        seen = False
        if self.helper:
            if self.armed:
                self.armed = False
                answer = self.ask(None, "killed")
                seen, killed = answer[0] == 1, answer[1:]
            else:
                killed = self.ask(f"kill {self.s.exe}", "killed")
            expect(killed == [pid], f"TerminateProcess ended {killed}, not {pid}")
        else:
            self.s.zentrano.kill()
        self.s.zentrano.wait(30)
        return seen

    def running_pid(self):
        """The id of a process that runs throughout the case."""
        return self.own if self.helper else os.getpid()

    def hold(self, path):
        """Holds `path` as a running save holds its temporary file, until the case ends:
        on Linux this process locks it; under Wine the helper keeps it open without
        sharing."""
        if self.helper:
            windows_path = "Z:" + os.path.abspath(path).replace("/", "\\")
            expect(self.ask(f"hold {windows_path}", "held") == [1], f"cannot hold {path}")
        else:
            import fcntl
            self.held = getattr(self, "held", [])
            f = open(path, "rb")
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            self.held.append(f)

    def ended_pid(self):
        return self.ask("ended", "ended")[0] if self.helper else ended_process_id()

    def close(self):
        if self.helper and self.helper.poll() is None:
            self.helper.stdin.close()
            self.helper.wait(15)


def start_with_large_list(s, files):
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE, timeout=120.0)
    s.settle(main, timeout=60.0)
    return main


def save_in_step1(s, files, main, before_key=lambda: None):
    """Toggles the first channel (source to target) and presses Save Channels."""
    s.keys(main, "Down", "Down", "space")
    s.settle(main, timeout=60.0)
    before_key()
    s.keys(main, "alt+s")


def save_in_pairing(s, files, main, before_key=lambda: None):
    """Opens the pairing window (its notice of the faulty line closed) and presses Save
    Pairings."""
    s.keys(main, "alt+c")
    pairing = s.wait_window(PAIRING_TITLE, timeout=120.0)
    notice = s.wait_window(INFO_TITLE, timeout=120.0)
    s.close_with(notice, "Escape")
    s.settle(pairing, timeout=60.0)
    before_key()
    s.keys(pairing, "alt+s")


def case_kill_saves(s):
    """Saves started by keys, each ended by SIGKILL (under Wine: TerminateProcess) at a
    random moment (turns between the
    channel file and the pairing list; --kills of them; half of them at a random moment of
    the whole save, half soon after its temporary file appears): after every kill each file holds
    either its old bytes or the new ones, and only temporary files of the killed process
    are left beside it. Then a start that goes on normally: the saves write the right
    bytes (a temporary file read as the file would make them differ), and each removes
    what killed saves of its own file left, and only that."""
    import random
    rng = random.Random(int(os.environ.get("ZENTRANO_KILL_SEED", "26")))
    files = KilledSaves(s)
    s.start_standin(files.json)
    killer = Killer(s)
    try:
        kill_saves(s, rng, files, killer)
    finally:
        killer.close()


def kill_saves(s, rng, files, killer):
    # Temporary files the saves must leave alone: one that a running save holds (this
    # driver; under Wine the helper), and one of the other file's, whose own save has not
    # come yet.
    live_decoy = f"Zentrano.channels.{killer.running_pid()}-live00.tmp"
    with open(s.work_file(live_decoy), "wb") as f:
        f.write(b"a save in progress elsewhere")
    killer.hold(s.work_file(live_decoy))
    ended_list_decoy = f"{PAIRING_LIST}.{killer.ended_pid()}-ended0.tmp"
    with open(os.path.join(s.data, ended_list_decoy), "wb") as f:
        f.write(b"half a l")

    kinds = [
        ("channel file", save_in_step1, files.channels, files.channels_old, files.channels_new),
        ("pairing list", save_in_pairing, files.pairing_list, files.list_old, files.list_new),
    ]
    duration = {}
    found = {"old": 0, "new": 0, "temporary file left": 0, "temporary file seen": 0}
    kills = s.args.kills
    for i in range(kills + 2):
        what, save, path, old, new = kinds[i % 2]
        files.reset()
        main = start_with_large_list(s, files)
        pid = killer.pid()
        folder = os.path.dirname(path)
        name = os.path.basename(path)
        aimed = what in duration and i % 4 >= 2
        arm = lambda: None
        if aimed and killer.helper:
            # Every other kill aims at the write itself. Under Wine the helper watches for
            # the temporary file and kills up to 4 ms after it appears (the write, flush and
            # rename take about that long there).
            delay = rng.uniform(0, 0.004)
            arm = lambda: killer.arm(pid, folder, name, delay)
        save(s, files, main, arm)
        pressed = time.monotonic()
        seen = False
        if what not in duration:
            # The first save of each kind runs to its end: how long a save takes.
            s.wait_file_change(path, old, f"the {what} to be saved", timeout=120.0)
            duration[what] = time.monotonic() - pressed
            print(f"a save of the {what} took {duration[what]:.2f} s from the key")
        elif not aimed:
            time.sleep(rng.uniform(0, 1.2 * duration[what]))
        elif not killer.helper:
            # On Linux: soon after the temporary file appears (the file is written,
            # flushed and renamed within milliseconds).
            mine = lambda: any(p == pid for p in temp_files(folder, name).values())
            deadline = pressed + 1.5 * duration[what]
            while not (seen := mine()) and time.monotonic() < deadline:
                time.sleep(0.001)
            time.sleep(rng.uniform(0, 0.03))
        if killer.kill(pid) or seen:
            found["temporary file seen"] += 1
        data = read_bytes(path)
        expect(data in (old, new), f"kill {i}: the {what} is torn ({len(data)} bytes; old "
                                   f"{len(old)}, new {len(new)})")
        temps = temp_files(folder, name)
        strays = {n: p for n, p in temps.items()
                  if n not in (live_decoy, ended_list_decoy) and p != pid
                  and n not in previous_temps(s, folder)}
        expect(not strays, f"kill {i}: temporary files not of the killed process: {strays}")
        if i >= 2:
            found["new" if data == new else "old"] += 1
            if any(p == pid for p in temps.values()):
                found["temporary file left"] += 1
        remember_temps(s, folder, temps)
    print(f"{kills} kills: {found}")

    # The next start goes on normally; each save removes the leftovers of its own file.
    files.reset()
    channel_temps = set(temp_files(s.work, "Zentrano.channels")) - {live_decoy}
    list_temps = set(temp_files(s.data, PAIRING_LIST))
    print(f"left by killed saves: {len(channel_temps)} of the channel file, "
          f"{len(list_temps - {ended_list_decoy})} of the pairing list")
    main = start_with_large_list(s, files)
    # A leftover whose id now names the running program, which started after it was
    # written (systems give ids out again): nobody holds it, so it goes.
    reused = f"Zentrano.channels.{killer.pid()}-reuse0.tmp"
    with open(s.work_file(reused), "wb") as f:
        f.write(b"half a fi")
    os.utime(s.work_file(reused), (time.time() - 1, time.time() - 1))
    save_in_step1(s, files, main)
    s.wait_file_change(files.channels, files.channels_old, "Save Channels", timeout=120.0)
    expect_bytes("the channel file after the kills", files.channels, files.channels_new)
    expect(set(temp_files(s.work, "Zentrano.channels")) == {live_decoy},
           f"after Save Channels: {sorted(temp_files(s.work, 'Zentrano.channels'))} left, "
           f"expected only {live_decoy}")
    expect(set(temp_files(s.data, PAIRING_LIST)) == list_temps,
           "Save Channels touched the pairing list's temporary files")
    killer.kill(killer.pid())
    files.reset()
    main = start_with_large_list(s, files)
    save_in_pairing(s, files, main)
    s.wait_file_change(files.pairing_list, files.list_old, "Save Pairings", timeout=120.0)
    expect_bytes("the pairing list after the kills", files.pairing_list, files.list_new)
    expect(not temp_files(s.data, PAIRING_LIST),
           f"after Save Pairings: {sorted(temp_files(s.data, PAIRING_LIST))} left")
    expect(os.path.exists(s.work_file(live_decoy)), "a running process's file was removed")
    killer.kill(killer.pid())


def previous_temps(s, folder):
    return getattr(s, "kill_temps", {}).get(folder, set())


def remember_temps(s, folder, temps):
    if not hasattr(s, "kill_temps"):
        s.kill_temps = {}
    s.kill_temps.setdefault(folder, set()).update(temps)


CASES["kill_saves"] = case_kill_saves


# ----------------------------------------------------------------------------------------
# One copy per working folder.


def windows_of(pid):
    """The visible Step 1 windows of process `pid` (--all: by default xdotool takes a window
    that meets any one of the conditions)."""
    out = run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ".*",
              check=False)
    return [w for w in out.split()
            if run("xdotool", "getwindowname", w, check=False).strip() == STEP1_TITLE]


def active_window():
    return run("xdotool", "getactivewindow", check=False).strip()


def case_single_instance(s):
    """A second copy on the same working folder brings the first copy's window to the front
    (it was minimised) and ends with 0, without a second import, also when it is started
    through another name of the folder (a symbolic link to it, which Wine's programs see
    as a folder of its own); --new-instance starts a second copy anyway; a killed copy
    (under Wine: by TerminateProcess) does not stop the next start."""
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    first = s.zentrano
    link = os.path.join(s.tmp, "work-link")
    os.symlink(s.work, link)
    for folder in (s.work, link):
        run("xdotool", "windowminimize", "--sync", main)
        wait_until("the Step 1 window to be minimised",
                   lambda: main not in windows_of(first.pid))
        # Wine names its programs' working folder after PWD where that is the folder.
        second = subprocess.Popen(s.command(os.path.join(s.program, s.exe)), cwd=folder,
                                  env=dict(s.env, PWD=folder), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            code = second.wait(30)
        except subprocess.TimeoutExpired:
            second.kill()
            raise Failure(f"the second copy in {folder} did not end within 30 s") from None
        expect(code == 0, f"the second copy in {folder} ended with {code}, expected 0")
        wait_until("the first copy's window to come to the front",
                   lambda: main in windows_of(first.pid) and active_window() == main)
        print("brought to the front:", s.screenshot("front"))
    # (A copy that had started its own import would have waited for the user, not ended.)

    with open(os.path.join(s.tmp, "new-instance.log"), "w") as log:
        extra = subprocess.Popen(s.command(os.path.join(s.program, s.exe), "--new-instance"),
                                 cwd=s.work, env=s.env, stdout=log, stderr=subprocess.STDOUT)
    try:
        window = wait_until("the --new-instance copy's Step 1 window",
                            lambda: extra.poll() is None and next(iter(windows_of(extra.pid)),
                                                                  None), 60.0)
        s.settle(window)
        print("a second copy by --new-instance:", s.screenshot("new-instance"))
        s.keys(window, "alt+x")
        try:
            extra.wait(30)
        except subprocess.TimeoutExpired:
            if os.environ.get("ZENTRANO_E2E_GDB"):
                print(run("gdb", "-p", str(extra.pid), "-batch", "-ex", "thread apply all bt",
                          check=False), file=sys.stderr)
            raise Failure(f"the --new-instance copy did not end on Alt+X (the first: "
                          f"{first.poll()}, its windows: {windows_of(first.pid)}, the "
                          f"second's: {windows_of(extra.pid)}, active: {active_window()})"
                          ) from None
        expect(extra.returncode == 0, f"the --new-instance copy ended with {extra.returncode}")
    finally:
        if extra.poll() is None:
            extra.kill()
    expect(first.poll() is None, "the first copy ended")

    # Killed: SIGKILL on Linux, TerminateProcess under Wine.
    killer = Killer(s)
    try:
        killer.kill(killer.pid())
    finally:
        killer.close()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    s.keys(main, "alt+x")
    code = s.zentrano_exit_code()
    expect(code == 0, f"the copy after the killed one ended with {code}, expected 0")


CASES["single_instance"] = case_single_instance


def case_copy_then_exit(s):
    """Text copied by the keys of a read-only text box (Preview's viewer) and the program
    ended: it ends with 0, and on Windows the text stays on the clipboard. (There the box's
    own copy puts a data object of its library on the clipboard; the program unloads that
    library before it leaves COM, which then calls the object.)"""
    s.start_standin()
    s.start_zentrano()
    main = s.wait_window(STEP1_TITLE)
    s.settle(main)
    # A channel marked as a source: the preview shows a line.
    s.keys(main, "Down", "Down", "space")
    s.settle(main)
    before = s.windows()
    s.keys(main, "alt+p")
    viewer, title = s.wait_new_window(before)
    expect(title == "Zentrano.channels", f"Preview opened {title!r}")
    s.settle(viewer)
    run("xdotool", "windowactivate", "--sync", viewer)
    run("xdotool", "mousemove", "--window", viewer, "60", "40", "click", "1")
    s.keys(viewer, "ctrl+a", "ctrl+c")
    wait_until("the copied text on the clipboard",
               lambda: "[Sources]" in (clipboard_text() or ""))
    s.close_with(viewer, "Escape")
    # Exit, and Yes to leaving the mark unsaved.
    before = s.windows()
    s.keys(main, "alt+x")
    question, title = s.wait_new_window(before)
    s.settle(question)
    s.keys(question, "alt+y")
    code = s.zentrano_exit_code(30.0)
    expect(code == 0, f"Zentrano ended with {code} after the copy, expected 0")
    # Windows keeps the text; on X it leaves with its owner where no clipboard manager runs.
    if s.args.wine:
        text = clipboard_text() or ""
        expect("[Sources]" in text, f"after the end the clipboard holds {text!r}")


CASES["copy_then_exit"] = case_copy_then_exit


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program-dir", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("--channels", required=True)
    parser.add_argument("--kills", type=int, default=20,
                        help="kill_saves: how many saves to kill")
    parser.add_argument("--kill-channels", type=int, default=50000,
                        help="kill_saves: the channels of the list (a fifth of them sources, "
                             "each with a line in the pairing list)")
    parser.add_argument("--wine", action="store_true",
                        help="the Windows program and stand-in, run with wine")
    parser.add_argument("--terminator",
                        help="kill_saves under Wine: zentrano_terminate.exe (default: beside "
                             "the program folder's build, tests/e2e/)")
    args = parser.parse_args()
    if args.wine and not args.terminator:
        args.terminator = os.path.join(args.program_dir, os.pardir, "tests", "e2e",
                                       "zentrano_terminate.exe")
    global WINE, UI
    WINE = args.wine
    if args.case.endswith("_de"):
        UI = GERMAN
    if not os.environ.get("DISPLAY"):
        sys.exit("zentrano_e2e: no DISPLAY; run it under xvfb-run")

    if args.case in FS_CASES:
        enter_mount_namespace()
    try:
        s = Session(args, args.case)
    except Failure as e:
        print(f"FAILED {args.case}: {e}", file=sys.stderr)
        return 1
    passed = False
    try:
        s.start_openbox()
        CASES[args.case](s)
        passed = True
    except Failure as e:
        print(f"FAILED {args.case}: {e}\n{s.diagnostics()}", file=sys.stderr)
    finally:
        s.stop()
    # ZENTRANO_E2E_KEEP=1 keeps the folder (program, files, screenshots) of a passed case.
    shutil.rmtree(s.runtime, ignore_errors=True)
    if passed and not os.environ.get("ZENTRANO_E2E_KEEP"):
        shutil.rmtree(s.tmp, ignore_errors=True)
    print(f"{'passed' if passed else 'failed'} {args.case} ({s.tmp})")
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
