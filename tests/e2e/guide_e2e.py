#!/usr/bin/env python3
"""End-to-end: Mark by Guide in Step 1, with the real program and the stand-in's guide.

The channel file is the demo list (a real channel list, data/channel-lists/astra19e-a.conf)
with a "guide" member for part of it: a dozen of its HD channels and one SD channel have
something on air and something next, the other channels have nothing. Step 1: Ctrl+G on the
root selected at the start, Enter in the "Mark by Guide" review, Alt+S, Alt+X. The channel
file is compared byte for byte with the one built here by the rules of Mark by Guide: the
channels with guide data become sources; a channel without, whose name is that of one with
guide data once the quality tags, case, spaces and dashes are left out, becomes a target;
the others keep no role (their rows are not ticked). The German road writes the same bytes.

    guide_e2e.py CASE --program-dir DIR --standin FILE --channels FILE.json [--wine]
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zentrano_e2e as e2e  # noqa: E402
from zentrano_e2e import expect, expect_bytes  # noqa: E402

REVIEW_TITLES = {"en": "Mark by Guide", "de": "Nach EPG markieren"}
QUALITY_TAGS = ("HD", "SD", "UHD", "FHD", "4K", "HEVC")
_TAGS = "(?:" + "|".join(QUALITY_TAGS) + r")\+?"
BRACKETED_TAGS = re.compile(r"[\s\-]*[(\[](?:[\s\-]*" + _TAGS + r")+[\s\-]*[)\]]", re.IGNORECASE)
TAG = re.compile(r"(?:^|[\s\-]+)" + _TAGS + r"(?=$|[\s\-()\[\]])", re.IGNORECASE)


def name_key(name):
    """A name as Mark by Guide compares it: without its quality tags (whole words), spaces
    and dashes; case ignored. A name of nothing but tags stays as it is."""
    stripped = TAG.sub("", BRACKETED_TAGS.sub("", name))
    if not stripped.strip(" -"):
        stripped = name
    return stripped.replace(" ", "").replace("-", "").casefold()


def with_guide(channels_json, path, walk):
    """Writes the channel file with the guide of the first twelve HD channels and of the
    first channel of the list; answers those channels."""
    with open(channels_json, encoding="utf-8") as f:
        data = json.load(f)
    guided = [ch for ch in walk if ch["name"].endswith(" HD")][:12]
    if walk[0] not in guided:
        guided.insert(0, walk[0])
    # Minutes from the stand-in's start: on air now, then the next one.
    data["guide"] = {
        str(ch["id"]): [{"start": -20, "minutes": 50 + i, "title": f"Sendung {i}"},
                        {"start": 30 + i, "minutes": 45, "title": f"Danach {i}",
                         "event": "Folge 1", "content": 16}]
        for i, ch in enumerate(guided)}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False)
    return guided


def case_guide_mark_root(s):
    walk = e2e.tree_walk(e2e.channel_tree(s.args.channels))
    root = walk[0]["root"]
    branch = [ch for ch in walk if ch["root"] == root]
    fixture = os.path.join(s.tmp, "with-guide.json")
    guided = with_guide(s.args.channels, fixture, walk)
    guided_ids = {ch["id"] for ch in guided}
    guided_keys = {name_key(ch["name"]) for ch in guided}
    sources = [ch for ch in branch if ch["id"] in guided_ids]
    targets = [ch for ch in branch
               if ch["id"] not in guided_ids and name_key(ch["name"]) in guided_keys]
    # The fixture means something: several targets, and channels left without a role.
    expect(len(targets) >= 8, f"only {len(targets)} targets in the fixture")
    expect(len(sources) + len(targets) < len(branch), "every channel of the root gets a role")

    s.start_standin(fixture)
    s.start_zentrano()
    main = s.wait_window(e2e.UI["step1_title"])
    s.settle(main)
    # The first root is selected at the start.
    s.keys(main, "ctrl+g")
    review = s.wait_window(REVIEW_TITLES[e2e.UI["language"]])
    s.settle(review)
    print("Mark by Guide:", s.screenshot("mark-by-guide"))
    s.close_with(review, "Return")
    s.settle(main)
    print("marked:", s.screenshot("marked"))
    s.save_channels(main)
    s.keys(main, e2e.UI["exit"])
    s.expect_exit_code_0()
    expect_bytes("the channel file", s.work_file("Zentrano.channels"),
                 e2e.channels_file_bytes(sources, targets))


def case_guide_mark_root_de(s):
    """The same in German: the same bytes."""
    case_guide_mark_root(s)


e2e.CASES["guide_mark_root"] = case_guide_mark_root
e2e.CASES["guide_mark_root_de"] = case_guide_mark_root_de

if __name__ == "__main__":
    sys.exit(e2e.main())
