#!/usr/bin/env python3
"""End-to-end: re-linking moved channels after a rescan, with the real program.

The channel-definition file and the pairing list are written as the program writes them
for the demo list (a real channel list, data/channel-lists/astra19e-a.conf). The stand-in
then serves the same list after a rescan: a few channels have another transport stream
ID, so their EPG IDs changed. Step 1: Alt+I, Enter, Save; Step 2: the notice, Alt+I,
Enter, Save. Both files are compared byte for byte with the ones built here.

    relink_e2e.py CASE --program-dir DIR --standin FILE --channels FILE.json [--wine]
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zentrano_e2e as e2e  # noqa: E402
from zentrano_e2e import expect, expect_bytes  # noqa: E402

MOVED_TITLE = "Moved Channels"
# The pairing list's notice, as its Copy key puts it on the clipboard.
NOTICE = ("This is OK if:\n\nYou have fixed or ignored one or more Orphants.\n"
          "You have deliberatly changed the Source/Target definition in Step 1.\n"
          "You have created VORUzozingList.txt in a text editor.\n\n"
          "I those cases just complete your channel pairing.\n\n"
          "Otherwise: Go back to Step 1.\n\n"
          "Click \"Load Report...\" button for details.")

# Sources and targets by name, and the pairings the earlier run saved.
SOURCES = ["Das Erste", "ZDF", "3sat", "KiKA"]
TARGETS = ["tagesschau24", "ONE", "ZDFinfo", "zdf_neo", "PHOENIX", "EinsPlus"]
PAIRINGS = {"Das Erste": ["tagesschau24", "ONE"], "ZDF": ["ZDFinfo"],
            "3sat": ["zdf_neo", "PHOENIX"], "KiKA": ["EinsPlus"]}
# The rescan: a source, a target in the middle of its line, a source with one of its
# targets, and a target that was also renamed (it is found by nothing and stays lost).
MOVED = ["ZDF", "ONE", "3sat", "zdf_neo", "EinsPlus"]
RENAMED = {"EinsPlus": "EinsPlus (neu)"}


def rescanned(channels_json, path):
    """Writes the channel file after the rescan: the moved rows on another transport
    stream (another TID), the renamed one with its new name."""
    with open(channels_json, encoding="utf-8") as f:
        data = json.load(f)
    taken = {e2e.epg_id(row) for row in data["channels"]}
    for row in data["channels"]:
        if row[1] not in MOVED:
            continue
        row[23] = (int(row[23]) + 40000) & 0xFFFF
        expect(e2e.epg_id(row) not in taken, f"the moved {row[1]!r} takes another's ID")
        taken.add(e2e.epg_id(row))
        row[1] = RENAMED.get(row[1], row[1])
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False)


def by_names(walk, names):
    found = []
    for name in names:
        matches = [ch for ch in walk if ch["name"] == name]
        expect(len(matches) == 1, f"the list has {len(matches)} channels named {name!r}")
        found.append(matches[0])
    return sorted(found, key=lambda ch: ch["order"])


def review(s, window):
    """Alt+I opens "Moved Channels"; Enter re-links the ticked rows and closes it."""
    before = s.windows()
    s.keys(window, "alt+i")
    moved, title = s.wait_new_window(before)
    expect(title == MOVED_TITLE, f"Alt+I opened {title!r}, not {MOVED_TITLE!r}")
    s.settle(moved)
    print("moved channels:", s.screenshot("moved-channels"))
    s.close_with(moved, "Return")
    s.settle(window)


def case_relink_rescan(s):
    old_walk = e2e.tree_walk(e2e.channel_tree(s.args.channels))
    new_json = os.path.join(s.tmp, "rescanned.json")
    rescanned(s.args.channels, new_json)
    new_walk = e2e.tree_walk(e2e.channel_tree(new_json))

    def names(walk, wanted):
        return by_names(walk, [RENAMED.get(n, n) if walk is new_walk else n for n in wanted])

    # The files of the earlier run, before the rescan.
    old_sources, old_targets = names(old_walk, SOURCES), names(old_walk, TARGETS)
    with open(s.work_file("Zentrano.channels"), "wb") as f:
        f.write(e2e.channels_file_bytes(old_sources, old_targets))
    old_by_name = {ch["name"]: ch for ch in old_walk}
    old_list = e2e.pairing_list_bytes(old_sources, {
        old_by_name[src]["id"]: [old_by_name[t] for t in targets]
        for src, targets in PAIRINGS.items()})
    os.makedirs(s.data, exist_ok=True)
    pairing_list = os.path.join(s.data, e2e.PAIRING_LIST)
    with open(pairing_list, "wb") as f:
        f.write(old_list)

    # What the files hold after re-linking: the roles and lines under the new IDs; the
    # renamed target has no role and no pairing.
    lost = [n for n in RENAMED]
    new_sources = names(new_walk, SOURCES)
    new_targets = names(new_walk, [n for n in TARGETS if n not in lost])
    new_by_name = {ch["name"]: ch for ch in new_walk}
    expected_list = e2e.pairing_list_bytes(new_sources, {
        new_by_name[src]["id"]: [new_by_name[t] for t in targets if t not in lost]
        for src, targets in PAIRINGS.items()})
    for name in MOVED:
        expect(old_by_name[name]["id"] != new_by_name[RENAMED.get(name, name)]["id"],
               f"{name!r} did not move")

    s.start_standin(new_json)
    s.start_zentrano()
    main = s.wait_window(e2e.STEP1_TITLE)
    s.settle(main)
    print("Step 1 after the rescan:", s.screenshot("step1-orphans"))
    review(s, main)
    print("re-linked:", s.screenshot("step1-relinked"))
    s.save_channels(main)
    expect_bytes("the channel file after re-linking", s.work_file("Zentrano.channels"),
                 e2e.channels_file_bytes(new_sources, new_targets))

    # Step 2: the lines naming moved channels raise the notice as ever.
    s.keys(main, "alt+c")
    pairing = s.wait_window(e2e.PAIRING_TITLE)
    notice = s.wait_window(e2e.INFO_TITLE)
    s.keys(notice, e2e.UI["copy"])
    text = e2e.wait_until("the notice's text on the clipboard", e2e.clipboard_text)
    expect(text.replace("\r\n", "\n") == NOTICE, f"the notice says {text!r}")
    s.close_with(notice, "Escape")
    s.settle(pairing)
    review(s, pairing)
    print("re-linked pairings:", s.screenshot("step2-relinked"))
    s.keys(pairing, "alt+s")
    s.wait_file_change(pairing_list, old_list, "Save Pairings to write the list")
    expect_bytes("the pairing list after re-linking", pairing_list, expected_list)
    s.close_with(pairing, "alt+c")
    s.keys(main, "alt+x")
    s.expect_exit_code_0()


e2e.CASES["relink_rescan"] = case_relink_rescan

if __name__ == "__main__":
    sys.exit(e2e.main())
