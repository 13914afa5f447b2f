#!/usr/bin/env python3
"""scripts/translations' look for error texts that bypass the catalogs, on code written here:
the sentences a user would see are found wherever an error is raised or shown, however the
text is put together; marked texts, names, paths and program faults are not."""

import importlib.machinery
import importlib.util
import os
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
loader = importlib.machinery.SourceFileLoader(
    "translations", os.path.join(ROOT, "scripts", "translations"))
spec = importlib.util.spec_from_loader("translations", loader)
translations = importlib.util.module_from_spec(spec)
loader.exec_module(translations)

# (what, code, the unmarked texts found, by line)
CASES = [
    ("a sentence thrown as it is",
     'throw Error("DVBViewer is not running");',
     ['1: "DVBViewer is not running"']),
    ("pieces put together over two lines",
     'throw Error(CellName(r, c) + " lies outside the array: it has " +\n'
     '            std::to_string(n) + " rows");',
     ['1: " lies outside the array: it has "', '2: " rows"']),
    ("a system error's words",
     'ThrowSystemError(errno, what + ": cannot send");',
     ['1: ": cannot send"']),
    ("the text of a call check and of a box",
     'Check(hr, "Joining a COM apartment");\nQuickError("Not a number");',
     ['1: "Joining a COM apartment"', '2: "Not a number"']),
    ("a detail inside a marked pattern",
     'Malformed(call, FillIn(Tr("row %s is %s"), {n, "not an array"}));',
     ['1: "not an array"']),
    ("marked texts, with a quote and a parenthesis in them",
     'throw Error(FillIn(Tr("\\"%s\\" (here) is wrong"), {TrN("a b", "c d", n)}));',
     []),
    ("names, paths and punctuation",
     'Check(hr, About(Method("IDVBViewer.OSD", 1)));\n'
     'ThrowSystemError(errno, FillIn(Tr("Cannot read %s"), {"\\"/proc/self/exe\\""}));\n'
     'throw Error(what + ": " + code);',
     []),
    ("program faults, comments and texts that are no errors",
     'throw std::logic_error("the window geometry is not loaded");\n'
     '// throw Error("in a comment");\n'
     '/* Check(hr, "in a block comment"); */\n'
     'const std::string kNote = "not an error text";',
     []),
]


class UnmarkedErrorTexts(unittest.TestCase):
    def test_cases(self):
        for what, code, expected in CASES:
            with self.subTest(what):
                found = [p.split(": an error text not marked for translation: ")
                         for p in translations.unmarked_error_texts("x.cpp", code)]
                self.assertEqual([f"{where[len('x.cpp:'):]}: {text}" for where, text in found],
                                 expected)


if __name__ == "__main__":
    unittest.main()
