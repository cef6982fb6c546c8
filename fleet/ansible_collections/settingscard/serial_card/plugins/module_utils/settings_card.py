# -*- coding: utf-8 -*-
# Runs this host's settings-card with --json and hands back its one object. Every rule about
# the card stays in settings-card; the modules only choose the command and read the answer.

from __future__ import annotations

import errno
import json

PORTS = "ABCDEFGH"
# What every module takes (documented once in doc_fragments/settings_card.py).
COMMON_OPTIONS = dict(
    clock=dict(type="str", choices=["x1", "x8"], default="x1"),
    simulator=dict(type="path"),
    settings_card=dict(type="path", default="settings-card"),
)
# The JSON schema these modules read; settings-card names its own in every object.
SCHEMA_VERSION = 2
# Exit statuses settings-card gives without an error of its own: done, differs (verify),
# not ready (check), a port that did not pass (selftest).
RESULT_STATUSES = (0, 1, 8, 10)


def port_words(ports):
    """A=300:4 ... EFGH=5 from {"A": "300:4", ..., "EFGH": 5}; ports left out keep what the
    card holds."""
    words = []
    for name in list(PORTS) + ["EFGH"]:
        value = ports.get(name, ports.get(name.lower()))
        if value is None:
            continue
        words.append("%s=%s" % (name, value))
    unknown = set(k.upper() for k in ports) - set(PORTS) - {"EFGH"}
    if unknown:
        raise ValueError("ports takes A to H and EFGH, not %s" % ", ".join(sorted(unknown)))
    return words


def run(module, words, stdin=None):
    """settings-card WORDS --json on this host: its object, or the module fails with
    settings-card's own errors (or why it could not run)."""
    tool = module.params.get("settings_card") or "settings-card"
    command = [tool] + words + ["--json"]
    simulator = module.params.get("simulator")
    if simulator:
        command.append("--sim=" + simulator)
    try:
        status, out, err = module.run_command(command, data=stdin, binary_data=False,
                                              handle_exceptions=False)
    except OSError as error:
        if error.errno == errno.ENOENT:
            module.fail_json(msg="%s is not on this host: install the package settings" % tool,
                             cmd=command)
        module.fail_json(msg="%s could not be run: %s" % (tool, error.strerror), cmd=command)
    try:
        report = json.loads(out)
    except ValueError:
        module.fail_json(msg="settings-card gave no JSON: %s" % (err.strip() or out.strip()),
                         rc=status, cmd=command, stderr=err)
    if report.get("version") != SCHEMA_VERSION:
        module.fail_json(msg="%s answers in JSON schema version %s, and this collection reads "
                         "version %d: install the collection that came with it"
                         % (tool, report.get("version"), SCHEMA_VERSION), cmd=command)
    return status, report, err


def fail_unless_result(module, status, report, err):
    """Fails with settings-card's messages unless the status is a result, not an error. A
    write cut off earlier is among the errors but fails nothing: writing again mends it."""
    errors = [e for e in report.get("errors", []) if e.get("code") != "interrupted_write"]
    for entry in report.get("errors", []):
        if entry.get("code") == "interrupted_write":
            module.warn(entry["message"])
    if status in RESULT_STATUSES and not errors:
        return
    messages = [e["message"] for e in errors] or [err.strip()]
    module.fail_json(msg="; ".join(m for m in messages if m) or "settings-card failed",
                     rc=status, exit_status=status,
                     codes=[e["code"] for e in report.get("errors", [])],
                     warnings_from_tool=report.get("warnings", []))


def pass_on(module, *reports):
    """Warns the play of settings-card's warnings and gives back its notes (what it checked,
    or could not), each once however many of the reports give it."""
    notes, seen = [], set()
    for report in reports:
        for entry in report.get("warnings", []):
            if entry["message"] in seen:
                continue
            seen.add(entry["message"])
            if entry.get("level", "warning") == "warning":
                module.warn("%s: %s" % (entry["code"], entry["message"]))
            else:
                notes.append(entry)
    return notes
