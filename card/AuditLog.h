#pragma once
// One line in the system log for every change to the card and to /etc/serial.conf: who
// made it, which card or file, what was there before and what was meant to be there, and
// how it ended. It goes through syslog(3) with the tag settings-card, so the journal
// (journalctl -t settings-card) or the syslog daemon (/var/log/syslog) keeps it.

#include "card/ConfigRegisters.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// "alice (uid 1000)", or "root (uid 0, through sudo from alice)" as sudo tells it.
std::string AuditUser();

// The program making the change, as the line names it: "Settings", "settings-card".
std::string AuditProgram();

// "write by alice (uid 1000): card at 300, registers 1-13 before 60,61,... to write ...:
// RESULT", after "PROGRAM: " when a program is named; `before` is what the card held when
// it was read, nothing when it was not.
std::string WriteAuditLine(const std::string &user, uint32_t controlBase,
                           const std::optional<ConfigRegisterValues> &before,
                           const ConfigRegisterValues &after, const std::string &result,
                           const std::string &program = {});

// The line for one write to the card at controlBase by this process's user and program,
// sent. Every card write sends one, however it ends (WriteCard), and so does a front end
// that decides not to write after all.
void AuditWrite(uint32_t controlBase, const std::optional<ConfigRegisterValues> &before,
                const ConfigRegisterValues &after, const std::string &result);

// user=... file=/etc/serial.conf removed=<lines> added=<lines> result=...
std::string SerialConfAuditLine(const std::string &user, const std::string &path,
                                const std::vector<std::string> &removed,
                                const std::vector<std::string> &added, const std::string &result,
                                const std::string &program = {});

// Sends one line to the audit sink: the system log at notice level unless a test put a sink
// of its own in its place. A system without a log daemon loses it quietly.
void SendAuditLine(const std::string &line);

// Replaces the audit sink, returning the one before; an empty sink is the system log.
using AuditSink = std::function<void(const std::string &line)>;
AuditSink ReplaceAuditSink(AuditSink sink);
