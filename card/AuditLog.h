#pragma once
// One line in the system log for every change to the card and to /etc/serial.conf: who
// made it, which card or file, what was there before and what was meant to be there, and
// how it ended. It goes through syslog(3) with the tag settings-card, so the journal
// (journalctl -t settings-card) or the syslog daemon (/var/log/syslog) keeps it.

#include "ConfigRegisters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// "alice (uid 1000)", or "root (uid 0, through sudo from alice)" as sudo tells it.
std::string AuditUser();

// user=... base=300 before=60,61,... after=60,61,... result=...; `before` is what the card
// held when it was read, nothing when it was not.
std::string WriteAuditLine(const std::string &user, uint32_t controlBase,
                           const std::optional<ConfigRegisterValues> &before,
                           const ConfigRegisterValues &after, const std::string &result);

// user=... file=/etc/serial.conf removed=<lines> added=<lines> result=...
std::string SerialConfAuditLine(const std::string &user, const std::string &path,
                                const std::vector<std::string> &removed,
                                const std::vector<std::string> &added, const std::string &result);

// Sends one line, at notice level; a system without a log daemon loses it quietly.
void SendAuditLine(const std::string &line);
