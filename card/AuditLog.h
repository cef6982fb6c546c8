#pragma once
// One line in the system log for every change to the card and to /etc/serial.conf: which
// program and user made it, how it ended, which card or file, what was there before and
// what was meant to be there. It goes to the system log's socket with the tag settings-card,
// so the journal (journalctl -t settings-card) or the syslog daemon (/var/log/syslog) keeps
// it. The outcome comes first and every list is bounded, so a daemon that cuts long lines
// cuts nothing that matters; text from elsewhere is escaped, so no part of it can pass for
// the line's own. Where the system log cannot be reached, the line goes to audit.log among
// the card's records instead, and the program says so once on standard error.

#include "card/ConfigRegisters.h"
#include "card/WriteJournal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// "alice (uid 1000)", or "root (uid 0, through sudo from alice)" as sudo tells it.
std::string AuditUser();

// The program making the change, as the line names it: "Settings", "settings-card".
std::string AuditProgram();

// "PROGRAM: write by alice (uid 1000): "RESULT", card at 300, registers 1-13 before
// 60,61,..., to write 60,61,..."; `before` is what the card held when it was read, nothing
// when it was not, and "PROGRAM: " only when a program is named. A simulated card is named
// so, with its state file: "simulated card "/home/alice/card.txt" at 300".
std::string WriteAuditLine(const std::string &user, uint32_t controlBase,
                           const std::optional<ConfigRegisterValues> &before,
                           const ConfigRegisterValues &after, const std::string &result,
                           const std::string &program = {}, const std::string &simulatedCard = {});

// "PROGRAM: serial.conf by root (uid 0): "RESULT", file "/etc/serial.conf", removed none,
// added "LINE" | "LINE"": a long list as its count and a hash of its lines.
std::string SerialConfAuditLine(const std::string &user, const std::string &path,
                                const std::vector<std::string> &removed,
                                const std::vector<std::string> &added, const std::string &result,
                                const std::string &program = {});

// The line for one write to the card at controlBase by this process's user and program,
// sent. Every card write sends one, however it ends (WriteCard), and so does a front end
// that decides not to write after all.
void AuditWrite(const CardRecords &records, uint32_t controlBase,
                const std::optional<ConfigRegisterValues> &before,
                const ConfigRegisterValues &after, const std::string &result);

// Sends one line: to the audit sink a test installed, or else to the system log; where the
// system log cannot be reached, appended to audit.log among `records`, and said once on
// standard error. A change is never undone or reported otherwise for a line that is lost.
void SendAuditLine(const std::string &line, const CardRecords &records);

// Replaces the audit sink, returning the one before; an empty sink is the system log.
using AuditSink = std::function<void(const std::string &line)>;
AuditSink ReplaceAuditSink(AuditSink sink);

// Where the system log's socket is ("/dev/log"); tests point it elsewhere. Returns the
// one before.
std::string ReplaceSystemLogSocket(std::string path);
