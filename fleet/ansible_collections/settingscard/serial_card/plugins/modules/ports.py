# -*- coding: utf-8 -*-
# The card's ports on this host, as the play asks: settings-card plans the write from the
# card as it is, and writes only what differs.

from __future__ import annotations

DOCUMENTATION = r"""
---
module: ports
short_description: Give the serial card's ports their base addresses and IRQs
description:
  - Runs this host's C(settings-card) to read the card, plan the write and, where the card
    differs, write its 13 configuration registers; optionally merges the ports' lines into
    C(/etc/serial.conf).
  - Every rule (which bases the jumpers allow, conflicts with other devices, the lock, the
    audit line) is settings-card's; this module only asks it and reports its answer.
  - In check mode nothing is written; the plan, which reads the card, says what would change.
version_added: "1.0.0"
options:
  base:
    description: The card's control base address in hex (its jumpers A5 to A9), such as C(300).
    type: str
  ports:
    description:
      - Each port's base and IRQ as settings-card takes them, C(A) to C(D) as C(BASE:IRQ),
        C(E) to C(H) as C(BASE), and the IRQ E to H share as C(EFGH). Ports left out keep
        what the card holds.
    type: dict
  config_file:
    description: A configuration file on the host, as C(settings-card read --config) writes
      it; its C(BASE =) line stands for I(base).
    type: path
  config:
    description: The text of such a file.
    type: str
  force:
    description: Write even when the card holds the ports already.
    type: bool
    default: false
  install_serial_conf:
    description: Also merge the ports' lines into C(/etc/serial.conf) (needs root and
      Debian's setserial package).
    type: bool
    default: false
extends_documentation_fragment:
  - settingscard.serial_card.settings_card
notes:
  - The user the play runs as must be root or in the group C(settings-card).
  - Supports check mode and diff mode.
author:
  - The Settings developers
"""

EXAMPLES = r"""
- name: Give every card the site's ports, and Linux their lines
  settingscard.serial_card.ports:
    base: "300"
    ports: {A: "300:4", B: "308:3", C: "310:A", D: "318:B", E: "320", F: "328", G: "330", H: "338", EFGH: 5}
    install_serial_conf: true
  register: card

- name: Say which machines need the DF jumper out and a restart
  ansible.builtin.debug:
    msg: "{{ card.kernel_parameter or 'no kernel parameter needed' }}"
  when: card.restart_needed

- name: Only port C moves; the others keep what each card holds
  settingscard.serial_card.ports:
    base: "300"
    ports: {C: "340:A"}

- name: The ports as a configuration file beside the playbook gives them (read --config)
  settingscard.serial_card.ports:
    config: "{{ lookup('file', 'ports.conf') }}"
"""

RETURN = r"""
ports:
  description: The ports as the card holds them after the task (as the write would leave
    them in check mode), each with C(port), C(base), C(irq) and C(status).
  returned: success
  type: list
  elements: dict
restart_needed:
  description: Whether the card was written, so that the machine must restart with the DF
    jumper out for the kernel to find the ports.
  returned: success
  type: bool
kernel_parameter:
  description: The C(8250.nr_uarts=N) the kernel command line needs, or null.
  returned: success
  type: str
serial_conf:
  description: The ports' lines for C(/etc/serial.conf).
  returned: success
  type: list
  elements: str
notes:
  description: settings-card's notes (what it checked against, or could not check), each
    with C(code), C(message) and C(level); its warnings go to the play's warnings.
  returned: success
  type: list
  elements: dict
exit_status:
  description: settings-card's exit status.
  returned: always
  type: int
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.settingscard.serial_card.plugins.module_utils.settings_card import (
    COMMON_OPTIONS,
    fail_unless_result,
    pass_on,
    port_words,
    run,
)


def ports_given(module):
    """The words and standard input that name the configuration."""
    params = module.params
    if params["config"] is not None:
        return ["--config", "-"], params["config"]
    if params["config_file"]:
        return ["--config", params["config_file"]], None
    try:
        return port_words(params["ports"] or {}), None
    except ValueError as error:
        module.fail_json(msg=str(error))


def words_of(ports):
    """settings-card's words for the whole configuration a report's ports give."""
    words = []
    for entry in ports:
        base = "%X" % int(entry["base"], 16)
        irq = "%X" % entry["irq"]
        words.append("%s=%s" % (entry["port"], base if entry["port"] > "D" else base + ":" + irq))
    shared = [e["irq"] for e in ports if e["port"] == "E"]
    if shared:
        words.append("EFGH=%X" % shared[0])
    return words


def per_port(report):
    return {p["port"]: p for p in report.get("ports", [])}


def main():
    module = AnsibleModule(
        argument_spec=dict(
            base=dict(type="str"),
            ports=dict(type="dict"),
            config_file=dict(type="path"),
            config=dict(type="str"),
            force=dict(type="bool", default=False),
            install_serial_conf=dict(type="bool", default=False),
            **COMMON_OPTIONS,
        ),
        mutually_exclusive=[("ports", "config_file", "config")],
        required_one_of=[("ports", "config_file", "config")],
        supports_check_mode=True,
    )
    params = module.params
    given, stdin = ports_given(module)
    base = ["--base", params["base"]] if params["base"] else []

    # The plan reads the card and writes nothing: what each port holds and would hold.
    status, plan, err = run(module, ["write", "--check"] + base + given, stdin)
    fail_unless_result(module, status, plan, err)
    write = plan.get("would_change", False) or params["force"]
    before = {p: {"base": v.get("card_base"), "irq": v.get("card_irq")}
              for p, v in per_port(plan).items()}
    after = {p: {"base": v.get("base"), "irq": v.get("irq")} for p, v in per_port(plan).items()}
    result = dict(changed=False, exit_status=status, ports=plan.get("ports", []),
                  restart_needed=False)
    diffs = [dict(before=before, after=after,
                  before_header="card at %s" % plan.get("control_base"),
                  after_header="card at %s" % plan.get("control_base"))]

    written = None
    if write and not module.check_mode:
        words = ["write", "--yes"] + base + given + (["--force"] if params["force"] else [])
        status, written, err = run(module, words, stdin)
        fail_unless_result(module, status, written, err)
        result.update(changed=bool(written.get("changed")), exit_status=status,
                      ports=written.get("ports", result["ports"]),
                      restart_needed=bool(written.get("changed")))
    elif write:
        result.update(changed=True, restart_needed=True)

    # What Linux needs for the ports as the card holds them now (or will); serial --install
    # only when asked, and in check mode as a plan.
    serial_words = ["serial"] + words_of(plan.get("ports", [])) + ["--clock", params["clock"]]
    if params["install_serial_conf"]:
        serial_words += ["--install"] + (["--check"] if module.check_mode else [])
    status, serial, err = run(module, serial_words)
    fail_unless_result(module, status, serial, err)
    result.update(kernel_parameter=serial.get("kernel_parameter"),
                  serial_conf=serial.get("serial_conf", []))
    if serial.get("changed") or serial.get("would_change"):
        result["changed"] = True
    if serial.get("removed") or serial.get("added"):
        diffs.append(dict(before="".join(line + "\n" for line in serial["removed"]),
                          after="".join(line + "\n" for line in serial["added"]),
                          before_header="%s: lines that go" % serial.get("file"),
                          after_header="%s: lines that come" % serial.get("file")))
    if module._diff:
        result["diff"] = diffs
    result["notes"] = pass_on(module, plan, written or {}, serial)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
