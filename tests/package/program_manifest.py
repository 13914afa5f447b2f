#!/usr/bin/env python3
"""Checks the manifest a Windows executable carries, read from its resources (RT_MANIFEST 1,
the one Windows applies when it starts the process):

    program_manifest.py EXE

It must ask for per-monitor (v2) display scaling, with the older per-monitor form for systems
before it, name Windows 10 and 11 among the supported systems, and take the common controls
version 6. Without these Windows draws the program at 96 DPI and stretches the picture at
other scalings, and the controls lose the system's look. Exit status 0 when all hold.
"""

import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST = 1

WINDOWS_10_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
COMMON_CONTROLS = "Microsoft.Windows.Common-Controls"
NS_ASM1 = "urn:schemas-microsoft-com:asm.v1"
NS_COMPAT = "urn:schemas-microsoft-com:compatibility.v1"
NS_SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
NS_SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"


class PEError(Exception):
    pass


def resource_entries(data, rsrc, offset):
    """The (id or name, offset, is_directory) entries of one resource directory table."""
    named, numbered = struct.unpack_from("<HH", data, rsrc + offset + 12)
    entries = []
    for i in range(named + numbered):
        key, target = struct.unpack_from("<II", data, rsrc + offset + 16 + 8 * i)
        if key & 0x80000000:  # a name: a counted UTF-16 string in the section
            at = rsrc + (key & 0x7FFFFFFF)
            (length,) = struct.unpack_from("<H", data, at)
            key = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        entries.append((key, target & 0x7FFFFFFF, bool(target & 0x80000000)))
    return entries


def manifests(data):
    """{resource id: bytes} of every RT_MANIFEST resource of a PE image (any language)."""
    if data[:2] != b"MZ":
        raise PEError("not an executable (no MZ header)")
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        raise PEError("not a PE executable")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    (magic,) = struct.unpack_from("<H", data, optional)
    directories = optional + (112 if magic == 0x20B else 96)  # PE32+ or PE32
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if rsrc_rva == 0:
        return {}
    table = optional + optional_size
    mapping = []
    for i in range(sections):
        virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        mapping.append((rva, max(virtual_size, raw_size), raw))

    def file_offset(address):
        for rva, size, raw in mapping:
            if rva <= address < rva + size:
                return raw + address - rva
        raise PEError(f"address {address:#x} is in no section")

    rsrc = file_offset(rsrc_rva)
    found = {}
    for kind, by_type, is_dir in resource_entries(data, rsrc, 0):
        if kind != RT_MANIFEST or not is_dir:
            continue
        for name, by_name, named_dir in resource_entries(data, rsrc, by_type):
            if not named_dir:
                continue
            for _, leaf, leaf_dir in resource_entries(data, rsrc, by_name):
                if leaf_dir:
                    continue
                address, size = struct.unpack_from("<II", data, rsrc + leaf)
                at = file_offset(address)
                found[name] = data[at:at + size]
    return found


def faults(manifest):
    """What the manifest lacks, in words; empty when it is as the program needs it."""
    try:
        root = ET.fromstring(manifest.lstrip(b"\xef\xbb\xbf"))
    except ET.ParseError as error:
        return [f"the manifest is no XML: {error}"]
    found = []

    def texts(namespace, tag):
        return [(e.text or "").strip() for e in root.iter(f"{{{namespace}}}{tag}")]

    awareness = texts(NS_SETTINGS_2016, "dpiAwareness")
    forms = [f.strip().lower() for a in awareness for f in a.split(",")]
    if not forms or forms[0] != "permonitorv2":
        found.append(f"dpiAwareness is {awareness or 'missing'}, not PerMonitorV2 first")
    elif "permonitor" not in forms:
        found.append(f"dpiAwareness {awareness} has no PerMonitor for systems before v2")
    aware = [a.lower() for a in texts(NS_SETTINGS_2005, "dpiAware")]
    if aware != ["true/pm"]:
        found.append(f"dpiAware is {aware or 'missing'}, not true/pm (per monitor)")

    supported = {e.get("Id", "").lower()
                 for e in root.iter(f"{{{NS_COMPAT}}}supportedOS")}
    if WINDOWS_10_11 not in supported:
        found.append(f"supportedOS does not name Windows 10 and 11 ({WINDOWS_10_11})")

    controls = [e for e in root.iter(f"{{{NS_ASM1}}}assemblyIdentity")
                if e.get("name") == COMMON_CONTROLS]
    if not controls:
        found.append("no dependency on the common controls")
    elif not any(e.get("version", "").startswith("6.") for e in controls):
        found.append("the common controls are not version 6: "
                     f"{[e.get('version') for e in controls]}")
    return found


def check(exe):
    """The faults of an executable's process manifest, in words."""
    with open(exe, "rb") as f:
        data = f.read()
    try:
        found = manifests(data)
    except (PEError, struct.error) as error:
        return [f"{exe}: {error}"]
    if CREATEPROCESS_MANIFEST not in found:
        return [f"{exe} has no manifest resource 1 (it has {sorted(found, key=str)})"]
    others = [name for name in found if name != CREATEPROCESS_MANIFEST]
    problems = [f"{exe}: {fault}" for fault in faults(found[CREATEPROCESS_MANIFEST])]
    if others:
        problems.append(f"{exe} carries other manifests too: {others}")
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if not problems:
        print(f"{argv[1]}: manifest with per-monitor v2 scaling, Windows 10/11, "
              "common controls 6")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
