// The lines the system log gets for each change: whole, on one line, the outcome first,
// nothing in them that text from elsewhere could imitate, bounded, and kept among the
// card's records where the system log cannot be reached.

#include "card/AuditLog.h"
#include "CardTestFiles.h"
#include "drivers/PortIO.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace card_test;

const ConfigRegisterValues kBefore{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0, 0, 0, 0, 0};
const ConfigRegisterValues kAfter{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 4, 3, 10, 11, 5};

TEST(AuditLog, LinesSayWhoHowItEndedAndWhichCardOrFileWhat) {
    EXPECT_EQ(WriteAuditLine("alice (uid 1000)", 0x300, kBefore, kAfter, "written and verified",
                             "Settings"),
              "Settings: write by alice (uid 1000): \"written and verified\", card at 300, "
              "registers 1-13 before 60,61,62,63,64,65,66,67,00,00,00,00,00, to write "
              "60,61,62,63,64,65,66,67,04,03,0A,0B,05");
    EXPECT_EQ(WriteAuditLine("bob (uid 1001)", 0x3E0, std::nullopt, kAfter, "failed: a\nb"),
              "write by bob (uid 1001): \"failed: a\\x0Ab\", card at 3E0, registers 1-13 before "
              "unread, to write 60,61,62,63,64,65,66,67,04,03,0A,0B,05");
    // A simulated card is never taken for the real one.
    EXPECT_TRUE(WriteAuditLine("bob (uid 1001)", 0x300, kBefore, kAfter, "written", "settings-card",
                               "/home/bob/card \"1\".txt")
                    .starts_with("settings-card: write by bob (uid 1001): \"written\", simulated "
                                 "card \"/home/bob/card \\\"1\\\".txt\" at 300, registers"));
    EXPECT_NE(
        WriteAuditLine("bob (uid 1001)", 0x300, kBefore, kAfter, "written", "", kSimulatedInMemory)
            .find("\"written\", simulated card in memory at 300, "),
        std::string::npos);
    EXPECT_EQ(SerialConfAuditLine("root (uid 0)", "/etc/serial.conf", {"/dev/ttyS4 uart 16550A"},
                                  {"/dev/ttyS4 port 0x300 irq 4", "/dev/ttyS5 port 0x308 irq 3"},
                                  "written", "settings-card"),
              "settings-card: serial.conf by root (uid 0): \"written\", file "
              "\"/etc/serial.conf\", removed \"/dev/ttyS4 uart 16550A\", added \"/dev/ttyS4 port "
              "0x300 irq 4\" | \"/dev/ttyS5 port 0x308 irq 3\"");
}

// A serial.conf line that imitates the line's own separators or escapes reads back as what
// it was: one entry, a backslash and not a newline.
TEST(AuditLog, TextFromElsewhereCannotPassForTheLinesOwn) {
    const std::string line = SerialConfAuditLine(
        "root (uid 0)", "/etc/serial.conf",
        {"/dev/ttyS4 port 0x300\" | \"/dev/ttyS9 port 0x2f8", "# a literal \\x0A, and \x1B[2J"}, {},
        "written");
    EXPECT_TRUE(Contains(line, "removed \"/dev/ttyS4 port 0x300\\\" | \\\"/dev/ttyS9 port "
                               "0x2f8\" | \"# a literal \\\\x0A, and \\x1B[2J\", added none"))
        << line;
    EXPECT_TRUE(NoRawControls(line));
}

// A long serial.conf gives a count and a hash; the outcome, first, is never what a daemon
// that cuts long lines cuts.
TEST(AuditLog, LongListsAreCountedAndHashed) {
    std::vector<std::string> many;
    for (int device = 0; device < 4000; ++device)
        many.push_back("/dev/ttyS" + std::to_string(device) + " port 0x2e8 irq 3 low_latency");
    std::vector<std::string> other = many;
    other.back() += " spd_vhi";
    const std::string line =
        SerialConfAuditLine("root (uid 0)", "/etc/serial.conf", many, {"/dev/ttyS4"}, "written");
    EXPECT_LT(line.size(), 1024u);
    EXPECT_TRUE(BeginsWith(line, "serial.conf by root (uid 0): \"written\", ")) << line;
    EXPECT_TRUE(Contains(line, "removed 4000 lines (FNV-1a ")) << line;
    EXPECT_NE(line, SerialConfAuditLine("root (uid 0)", "/etc/serial.conf", other, {"/dev/ttyS4"},
                                        "written"));
    EXPECT_LT(
        WriteAuditLine("bob (uid 1001)", 0x300, kBefore, kAfter, std::string(100000, 'x')).size(),
        1024u);
}

TEST(AuditLog, UserIsTheRealOneAndSudoCountsForRootOnly) {
    setenv("SUDO_USER", "mallory", 1);
    const std::string user = AuditUser();
    unsetenv("SUDO_USER");
    EXPECT_NE(user.find("(uid " + std::to_string(getuid())), std::string::npos) << user;
    EXPECT_EQ(user.find("through sudo from mallory") != std::string::npos, getuid() == 0) << user;
}

// A socket that stands for the system log's: what it received, one datagram each.
class LogSocket {
public:
    explicit LogSocket(const fs::path &path)
        : fd_(socket(AF_UNIX, SOCK_DGRAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    }
    ~LogSocket() { close(fd_); }
    std::string Received() const {
        char buffer[4096];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
    }

private:
    int fd_;
};

// The line reaches the system log's socket with the tag settings-card; where there is no
// socket it goes to audit.log among the card's records, and the program says so once.
TEST(AuditLog, LineGoesToTheSystemLogOrElseToTheRecords) {
    TempFolder folder;
    const CardRecords records(folder.Path().string(), "card.txt.");
    {
        LogSocket log(folder / "log");
        const std::string previous = ReplaceSystemLogSocket((folder / "log").string());
        SendAuditLine("write by alice (uid 1000): \"written and verified\"", records);
        ReplaceSystemLogSocket(previous);
        const std::string received = log.Received();
        EXPECT_TRUE(BeginsWith(received, "<13>")) << received;
        EXPECT_TRUE(Contains(received, " settings-card[" + std::to_string(getpid()) +
                                           "]: write by alice (uid 1000): \"written and "
                                           "verified\""))
            << received;
    }
    const std::string previous = ReplaceSystemLogSocket((folder / "missing").string());
    testing::internal::CaptureStderr();
    SendAuditLine("first", records);
    SendAuditLine("second", records);
    const std::string said = testing::internal::GetCapturedStderr();
    ReplaceSystemLogSocket(previous);
    const std::string kept = ReadText(folder / "card.txt.audit.log");
    EXPECT_TRUE(Contains(kept, " first\n")) << kept;
    EXPECT_TRUE(Contains(kept, " second\n")) << kept;
    EXPECT_TRUE(Contains(said, "the system log could not be reached")) << said;
    EXPECT_EQ(said.find("could not be reached"), said.rfind("could not be reached")) << said;
    EXPECT_TRUE(Contains(said, "card.txt.audit.log")) << said;
}

} // namespace
