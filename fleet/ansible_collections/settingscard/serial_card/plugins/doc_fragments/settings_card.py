# -*- coding: utf-8 -*-
# The options every module of the collection takes, documented once.

from __future__ import annotations


class ModuleDocFragment:
    DOCUMENTATION = r"""
options:
  clock:
    description: The card's baud clock (its X8 jumper).
    type: str
    choices: [x1, x8]
    default: x1
  simulator:
    description: A simulated card's state file, for a machine without the card.
    type: path
  settings_card:
    description: The settings-card program to run.
    type: path
    default: settings-card
"""
