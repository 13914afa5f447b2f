#!/usr/bin/env python3
"""The manifest check of the Windows program (tests/package/program_manifest.py): the
program's own manifest passes it; one that lacks any of its parts, or has them in a form
Windows takes for less, fails with the part named."""

import os
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "package"))
import program_manifest  # noqa: E402

with open(os.path.join(ROOT, "src", "main", "zentrano.exe.manifest"), "rb") as f:
    PROGRAM = f.read()

AWARENESS = b"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
AWARE = b"<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">"
WINDOWS_10 = b"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def edited(old, new):
    assert old in PROGRAM, old
    return PROGRAM.replace(old, new)


class ProgramManifest(unittest.TestCase):
    def test_the_programs_manifest_has_every_part(self):
        self.assertEqual(program_manifest.faults(PROGRAM), [])
        # With the byte-order mark some editors write.
        self.assertEqual(program_manifest.faults(b"\xef\xbb\xbf" + PROGRAM), [])

    def test_a_missing_or_weaker_part_is_named(self):
        cases = [
            # wxWidgets' own manifest of the common controls alone: no scaling, no systems.
            ("no scaling", edited(AWARENESS + b"PerMonitorV2, PerMonitor</dpiAwareness>", b"")
             .replace(AWARE + b"true/pm</dpiAware>", b""), ["dpiAwareness", "dpiAware"]),
            ("system scaling first", edited(b"PerMonitorV2, PerMonitor", b"System, PerMonitorV2"),
             ["dpiAwareness"]),
            ("no fallback before v2", edited(b"PerMonitorV2, PerMonitor", b"PerMonitorV2"),
             ["PerMonitor for systems before v2"]),
            ("system-wide on old systems", edited(b"true/pm</dpiAware>", b"true</dpiAware>"),
             ["dpiAware is ['true']"]),
            ("settings in the wrong namespace", edited(b"SMI/2016/WindowsSettings",
                                                       b"SMI/2017/WindowsSettings"),
             ["dpiAwareness is missing"]),
            ("Windows 8.1 only", edited(WINDOWS_10, b"{1f676c76-80e1-4239-95bb-83d0f6d0da78}"),
             ["supportedOS"]),
            ("common controls 5", edited(b"version=\"6.0.0.0\"", b"version=\"5.82.0.0\""),
             ["not version 6"]),
            ("no common controls", edited(b"Microsoft.Windows.Common-Controls", b"Other"),
             ["no dependency on the common controls"]),
            ("no XML", PROGRAM[:200], ["no XML"]),
        ]
        for name, manifest, expected in cases:
            with self.subTest(name):
                found = program_manifest.faults(manifest)
                self.assertEqual(len(found), len(expected), found)
                for fault, words in zip(found, expected):
                    self.assertIn(words, fault)

    def test_a_file_that_is_no_executable_is_said_so(self):
        with tempfile.NamedTemporaryFile(suffix=".exe") as f:
            f.write(b"#!/bin/sh\n")
            f.flush()
            found = program_manifest.check(f.name)
        self.assertEqual(len(found), 1)
        self.assertIn("not an executable", found[0])


if __name__ == "__main__":
    unittest.main()
