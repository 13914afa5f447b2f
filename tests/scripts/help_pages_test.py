#!/usr/bin/env python3
"""The translated Help pages keep up with the English one: the same headings in the same
order, the same anchors and links, and in each section the same keys that are not mnemonics
(F2, Ctrl+Z, Delete, ...), since those stay the same in every language."""

import difflib
import glob
import html.parser
import os
import re
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
HELP = os.path.join(ROOT, "resources", "Help")
ENGLISH = os.path.join(HELP, "Zentrano.html")

# Key names as the translations write them, to the English ones.
KEY_NAMES = {
    "Strg": "Ctrl", "Umschalt": "Shift", "Leertaste": "Space", "Eingabe": "Enter",
    "Entf": "Delete", "Einfg": "Insert",
}


class Outline(html.parser.HTMLParser):
    """The headings (tag, id, text), ids, internal links and per-heading keys of a page."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.headings = []
        self.ids = []
        self.links = []
        self.keys = [set()]  # keys before the first heading, then one set per heading
        self._open = None    # the tag whose text is being collected: "h2", "kbd", ...
        self._text = ""

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.append(attrs["id"])
        if tag == "a" and attrs.get("href", "").startswith("#"):
            self.links.append(attrs["href"][1:])
        if tag in ("h1", "h2", "h3", "h4"):
            self.headings.append([tag, attrs.get("id", ""), ""])
            self.keys.append(set())
            self._open, self._text = tag, ""
        elif tag == "kbd":
            self._open, self._text = tag, ""

    def handle_data(self, data):
        if self._open:
            self._text += data

    def handle_endtag(self, tag):
        if tag != self._open:
            return
        text = " ".join(self._text.split())
        if tag == "kbd":
            key = normal_key(text)
            if key:
                self.keys[-1].add(key)
        else:
            self.headings[-1][2] = text
        self._open = None


def normal_key(text):
    """The key in English names; None for a letter alone or with Alt: a mnemonic, which each
    language chooses for itself."""
    parts = [KEY_NAMES.get(p, p) for p in text.split("+")]
    if parts[-1].isalpha() and len(parts[-1]) == 1 and parts[:-1] in ([], ["Alt"]):
        return None
    return "+".join(parts)


def outline(path):
    parser = Outline()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    return parser


def differences(english, translated):
    """What the translated page lacks or has besides the English one, one line each."""
    found = []
    ours = [(tag, id_) for tag, id_, _ in english.headings]
    theirs = [(tag, id_) for tag, id_, _ in translated.headings]
    matcher = difflib.SequenceMatcher(a=ours, b=theirs, autojunk=False)
    pairs = []
    for op, a1, a2, b1, b2 in matcher.get_opcodes():
        if op == "equal":
            pairs += zip(range(a1, a2), range(b1, b2))
            continue
        for tag, id_, text in english.headings[a1:a2]:
            found.append(f"missing heading <{tag}{' id=' + id_ if id_ else ''}> ({text})")
        for tag, id_, text in translated.headings[b1:b2]:
            found.append(f"extra heading <{tag}{' id=' + id_ if id_ else ''}> ({text})")
    for id_ in sorted(set(english.ids) - set(translated.ids)):
        found.append(f"missing anchor #{id_}")
    for link in sorted(set(english.links) - set(translated.links)):
        found.append(f"missing link to #{link}")
    for link in sorted(set(translated.links) - set(translated.ids)):
        found.append(f"link to #{link}, which the page does not have")
    # Keys section by section, where the headings correspond.
    for a, b in [(-1, -1)] + pairs:
        missing = english.keys[a + 1] - translated.keys[b + 1]
        extra = translated.keys[b + 1] - english.keys[a + 1]
        where = english.headings[a][2] if a >= 0 else "the introduction"
        if missing:
            found.append(f"keys missing under '{where}': {', '.join(sorted(missing))}")
        if extra:
            found.append(f"keys only in the translation under '{where}': "
                         f"{', '.join(sorted(extra))}")
    return found


def page(text):
    """An outline made from a bit of HTML."""
    parser = Outline()
    parser.feed(text)
    return parser


class Comparison(unittest.TestCase):
    ENGLISH = ('<h2 id="a">One</h2><p><kbd>Ctrl+Z</kbd> <kbd>Alt+X</kbd></p>'
               '<h3 id="b">Two</h3><p><kbd>Delete</kbd>, <a href="#a">see</a></p>'
               '<h3>Three</h3><p><kbd>F2</kbd></p>')

    def test_a_faithful_translation_differs_in_nothing(self):
        german = ('<h2 id="a">Eins</h2><p><kbd>Strg+Z</kbd> <kbd>Alt+B</kbd></p>'
                  '<h3 id="b">Zwei</h3><p><kbd>Entf</kbd>, <a href="#a">siehe</a></p>'
                  '<h3>Drei</h3><p><kbd>F2</kbd></p>')
        self.assertEqual(differences(page(self.ENGLISH), page(german)), [])

    def test_each_fault_is_named(self):
        cases = [
            ("a section left out",
             '<h2 id="a">Eins</h2><p><kbd>Strg+Z</kbd></p>'
             '<h3>Drei</h3><p><kbd>F2</kbd></p>',
             ["missing heading <h3 id=b> (Two)", "missing anchor #b", "missing link to #a"]),
            ("a section without its key",
             '<h2 id="a">Eins</h2><p><kbd>Strg+Z</kbd></p>'
             '<h3 id="b">Zwei</h3><p><a href="#a">siehe</a></p>'
             '<h3>Drei</h3><p><kbd>F2</kbd></p>',
             ["keys missing under 'Two': Delete"]),
            ("a shortcut changed",
             '<h2 id="a">Eins</h2><p><kbd>Strg+Y</kbd></p>'
             '<h3 id="b">Zwei</h3><p><kbd>Entf</kbd><a href="#a">siehe</a></p>'
             '<h3>Drei</h3><p><kbd>F2</kbd></p>',
             ["keys missing under 'One': Ctrl+Z", "keys only in the translation under 'One': "
              "Ctrl+Y"]),
            ("a link to nowhere",
             '<h2 id="a">Eins</h2><p><kbd>Strg+Z</kbd></p>'
             '<h3 id="b">Zwei</h3><p><kbd>Entf</kbd><a href="#a">siehe</a><a href="#c">x</a></p>'
             '<h3>Drei</h3><p><kbd>F2</kbd></p>',
             ["link to #c, which the page does not have"]),
        ]
        for name, german, expected in cases:
            with self.subTest(name):
                self.assertEqual(differences(page(self.ENGLISH), page(german)), expected)


class HelpPages(unittest.TestCase):
    def test_every_translation_has_every_section_of_the_english_page(self):
        english = outline(ENGLISH)
        self.assertGreater(len(english.headings), 10)
        translations = sorted(glob.glob(os.path.join(HELP, "Zentrano.*.html")))
        self.assertTrue(translations, "no translated Help page")
        for path in translations:
            with self.subTest(os.path.basename(path)):
                self.assertEqual(differences(english, outline(path)), [])

    def test_every_section_can_be_linked_to(self):
        for path in [ENGLISH] + sorted(glob.glob(os.path.join(HELP, "Zentrano.*.html"))):
            with self.subTest(os.path.basename(path)):
                self.assertEqual([text for tag, id_, text in outline(path).headings
                                  if tag != "h1" and not id_], [])

    def test_the_page_says_its_language(self):
        for path in sorted(glob.glob(os.path.join(HELP, "Zentrano.*.html"))):
            language = os.path.basename(path).split(".")[1]
            with open(path, encoding="utf-8") as f:
                self.assertRegex(f.read(), re.compile(f'<html lang="{language}">'), path)


if __name__ == "__main__":
    unittest.main()
