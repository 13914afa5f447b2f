#!/usr/bin/env python3
"""A new language needs only its files: in a copy of the checkout, a catalog po/fr.po, a
help page resources/Help/Zentrano.fr.html and a note resources/Orphants.fr.txt are added and
nothing else is edited; the copy's build then compiles the catalog, the zip holds the
language's files and the installer installs them (and its uninstaller removes them).

    new_language.py --program BUILD/bin/Zentrano.exe --prefix DIR

The copy packages the program given (built before) rather than building its own, so only
the catalogs and the packages are made. Needs a display (xvfb-run) for Wine.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from windows_packages import SOURCE, Wine, files_under, install, program_files  # noqa: E402
from zentrano_e2e import Failure, expect  # noqa: E402

LANGUAGE = "fr"
TITLE = "Define EPG Source and Target Channels - Step 1"
FRENCH_TITLE = "Définir les chaînes source et cible de l'EPG - Étape 1"


def copy_checkout(into):
    """The checkout's files as git knows them (committed or not, ignored ones left out)."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=SOURCE, capture_output=True, check=True).stdout
    for name in listed.decode("utf-8").split("\0"):
        if name and os.path.isfile(os.path.join(SOURCE, name)):
            os.makedirs(os.path.dirname(os.path.join(into, name)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, name), os.path.join(into, name))


def add_language(copy):
    """The new language's three files: the template with one text translated, and copies
    of the English help page and note."""
    template = open(os.path.join(copy, "po", "Zentrano.pot"), encoding="utf-8").read()
    template = template.replace("#, fuzzy\nmsgid \"\"", "msgid \"\"", 1)
    template = template.replace("charset=CHARSET", "charset=UTF-8")
    template = template.replace('"Language: \\n"', f'"Language: {LANGUAGE}\\n"')
    template = template.replace('"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n"',
                                '"Plural-Forms: nplurals=2; plural=(n > 1);\\n"')
    entry = f'msgid "{TITLE}"\nmsgstr ""\n'
    expect(entry in template, f"the template has no entry {TITLE!r}")
    template = template.replace(entry, f'msgid "{TITLE}"\nmsgstr "{FRENCH_TITLE}"\n')
    with open(os.path.join(copy, "po", f"{LANGUAGE}.po"), "w", encoding="utf-8") as f:
        f.write(template)
    resources = os.path.join(copy, "resources")
    for english, french in (("Help/Zentrano.html", f"Help/Zentrano.{LANGUAGE}.html"),
                            ("Orphants.txt", f"Orphants.{LANGUAGE}.txt")):
        shutil.copy2(os.path.join(resources, english), os.path.join(resources, french))


def build_packages(copy, program):
    # wxWidgets' own catalog of the new language, beside the cached wxWidgets for Windows.
    wx = subprocess.run(["scripts/build-wxmsw"], cwd=copy, capture_output=True, text=True)
    expect(wx.returncode == 0, f"build-wxmsw failed: {wx.stderr[-2000:]}")
    prefix = wx.stdout.strip().splitlines()[-1]
    for args in (["cmake", "--preset", "windows", "-DZENTRANO_BUILD_GUI=ON",
                  f"-DwxWidgets_CONFIG_EXECUTABLE={prefix}/bin/wx-config",
                  "-DZENTRANO_BUILD_TESTS=OFF", "-DZENTRANO_BUILD_BENCH=OFF",
                  f"-DZENTRANO_PACKAGE_PROGRAM={program}"],
                 ["cmake", "--build", "--preset", "windows", "--target", "zentrano_packages"]):
        result = subprocess.run(args, cwd=copy, capture_output=True, text=True)
        expect(result.returncode == 0, f"{' '.join(args[:3])} failed: {result.stdout[-3000:]}"
               f"{result.stderr[-3000:]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, help="a Zentrano.exe built before")
    parser.add_argument("--prefix", required=True, help="the Wine prefix to make and use")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("new_language: no DISPLAY; run it under xvfb-run")
    work = tempfile.mkdtemp(prefix="zentrano-language-")
    wine = Wine(args.prefix)
    try:
        copy = os.path.join(work, "checkout")
        copy_checkout(copy)
        add_language(copy)
        expected = program_files(copy)
        french = {f for f in expected if f".{LANGUAGE}." in f or f"/{LANGUAGE}/" in f}
        expect(len(french) == 4, f"the copy's language files are {sorted(french)}")
        build_packages(copy, os.path.abspath(args.program))

        version = next(line.split("VERSION")[1].split()[0] for line in
                       open(os.path.join(copy, "CMakeLists.txt"))
                       if line.startswith("project(Zentrano VERSION"))
        dist = os.path.join(copy, "build", "windows", "dist")
        with zipfile.ZipFile(os.path.join(dist, f"Zentrano-{version}-win64.zip")) as z:
            names = {n for n in z.namelist() if not n.endswith("/")}
            expect(names == expected, f"the zip holds {sorted(names)}, expected {sorted(expected)}")
            import gettext
            with z.open(f"locale/{LANGUAGE}/Zentrano.mo") as f:
                said = gettext.GNUTranslations(f).gettext(TITLE)
            expect(said == FRENCH_TITLE, f"the zip's French catalog says {said!r}")

        wine.create()
        folder = "C:\\Zentrano-fr"
        install(wine, os.path.join(dist, f"Zentrano-{version}-setup.exe"), f"/D={folder}")
        unix = wine.unix(folder)
        installed = files_under(unix)
        expect(installed == expected | {"Uninstall.exe"},
               f"the installer put {sorted(installed)}, expected {sorted(expected)}")
        wine.run("wine", os.path.join(unix, "Uninstall.exe"), "/S")
        wine.wait()
        expect(not os.path.exists(unix) or not files_under(unix),
               f"the uninstaller left {sorted(files_under(unix))}")
    except Failure as e:
        print(f"FAILED new_language: {e}", file=sys.stderr)
        return 1
    finally:
        wine.stop()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(args.prefix, ignore_errors=True)
    print(f"passed new_language: {sorted(french)} built, packaged, installed and removed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
