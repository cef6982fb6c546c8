#!/usr/bin/env python3
"""Every translation in translations/ is whole and fits its source: each text the sources
mark for translation has a finished translation (lupdate, run on a copy, finds nothing new
and nothing gone), and each translation keeps its source's placeholders (%1 ...), its
accelerator (one '&' before a letter) and, in the help text, its RTF markup.

Usage: check_translations.py <source tree> <lupdate>
"""

import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT, LUPDATE = sys.argv[1:3]
del sys.argv[1:3]
TRANSLATIONS = sorted(
    os.path.join(ROOT, "translations", name)
    for name in os.listdir(os.path.join(ROOT, "translations")) if name.endswith(".ts"))


def messages(path):
    """(context, source, translation element) for every message of a .ts file."""
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message.findtext("source"), message.find("translation")


def lupdate_options():
    """The options scripts/translations gives lupdate, from translations/lupdate-options."""
    with open(os.path.join(ROOT, "translations", "lupdate-options")) as options:
        return [word for line in options for word in line.split("#")[0].split()]


def placeholders(text):
    return collections.Counter(re.findall(r"%\d", text))


def accelerators(text):
    # "&&" is an ampersand shown as such; "& " is one in running text.
    return len(re.findall(r"(?<!&)&(?=[^\W\d_])", text.replace("&&", "")))


def rtf_markup(text):
    return collections.Counter(re.findall(r"\\[a-z]+-?\d*|[{}]", text))


class Translations(unittest.TestCase):
    def test_there_is_one(self):
        self.assertTrue(TRANSLATIONS, "no translation in translations/")

    def test_every_marked_text_is_in_it(self):
        for path in TRANSLATIONS:
            with self.subTest(translation=os.path.basename(path)), \
                    tempfile.TemporaryDirectory() as folder:
                copy = os.path.join(folder, os.path.basename(path))
                shutil.copy(path, copy)
                done = subprocess.run(
                    [LUPDATE] + lupdate_options() + ["-ts", copy],
                    cwd=ROOT, capture_output=True, text=True, check=True)
                before = {(c, s) for c, s, _ in messages(path)}
                after = {(c, s) for c, s, _ in messages(copy)}
                self.assertEqual(after - before, set(),
                                 "texts marked in the sources but not in the translation "
                                 "(run scripts/translations): " + done.stdout)
                self.assertEqual(before - after, set(),
                                 "translated texts no source marks any more "
                                 "(run scripts/translations)")

    def test_each_is_finished_and_keeps_its_source_shape(self):
        for path in TRANSLATIONS:
            for context, source, translation in messages(path):
                with self.subTest(translation=os.path.basename(path), context=context,
                                  source=source[:60]):
                    text = translation.text or ""
                    self.assertNotEqual(translation.get("type"), "unfinished")
                    self.assertTrue(text.strip(), "empty")
                    self.assertEqual(placeholders(text), placeholders(source))
                    self.assertEqual(accelerators(text), accelerators(source))
                    if context == "HelpText":
                        self.assertEqual(rtf_markup(text), rtf_markup(source))

    def test_menu_accelerators_differ(self):
        """The menu bar's menus, and each menu's entries, have letters of their own."""
        groups = [["&File", "&Help", "&Settings", "&Options", "&Calibration"],
                  ["H&ow to use this program", "&Technical Support"]]
        for path in TRANSLATIONS:
            menu = {s: t.text for c, s, t in messages(path) if c == "Menu"}
            for group in groups:
                letters = [re.search(r"&(\w)", menu[s]).group(1).lower() for s in group]
                self.assertEqual(len(letters), len(set(letters)), (path, group, letters))


if __name__ == "__main__":
    unittest.main(verbosity=2)
