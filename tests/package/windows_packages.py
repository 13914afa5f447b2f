#!/usr/bin/env python3
"""Checks what Windows users download, the way they would use it, under Wine.

    windows_packages.py --dist DIR --version X.Y.Z --prefix DIR [--screenshots DIR]

The portable zip: exactly the program, Orphants.txt and Help/, and for every language with a
catalog in po/ its versions of them and its catalogs in locale/<language>/ (Zentrano's and
wxWidgets'); a program that needs no DLL but
Windows' own, carrying the program icon first among its icons, the version and its manifest
(per-monitor display scaling, Windows 10/11, common controls 6); the help pages
naming the version; catalogs that give the German texts.

The installer, in the fresh Wine prefix DIR (made here), silently (/S): the program files in
%LOCALAPPDATA%\\Programs\\Zentrano and nothing else; the uninstaller in the user's list of
programs; a Start-menu shortcut to the program whose working folder is the install folder;
the installed program, started there without DVBViewer, shows the launch prompt and writes
nothing when it is refused; a second install keeps the user's Zentrano.ini and
Zentrano.channels written in between; the uninstaller removes the program, its shortcut and
its entry, and keeps those two files byte for byte; without them it removes the folder too.

With --screenshots the installer and uninstaller also run with their windows, driven by keys,
and a picture of each page goes into DIR. Needs a display (xvfb-run) and openbox.
"""

import argparse
import gettext
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from zentrano_e2e import Failure, LAUNCH_TITLE, expect, read_bytes, run, wait_until  # noqa: E402
import program_manifest  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zentrano"
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def program_files(source=SOURCE):
    """What the packages hold: the program, its note and help page, and for every language
    with a catalog in po/ its catalogs (Zentrano's and wxWidgets') and, where resources/
    has them, its note and help page."""
    files = {"Zentrano.exe", "Orphants.txt", "Help/Zentrano.html"}
    for name in os.listdir(os.path.join(source, "po")):
        if not name.endswith(".po"):
            continue
        language = name[:-3]
        files |= {f"locale/{language}/Zentrano.mo", f"locale/{language}/wxstd.mo"}
        for translated in (f"Orphants.{language}.txt", f"Help/Zentrano.{language}.html"):
            if os.path.isfile(os.path.join(source, "resources", translated)):
                files.add(translated)
    return files


PROGRAM_FILES = program_files()


# ----------------------------------------------------------------------------------------
# Wine


class Wine:
    def __init__(self, prefix):
        self.prefix = os.path.abspath(prefix)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        # No Mono or Gecko; no menu entries of the Linux desktop for the
                        # shortcuts the installer makes.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")

    def create(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        self.run("wineboot", "-i")
        self.wait()

    def run(self, *args, check=True, cwd=None):
        result = subprocess.run(args, capture_output=True, text=True, env=self.env, cwd=cwd,
                                errors="replace")
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(args)} failed ({result.returncode}): "
                          f"{result.stderr.strip()}")
        return result

    def start(self, *args, cwd=None):
        return subprocess.Popen(["wine", *args], cwd=cwd, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait(self):
        """Until every process of the prefix has ended (an uninstaller runs from a copy of
        itself, the command that started it ends at once)."""
        self.run("wineserver", "-w")

    def stop(self):
        self.run("wineserver", "-k", check=False)

    def folder(self, variable):
        """A folder of the Windows user, e.g. LOCALAPPDATA, as a Windows path."""
        out = self.run("wine", "cmd", "/c", "echo", f"%{variable}%").stdout.strip()
        expect(out and "%" not in out, f"Wine does not know %{variable}%")
        return out

    def unix(self, windows_path):
        return self.run("winepath", "-u", windows_path).stdout.strip()

    def registry_values(self, key):
        """The values of a registry key {name: data}, or None without the key."""
        result = self.run("wine", "reg", "query", key, check=False)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) > 2 else ""
        return values


# ----------------------------------------------------------------------------------------
# Files


def files_under(folder):
    """The files under a folder, as relative paths with /."""
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return found


def imported_dlls(exe):
    out = run("x86_64-w64-mingw32-objdump", "-p", exe)
    return sorted({line.split(":", 1)[1].strip() for line in out.splitlines()
                   if line.strip().startswith("DLL Name:")})


def resources(exe):
    """wrestool's list of the executable's resources: [(type, name)] in directory order."""
    listed = []
    for line in run("wrestool", "-l", exe).splitlines():
        fields = dict(f.split("=", 1) for f in line.split() if f.startswith("--") and "=" in f)
        listed.append((fields.get("--type"), (fields.get("--name") or "").strip("'")))
    return listed


def first_icon(exe):
    """The name and the pictures of an executable's first icon, the one Explorer shows."""
    icons = [name for kind, name in resources(exe) if kind == "14"]  # icon groups
    expect(icons, f"{exe} has no icon")
    ico = subprocess.run(["wrestool", "-x", "--type=14", f"--name={icons[0]}", exe],
                         capture_output=True, check=True).stdout
    pictures = {}
    for i in range(int.from_bytes(ico[4:6], "little")):
        entry = ico[6 + 16 * i:6 + 16 * (i + 1)]
        side = entry[0] or 256
        size = int.from_bytes(entry[8:12], "little")
        offset = int.from_bytes(entry[12:16], "little")
        pictures[side] = ico[offset:offset + size]
    return icons[0], pictures


def shortcut(path):
    """Target and working folder of a Windows shortcut (.lnk), read by the file format."""
    data = read_bytes(path)
    expect(len(data) > 0x4C and data[:4] == b"\x4c\x00\x00\x00", f"{path} is not a shortcut")
    flags = int.from_bytes(data[20:24], "little")
    pos = 0x4C
    if flags & 0x01:  # item list of the target
        pos += 2 + int.from_bytes(data[pos:pos + 2], "little")
    target = None
    if flags & 0x02:  # where the target is
        info = data[pos:pos + int.from_bytes(data[pos:pos + 4], "little")]
        base = int.from_bytes(info[16:20], "little")
        suffix = int.from_bytes(info[24:28], "little")
        if base:
            target = info[base:info.index(b"\0", base)].decode("latin-1")
            if suffix:
                target += info[suffix:info.index(b"\0", suffix)].decode("latin-1")
        pos += len(info)
    strings = {}
    unicode = flags & 0x80
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "workdir"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = int.from_bytes(data[pos:pos + 2], "little")
            size = count * (2 if unicode else 1)
            raw = data[pos + 2:pos + 2 + size]
            # Some writers count the terminating zero too.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            pos += 2 + size
    return target, strings.get("workdir")


def same_path(a, b):
    return a is not None and b is not None and a.rstrip("\\").lower() == b.rstrip("\\").lower()


# ----------------------------------------------------------------------------------------
# The checks


def check_zip(args, unpacked):
    path = os.path.join(args.dist, f"Zentrano-{args.version}-win64.zip")
    expect(os.path.isfile(path), f"{path} was not built")
    with zipfile.ZipFile(path) as z:
        names = {n for n in z.namelist() if not n.endswith("/")}
        expect(names == PROGRAM_FILES, f"the zip holds {sorted(names)}, "
               f"expected {sorted(PROGRAM_FILES)}")
        z.extractall(unpacked)
    exe = os.path.join(unpacked, "Zentrano.exe")

    system = os.path.join(args.prefix, "drive_c", "windows", "system32")
    present = {n.lower() for n in os.listdir(system)}
    foreign = [d for d in imported_dlls(exe) if d.lower() not in present]
    expect(not foreign, f"Zentrano.exe needs DLLs Windows does not have: {foreign}")

    problems = program_manifest.check(exe)
    expect(not problems, "; ".join(problems))

    name, pictures = first_icon(exe)
    expect(name == "APPICON", f"the first icon of Zentrano.exe is {name}, not the program's")
    expect({16, 32, 48, 256} <= set(pictures), f"the program icon has the sizes {sorted(pictures)}")
    version = subprocess.run(["wrestool", "-x", "--raw", "--type=16", exe], capture_output=True,
                             check=True).stdout
    for key in ("FileVersion", "ProductVersion"):
        entry = (key + "\0").encode("utf-16-le")
        at = version.find(entry)
        expect(at >= 0, f"the version resource has no {key}")
        start = at + len(entry)
        start += (4 - start % 4) % 4  # values start on a 32-bit boundary
        value = version[start:version.index(b"\0\0", start) + 1].decode("utf-16-le")
        expect(value.rstrip("\0") == args.version,
               f"the version resource's {key} is {value!r}, expected {args.version}")

    for page in ("Zentrano.html", "Zentrano.de.html"):
        help_text = read_bytes(os.path.join(unpacked, "Help", page)).decode("utf-8")
        expect(f"Version {args.version}" in help_text, f"the help page {page} does not name the "
               "version")
    # The catalogs are whole and German: the program's window title, wxWidgets' Yes button.
    for catalog, english, german in (
            ("Zentrano.mo", "Define EPG Source and Target Channels - Step 1",
             "EPG-Quell- und Zielkanäle festlegen – Schritt 1"),
            ("wxstd.mo", "&Yes", "&Ja")):
        with open(os.path.join(unpacked, "locale", "de", catalog), "rb") as f:
            said = gettext.GNUTranslations(f).gettext(english)
        expect(said == german, f"locale/de/{catalog} says {said!r} for {english!r}, "
               f"expected {german!r}")
    print(f"zip: {sorted(names)}, {os.path.getsize(path)} bytes; Zentrano.exe "
          f"{os.path.getsize(exe)} bytes, imports {', '.join(imported_dlls(exe))}")
    return exe


def expect_program_icon(exe, program):
    """The executable shows the program's icon: the same pictures as Zentrano.exe's."""
    expect(first_icon(exe)[1] == first_icon(program)[1],
           f"{os.path.basename(exe)} does not show the program's icon")


def install(wine, setup, *options):
    wine.run("wine", setup, "/S", *options)
    wine.wait()


def check_installed(wine, folder, exe_from_zip, version, users=frozenset()):
    """The program installed in `folder`, beside the user's own files `users`."""
    unix = wine.unix(folder)
    files = files_under(unix)
    expected = PROGRAM_FILES | {"Uninstall.exe"} | users
    expect(files == expected, f"the install folder holds {sorted(files)}, "
           f"expected {sorted(expected)}")
    expect(read_bytes(os.path.join(unix, "Zentrano.exe")) == read_bytes(exe_from_zip),
           "the installed Zentrano.exe is not the zip's")
    entry = wine.registry_values(UNINSTALL_KEY)
    expect(entry is not None, "the uninstaller is not in the user's list of programs")
    for name, value in (("DisplayName", "Zentrano"), ("DisplayVersion", version),
                        ("UninstallString", f'"{folder}\\Uninstall.exe"')):
        expect(entry.get(name, "").lower() == value.lower(),
               f"the list of programs has {name}={entry.get(name)!r}, expected {value!r}")
    expect(same_path(entry.get("InstallLocation"), folder),
           f"InstallLocation is {entry.get('InstallLocation')!r}, expected {folder!r}")
    return unix


def start_menu_shortcut(wine):
    return os.path.join(wine.unix(wine.folder("APPDATA")), "Microsoft", "Windows", "Start Menu",
                        "Programs", "Zentrano.lnk")


def check_shortcut(wine, folder):
    lnk = start_menu_shortcut(wine)
    expect(os.path.isfile(lnk), f"the Start-menu shortcut {lnk} is missing")
    target, workdir = shortcut(lnk)
    expect(same_path(workdir, folder),
           f"the shortcut starts Zentrano in {workdir!r}, not in its folder {folder!r}")
    expect(same_path(target, folder + "\\Zentrano.exe"), f"the shortcut points at {target!r}")
    return workdir


def screenshot(shots, label):
    if not shots:
        return None
    path = os.path.join(shots, f"{label}.png")
    run("import", "-window", "root", path, check=False)
    return path


def find_window(title):
    # The uninstaller's caption ends in a space.
    pattern = "^" + title.replace(".", "\\.") + " *$"
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def picture(window):
    return subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                          capture_output=True).stdout


def settle(window, timeout=15.0):
    last = [picture(window)]

    def settled():
        time.sleep(0.2)
        now = picture(window)
        same = now == last[0] and len(now) > 0
        last[0] = now
        return same
    wait_until(f"window {window} to settle", settled, timeout, interval=0)


def press(window, key):
    """Presses a key in the window and waits until the window has changed and settled."""
    before = picture(window)
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "key", key)
    wait_until("the page to change", lambda: picture(window) != before, 20.0, interval=0.2)
    settle(window)


def check_launch_prompt(wine, unix_folder, workdir, shots):
    """The installed program, started in the shortcut's working folder without DVBViewer."""
    program = wine.start(os.path.join(unix_folder, "Zentrano.exe"), cwd=wine.unix(workdir))
    try:
        prompt = wait_until(f"the window {LAUNCH_TITLE!r}", lambda: find_window(LAUNCH_TITLE),
                            timeout=60.0)
        settle(prompt)
        if shots:
            print("launch prompt of the installed program:", screenshot(shots, "launch-prompt"))
        run("xdotool", "windowactivate", "--sync", prompt)
        run("xdotool", "key", "Escape")
        code = program.wait(30)
    finally:
        if program.poll() is None:
            program.kill()
    expect(code == 0, f"the refused start ended with {code}, expected 0")
    expect(files_under(unix_folder) == PROGRAM_FILES | {"Uninstall.exe"},
           f"the refused start wrote into the install folder: {sorted(files_under(unix_folder))}")


def uninstall(wine, unix_folder):
    wine.run("wine", os.path.join(unix_folder, "Uninstall.exe"), "/S")
    wine.wait()


def check_removed(wine):
    expect(not os.path.exists(start_menu_shortcut(wine)), "the shortcut is still there")
    expect(wine.registry_values(UNINSTALL_KEY) is None,
           "the uninstaller is still in the list of programs")


def silent_road(args, wine, setup, exe_from_zip):
    folder = wine.folder("LOCALAPPDATA") + "\\Programs\\Zentrano"
    install(wine, setup)
    unix = check_installed(wine, folder, exe_from_zip, args.version)
    expect_program_icon(os.path.join(unix, "Uninstall.exe"), exe_from_zip)
    workdir = check_shortcut(wine, folder)
    print(f"installed silently into {folder}; shortcut starts in {workdir}")
    check_launch_prompt(wine, unix, workdir, args.screenshots)

    # The user's files, as the program writes them, then an install over it.
    user_files = {"Zentrano.ini": b"\xef\xbb\xbf[Sizes]\r\nfrmMain.Left=120\r\n",
                  "Zentrano.channels": b"\xef\xbb\xbf[Sources]\r\n1=Das Erste HD\r\n"}
    for name, data in user_files.items():
        with open(os.path.join(unix, name), "wb") as f:
            f.write(data)
    install(wine, setup)
    for name, data in user_files.items():
        expect(read_bytes(os.path.join(unix, name)) == data, f"the second install changed {name}")
    check_installed(wine, folder, exe_from_zip, args.version, set(user_files))
    print("a second install kept Zentrano.ini and Zentrano.channels")

    uninstall(wine, unix)
    left = files_under(unix)
    expect(left == set(user_files), f"after uninstalling the folder holds {sorted(left)}, "
           f"expected only {sorted(user_files)}")
    for name, data in user_files.items():
        expect(read_bytes(os.path.join(unix, name)) == data, f"the uninstaller changed {name}")
    check_removed(wine)
    print("the uninstaller removed the program and kept the user's files")

    # Elsewhere (/D=), and without files of the user's: the folder goes too.
    other = "C:\\Tools\\Zentrano"
    install(wine, setup, f"/D={other}")
    other_unix = check_installed(wine, other, exe_from_zip, args.version)
    uninstall(wine, other_unix)
    expect(not os.path.exists(other_unix), "the uninstaller left the empty install folder")
    check_removed(wine)
    print(f"installed into {other} and removed with its folder")


def pages_road(args, wine, setup):
    """The installer and uninstaller with their windows, by keys, a picture of every page."""
    shots = args.screenshots
    title = f"Zentrano {args.version} Setup"
    installer = wine.start(setup)
    window = wait_until(f"the window {title!r}", lambda: find_window(title), timeout=60.0)
    settle(window)
    print("installer, welcome:", screenshot(shots, "installer-1-welcome"))
    press(window, "Return")
    print("installer, folder:", screenshot(shots, "installer-2-folder"))
    press(window, "Return")
    # The files page goes on by itself to the last page once the entry in the list of
    # programs, written last, is there.
    wait_until("the installation to end",
               lambda: (wine.registry_values(UNINSTALL_KEY) or {}).get("EstimatedSize"), 60.0)
    time.sleep(1.0)
    settle(window)
    print("installer, finished:", screenshot(shots, "installer-3-finish"))
    press_and_end(window, installer)
    wine.wait()

    # The folder still holds the user's files of the silent road.
    folder = wine.unix(wine.folder("LOCALAPPDATA") + "\\Programs\\Zentrano")
    title = f"Zentrano {args.version} Uninstall"
    wine.start(os.path.join(folder, "Uninstall.exe"))
    window = wait_until(f"the window {title!r}", lambda: find_window(title), timeout=60.0)
    settle(window)
    print("uninstaller, confirm:", screenshot(shots, "uninstaller-1-confirm"))
    press(window, "Return")
    print("uninstaller, finished:", screenshot(shots, "uninstaller-2-finish"))
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "key", "Return")
    wine.wait()
    expect(files_under(folder) == {"Zentrano.ini", "Zentrano.channels"},
           "the uninstaller did not keep the user's files")


def press_and_end(window, process):
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "key", "Return")
    process.wait(30)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dist", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--prefix", required=True, help="the Wine prefix to make and use")
    parser.add_argument("--screenshots", help="a folder for pictures of the installer's pages")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("windows_packages: no DISPLAY; run it under xvfb-run")
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
    setup = os.path.abspath(os.path.join(args.dist, f"Zentrano-{args.version}-setup.exe"))

    wine = Wine(args.prefix)
    unpacked = tempfile.mkdtemp(prefix="zentrano-zip-")
    openbox = None
    try:
        openbox = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        wait_until("openbox", lambda: subprocess.run(
            ["xdotool", "get_num_desktops"], capture_output=True).returncode == 0)
        wine.create()
        exe = check_zip(args, unpacked)
        expect(os.path.isfile(setup), f"{setup} was not built")
        expect_program_icon(setup, exe)
        print(f"installer: {os.path.getsize(setup)} bytes")
        silent_road(args, wine, setup, exe)
        if args.screenshots:
            pages_road(args, wine, setup)
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        if args.screenshots:
            print("screenshot:", screenshot(args.screenshots, "failure"), file=sys.stderr)
        return 1
    finally:
        wine.stop()
        if openbox:
            openbox.terminate()
            openbox.wait()
        shutil.rmtree(unpacked, ignore_errors=True)
    print("passed: the Windows packages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
