#!/usr/bin/env python3
"""scripts/deb-src-entry on apt folders made here: the deb-src entries it derives carry the
machine's own addresses and keys, for the suite alone, and apt reads them."""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(ROOT, "scripts", "deb-src-entry")

KEY_BLOCK = """Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZAAAABYJKwYBBAHaRw8BAQdA
 -----END PGP PUBLIC KEY BLOCK-----
"""

# (name, {file in the apt folder: text}, expected stanzas as (URIs, Components, Signed-By))
CASES = [
    ("deb822 mirror, security and updates suites left out",
     {"sources.list.d/debian.sources":
      "Types: deb\n# a comment\nURIs: http://mirror.example.net/debian\n"
      "Suites: bookworm bookworm-updates\nComponents: main contrib\n"
      "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n"
      "Types: deb\nURIs: http://mirror.example.net/debian-security\n"
      "Suites: bookworm-security\nComponents: main\n"},
     [("http://mirror.example.net/debian", "main contrib",
       "/usr/share/keyrings/debian-archive-keyring.gpg")]),
    ("one-line entries behind a proxy, options and comments",
     {"sources.list":
      "# deb http://commented.example/debian bookworm main\n"
      "deb [arch=amd64 signed-by=/etc/apt/keyrings/local.gpg] "
      "http://proxy.local:3142/debian bookworm main  # trailing note\n"
      "deb-src http://other.example/debian bullseye main\n"
      "deb http://proxy.local:3142/debian bullseye main\n"},
     [("http://proxy.local:3142/debian", "main", "/etc/apt/keyrings/local.gpg")]),
    ("disabled stanzas and files skipped, duplicates once, key blocks kept",
     {"sources.list.d/a.sources":
      "Types: deb\nURIs: http://off.example/debian\nSuites: bookworm\nComponents: main\n"
      "Enabled: no\n\n"
      "Types: deb deb-src\nURIs: http://a.example/debian http://b.example/debian\n"
      "Suites: bookworm\nComponents: main\n" + KEY_BLOCK,
      "sources.list.d/b.list": "deb http://a.example/debian bookworm main\n",
      "sources.list": "deb http://a.example/debian bookworm main\n",
      "sources.list.d/c.sources.disabled":
      "Types: deb\nURIs: http://ignored.example/debian\nSuites: bookworm\nComponents: main\n"},
     [("http://a.example/debian", "main", "KEY"), ("http://b.example/debian", "main", "KEY"),
      ("http://a.example/debian", "main", "")]),
]


def parse_stanzas(text):
    stanzas = []
    for block in text.strip().split("\n\n"):
        fields, last = {}, None
        for line in block.splitlines():
            if line.startswith(" ") and last:
                fields[last] += "\n" + line
            else:
                key, _, value = line.partition(":")
                last = key
                fields[key] = value.strip()
        stanzas.append(fields)
    return stanzas


class DebSrcEntryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def write(self, files):
        for name, text in files.items():
            path = os.path.join(self.folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

    def run_script(self, suite="bookworm"):
        return subprocess.run([SCRIPT, suite, self.folder], capture_output=True, text=True)

    def test_entries_from_the_machines_deb_entries(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                self.write(files)
                result = self.run_script()
                self.assertEqual(result.returncode, 0, result.stderr)
                stanzas = parse_stanzas(result.stdout)
                got = []
                for s in stanzas:
                    self.assertEqual(s["Types"], "deb-src")
                    self.assertEqual(s["Suites"], "bookworm")
                    key = s.get("Signed-By", "")
                    if "BEGIN PGP PUBLIC KEY BLOCK" in key:
                        self.assertIn("mDMEZAAAABYJKwYBBAHaRw8BAQdA", key)
                        key = "KEY"
                    got.append((s["URIs"], s["Components"], key))
                self.assertEqual(sorted(got), sorted(expected))
                self.assertNotIn("deb.debian.org", result.stdout)
                self.assert_apt_reads(result.stdout)

    def assert_apt_reads(self, entries):
        if not shutil.which("apt-get"):
            return
        parts = os.path.join(self.folder, "check.d")
        os.makedirs(parts, exist_ok=True)
        with open(os.path.join(parts, "zentrano-deb-src.sources"), "w") as f:
            f.write(entries)
        result = subprocess.run(
            ["apt-get", "-o", "Dir::Etc::sourcelist=/dev/null", "-o",
             "Dir::Etc::sourceparts=" + parts, "indextargets", "--no-release-info"],
            capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("Created-By: Sources", result.stdout)
        shutil.rmtree(parts)

    def test_no_entry_for_the_suite_is_a_clear_error(self):
        for files in [{}, {"sources.list": "deb http://x.example/debian bullseye main\n"},
                      {"sources.list.d/d.sources":
                       "Types: deb-src\nURIs: http://x.example/debian\nSuites: bookworm\n"
                       "Components: main\n"}]:
            with self.subTest(files=list(files)):
                shutil.rmtree(self.folder)
                os.makedirs(self.folder)
                self.write(files)
                result = self.run_script()
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertIn("no enabled deb entry for the suite bookworm", result.stderr)


if __name__ == "__main__":
    unittest.main()
