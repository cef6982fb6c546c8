#!/usr/bin/env python3
"""The collection held to settings-card's JSON: every member a module reads, every member
its documentation promises from settings-card, every option word it passes and every code
it names is one that the built settings-card gives or takes. A renamed member, option or
code then fails here, not on a fleet.

Usage: schema_held.py <collection folder> <settings-card> <settings-card.8>
"""

import ast
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

COLLECTION, TOOL, MANUAL = sys.argv[1:4]
del sys.argv[1:4]
MODULES = os.path.join(COLLECTION, "plugins", "modules")
SOURCES = [os.path.join(MODULES, name) for name in sorted(os.listdir(MODULES))] + [
    os.path.join(COLLECTION, "plugins", "module_utils", "settings_card.py")]
# What a module returns of its own, not from settings-card.
OWN_RETURNS = {"restart_needed", "notes"}
PORTS = ["A=300:4", "B=308:3", "C=310:A", "D=318:B", "E=320", "F=328", "G=330", "H=338",
         "EFGH=5"]

try:
    import yaml
except ImportError:  # comes with ansible-core
    print("SKIP: python3-yaml is not installed (scripts/setup --test)")
    sys.exit(77)


def members(value, found=None):
    """Every member name in a JSON value, however deep."""
    found = set() if found is None else found
    if isinstance(value, dict):
        for key, inner in value.items():
            found.add(key)
            members(inner, found)
    elif isinstance(value, list):
        for inner in value:
            members(inner, found)
    return found


class Reads(ast.NodeVisitor):
    """The string keys a module reads from objects that are not its own parameters or
    result: report["x"], report.get("x"); and the option words ("--x") it passes."""

    OWN = {"params", "result"}

    def __init__(self):
        self.keys, self.options, self.compared = set(), set(), set()

    @classmethod
    def owner(cls, node):
        return node.attr if isinstance(node, ast.Attribute) else getattr(node, "id", None)

    def visit_Subscript(self, node):
        if isinstance(node.slice, ast.Constant) and isinstance(node.slice.value, str):
            if self.owner(node.value) not in self.OWN:
                self.keys.add(node.slice.value)
        self.generic_visit(node)

    def visit_Call(self, node):
        function = node.func
        if (isinstance(function, ast.Attribute) and function.attr == "get" and node.args
                and isinstance(node.args[0], ast.Constant)
                and self.owner(function.value) not in self.OWN):
            self.keys.add(node.args[0].value)
        self.generic_visit(node)

    def visit_Compare(self, node):
        for side in [node.left] + node.comparators:
            if isinstance(side, ast.Constant) and isinstance(side.value, str):
                self.compared.add(side.value)
        self.generic_visit(node)

    def visit_Constant(self, node):
        if isinstance(node.value, str) and re.fullmatch(r"--[a-z-]+=?", node.value):
            self.options.add(node.value.rstrip("="))


def parsed(path):
    with open(path, encoding="utf-8") as source:
        return ast.parse(source.read())


def reads_of(path):
    reads = Reads()
    reads.visit(parsed(path))
    return reads


def documentation(path, name):
    """A module's DOCUMENTATION or RETURN block, as the engine reads it."""
    for node in parsed(path).body:
        if isinstance(node, ast.Assign) and node.targets[0].id == name:
            return yaml.safe_load(node.value.value)
    return None


def mentioned(text):
    """The names a description marks as code: C(port), C(base) ..."""
    return set(re.findall(r"C\(([a-z_]+)\)", text if isinstance(text, str) else " ".join(text)))


class Collection(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        work = cls.folder.name
        card = os.path.join(work, "card.txt")
        # A machine laid out in a folder, with setserial, so that serial --install runs.
        root = os.path.join(work, "root")
        for folder in ("proc", "etc", "usr/sbin", "run/lock"):
            os.makedirs(os.path.join(root, folder))
        open(os.path.join(root, "usr/sbin/setserial"), "w").close()
        cls.env = dict(os.environ, SETTINGS_SYSROOT=root, XDG_STATE_HOME=work)
        cls.objects = {}
        runs = {
            "write": ["write", "--base", "300", "--yes"] + PORTS,
            "write --check": ["write", "--check", "--base", "300", "C=2E8:5"],
            "read": ["read", "--base", "300"],
            "check": ["check", "--base", "300"],
            "selftest": ["selftest", "--base", "300"],
            "serial": ["serial"] + PORTS,
            "serial --install": ["serial", "--install"] + PORTS,
            "no card": ["read", "--base", "320"],
            "usage": ["write", "--base", "300", "--frobnicate"],
        }
        for name, words in runs.items():
            if name == "serial --install" and os.geteuid() != 0:
                continue  # root's; the other objects still hold every member but its own
            cls.objects[name] = cls.run_tool(words + ["--json", "--sim=" + card])

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    @classmethod
    def run_tool(cls, words):
        done = subprocess.run([TOOL] + words, env=cls.env, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL)
        return json.loads(done.stdout)

    def test_every_member_read_is_given(self):
        given = set().union(*(members(o) for o in self.objects.values()))
        for path in SOURCES:
            reads = reads_of(path)
            with self.subTest(source=os.path.basename(path)):
                self.assertEqual(reads.keys - given, set(), "read, but settings-card gives none")

    def test_schema_version_is_the_tools(self):
        version = next(node.value.value for node in parsed(SOURCES[-1]).body if isinstance(node, ast.Assign)
                       and node.targets[0].id == "SCHEMA_VERSION")
        for name, report in self.objects.items():
            self.assertEqual(report["version"], version, name)

    def test_option_words_are_the_tools(self):
        usage = subprocess.run([TOOL, "--help"], capture_output=True, text=True).stdout
        taken = set(re.findall(r"(?<![\w-])(--[a-z-]+)", usage))
        for path in SOURCES:
            reads = reads_of(path)
            for option in reads.options:
                with self.subTest(source=os.path.basename(path), option=option):
                    self.assertIn(option, taken)

    def test_choices_are_taken(self):
        """Every choice a module offers for a word of settings-card's is one it takes."""
        fragment = os.path.join(COLLECTION, "plugins", "doc_fragments", "settings_card.py")
        text = next(node for node in ast.walk(parsed(fragment)) if isinstance(node, ast.Assign))
        clock = yaml.safe_load(text.value.value)
        for choice in clock["options"]["clock"]["choices"]:
            with self.subTest(clock=choice):
                report = self.run_tool(["serial", "--clock", choice, "--json"] + PORTS)
                self.assertEqual(report["exit_status"], 0, report["errors"])
                self.assertEqual(report["clock"], choice.upper())

    def test_codes_named_are_the_manuals(self):
        with open(MANUAL, encoding="utf-8") as page:
            manual = page.read()
        codes_section = manual.split(".SS Codes", 1)[1].split(".SH", 1)[0]
        codes = set(re.findall(r"^\.B ([a-z_]+)$", codes_section, re.M))
        self.assertTrue(codes, "no codes found in the manual")
        for path in SOURCES:
            reads = reads_of(path)
            named = {word for word in reads.compared if re.fullmatch(r"[a-z]+_[a-z_]+", word)}
            with self.subTest(source=os.path.basename(path)):
                self.assertEqual(named - codes, set(), "compared with, but no code of the tool's")

    def test_documented_returns_are_given(self):
        """What RETURN promises from settings-card: the members each module's answer takes
        from it, and the members of the objects it hands on."""
        write_port = members(self.objects["write"]["ports"])
        for path in SOURCES[:-1]:
            returns = documentation(path, "RETURN")
            module = os.path.basename(path)[:-3]
            for key, entry in returns.items():
                with self.subTest(module=module, key=key):
                    if module == "port_info":  # each key is a command's whole object
                        self.assertLessEqual(mentioned(entry["description"]),
                                             members(self.objects[key]))
                    elif key == "ports":
                        self.assertLessEqual(mentioned(entry["description"]), write_port)
                    elif key not in OWN_RETURNS:
                        given = set().union(*(o.keys() for o in self.objects.values()))
                        self.assertIn(key, given)


if __name__ == "__main__":
    unittest.main(verbosity=2)
