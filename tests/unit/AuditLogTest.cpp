// The lines the system log gets for each change: whole, on one line, and with the caller
// only as the kernel and, for root, sudo name it.

#include "card/AuditLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const ConfigRegisterValues kBefore{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0, 0, 0, 0, 0};
const ConfigRegisterValues kAfter{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 4, 3, 10, 11, 5};

TEST(AuditLog, LinesSayWhoWhichCardOrFileWhatAndHowItEnded) {
    EXPECT_EQ(WriteAuditLine("alice (uid 1000)", 0x300, kBefore, kAfter, "written and verified"),
              "write by alice (uid 1000): card at 300, registers 1-13 before "
              "60,61,62,63,64,65,66,67,00,00,00,00,00, to write "
              "60,61,62,63,64,65,66,67,04,03,0A,0B,05: written and verified");
    // A reason from elsewhere (a file name, a kernel message) never breaks the line.
    EXPECT_EQ(WriteAuditLine("bob (uid 1001)", 0x3E0, std::nullopt, kAfter, "failed: a\nb"),
              "write by bob (uid 1001): card at 3E0, registers 1-13 before unread, to write "
              "60,61,62,63,64,65,66,67,04,03,0A,0B,05: failed: a\\x0Ab");
    EXPECT_EQ(SerialConfAuditLine("root (uid 0)", "/etc/serial.conf", {"/dev/ttyS4 uart 16550A"},
                                  {"/dev/ttyS4 port 0x300 irq 4", "/dev/ttyS5 port 0x308 irq 3"},
                                  "written"),
              "serial.conf by root (uid 0): /etc/serial.conf, removed \"/dev/ttyS4 uart 16550A\", "
              "added \"/dev/ttyS4 port 0x300 irq 4\" | \"/dev/ttyS5 port 0x308 irq 3\": written");
}

TEST(AuditLog, UserIsTheRealOneAndSudoCountsForRootOnly) {
    setenv("SUDO_USER", "mallory", 1);
    const std::string user = AuditUser();
    unsetenv("SUDO_USER");
    EXPECT_NE(user.find("(uid " + std::to_string(getuid())), std::string::npos) << user;
    EXPECT_EQ(user.find("through sudo from mallory") != std::string::npos, getuid() == 0) << user;
}

} // namespace
