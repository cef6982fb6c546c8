#pragma once
// Why raw port access failed, in words a user can act on: from errno and what the kernel
// shows of itself. Everything it looks at is passed in or read under a root folder, so
// tests give it every combination.

#include <string>

struct PortAccessFacts {
    int error = 0;              // errno of the refused ioperm
    bool x86 = true;            // the machine has ISA I/O ports at all
    bool administrator = false; // running as root
    bool rawIoPermitted = false;
    std::string lockdown; // /sys/kernel/security/lockdown, e.g. "none [integrity] confidentiality"
    std::string tool;     // this program's path, for the command that grants access
};

std::string PortAccessProblem(const PortAccessFacts &facts);

// The facts of this process and kernel; `root` is "/" except in tests.
PortAccessFacts CurrentPortAccessFacts(int error, const std::string &root = "/");
