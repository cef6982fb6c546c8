# -*- coding: utf-8 -*-
# What this host's card holds and, when asked, whether the kernel has its ports and they
# pass the loopback test: for inventory, monitoring and assertions. It changes nothing.

from __future__ import annotations

DOCUMENTATION = r"""
---
module: port_info
short_description: Read the serial card's ports, and check and test them after the restart
description:
  - Runs this host's C(settings-card) with C(--json) and returns its answers. Nothing is
    written, so the task never reports a change.
version_added: "1.0.0"
options:
  base:
    description: The card's control base address in hex, such as C(300).
    type: str
    required: true
  read:
    description: Read the card's registers (needs the DF jumper fitted).
    type: bool
    default: true
  check:
    description: Run C(settings-card check), against what was last written to the card.
    type: bool
    default: false
  selftest:
    description: Run C(settings-card selftest) (needs access to the serial devices).
    type: bool
    default: false
extends_documentation_fragment:
  - settingscard.serial_card.settings_card
notes:
  - Supports check mode; it changes nothing either way.
author:
  - The Settings developers
"""

EXAMPLES = r"""
- name: What each card holds, for the inventory
  settingscard.serial_card.port_info:
    base: "300"
  register: card

- name: After the restart, every port is ready
  settingscard.serial_card.port_info:
    base: "300"
    read: false
    check: true
  register: linux
  failed_when: not linux.check.ready
"""

RETURN = r"""
read:
  description: settings-card read's object (C(ports) with C(port), C(base), C(irq), C(status)).
  returned: when read is true
  type: dict
check:
  description: settings-card check's object (C(ready), and per port C(status), C(message),
    C(fix) and C(commands)).
  returned: when check is true
  type: dict
selftest:
  description: settings-card selftest's object (C(passed), and per port C(status) and C(message)).
  returned: when selftest is true
  type: dict
"""

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.settingscard.serial_card.plugins.module_utils.settings_card import (
    COMMON_OPTIONS,
    fail_unless_result,
    run,
)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            base=dict(type="str", required=True),
            read=dict(type="bool", default=True),
            check=dict(type="bool", default=False),
            selftest=dict(type="bool", default=False),
            **COMMON_OPTIONS,
        ),
        supports_check_mode=True,
    )
    params = module.params
    base = ["--base", params["base"]]
    result = dict(changed=False)
    if params["read"]:
        status, report, err = run(module, ["read"] + base)
        fail_unless_result(module, status, report, err)
        result["read"] = report
    for command in ("check", "selftest"):
        if params[command]:
            status, report, err = run(module, [command] + base + ["--clock", params["clock"]])
            fail_unless_result(module, status, report, err)
            result[command] = report
    module.exit_json(**result)


if __name__ == "__main__":
    main()
