// What keeps the card and the machine safe around a register sequence: the control-base
// rules against a small /proc tree, the lock between programs, the write journal and the
// deferral of termination signals.

#include "CardTestFiles.h"
#include "card/CardLock.h"
#include "card/ControlBase.h"
#include "card/DeferredTermination.h"
#include "card/WriteJournal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace card_test;

// As the kernel shows it to the administrator of a PC with two serial ports and a printer
// port, and nothing at 300.
const char kIoPorts[] = "0000-0cf7 : PCI Bus 0000:00\n"
                        "  0000-001f : dma1\n"
                        "  0020-0021 : pic1\n"
                        "  0040-0043 : timer0\n"
                        "  0060-0060 : keyboard\n"
                        "  0064-0064 : keyboard\n"
                        "  0070-0077 : rtc0\n"
                        "  0080-008f : dma page reg\n"
                        "  00f0-00ff : fpu\n"
                        "  02f8-02ff : serial\n"
                        "  0378-037a : parport0\n"
                        "  03c0-03df : vga+\n"
                        "  03f8-03ff : serial\n"
                        "0cf8-0cff : PCI conf1\n"
                        "0d00-ffff : PCI Bus 0000:00\n"
                        "  1000-1fff : PCI Bus 0000:01\n";

// The same table as a user without CAP_SYS_ADMIN sees it.
const char kHiddenIoPorts[] = "0000-0000 : PCI Bus 0000:00\n"
                              "  0000-0000 : dma1\n"
                              "  0000-0000 : serial\n"
                              "0000-0000 : PCI conf1\n";

// How the test prepares root/proc/ioports for a case: Text writes the case's text, Missing leaves
// the proc folder empty, and Fifo puts a named pipe where the file should be; both Missing and
// Fifo are expected to give a "could not be read" note rather than a refusal.
enum class IoPortsFile { Text, Missing, Fifo };

// One row of the ControlBaseRule table; refusal and note are matched as substrings, so each row
// pins only a few distinctive words, and jumperAddress is the address the verdict is expected to
// offer instead.
struct BaseCase {
    const char *name;
    uint32_t base;
    bool allowed;
    std::optional<uint32_t> jumperAddress;
    const char *refusal = ""; // words from the refusal; "" when allowed
    const char *note = "";    // words from the only note; "" for none
    const char *ioports = kIoPorts;
    IoPortsFile file = IoPortsFile::Text;
};

class ControlBaseRule : public testing::TestWithParam<BaseCase> {};

// Each case gets a fresh temporary root, so the claims come from that root's proc/ioports and not
// from the machine running the test.
TEST_P(ControlBaseRule, AllowsOnlyFreeJumperAddressesOutsideTheSystemBoard) {
    const BaseCase &c = GetParam();
    TempFolder root;
    const fs::path ioports = root / "proc/ioports";
    // The proc folder is made for every case, so the Missing case has the folder but no file in
    // it.
    fs::create_directories(ioports.parent_path());
    if (c.file == IoPortsFile::Text) WriteText(ioports, c.ioports);
    if (c.file == IoPortsFile::Fifo) {
        ASSERT_EQ(mkfifo(ioports.c_str(), 0644), 0);
    }

    // ReadIoPortClaims is given the root, not the file, and the verdict is judged only on the
    // claims it returns.
    const ControlBaseVerdict verdict = CheckControlBase(c.base, ReadIoPortClaims(root.Path()));
    EXPECT_EQ(verdict.allowed, c.allowed) << verdict.refusal;
    EXPECT_EQ(verdict.jumperAddress, c.jumperAddress);
    if (c.allowed) {
        EXPECT_EQ(verdict.refusal, "");
    } else {
        EXPECT_TRUE(Contains(verdict.refusal, c.refusal));
    }
    // A note string whose first character is the terminator means the case expects no note at all.
    if (*c.note) {
        ASSERT_EQ(verdict.notes.size(), 1u);
        EXPECT_TRUE(Contains(verdict.notes[0], c.note));
    } else {
        // The streamed message is built only when the expectation fails, that is when notes is not
        // empty, so front() then has an element to give.
        EXPECT_TRUE(verdict.notes.empty()) << verdict.notes.front();
    }
}

// Worked examples for the rows below: the jumper bits A5 to A9 form the mask 0x3E0, so 0x301 gives
// 0x300 and 0x3E1 gives 0x3E0, both offered; 0x5F gives 0x040 and 0xCF7 gives 0x0E0, both inside
// 000-0FF, so nothing is offered. A claim counts only if it touches base + 1 or base + 2:
// 0300-0300 and 0303-031f miss 301 and 302, while 0301-0301 and 0302-031f each hit one. The last
// lambda turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Bases, ControlBaseRule,
    testing::Values(
        // The jumpers set A5 to A9 only; the rest of the address is what the card ignores.
        // What they would give is offered only where it may be used.
        BaseCase{"CF7BesideThePciPorts", 0xCF7, false, std::nullopt, "CF7 is none of them"},
        BaseCase{"OneAbove300", 0x301, false, 0x300, "for 301 would give 300"},
        BaseCase{"Above3FF", 0x1000, false, std::nullopt, "from 100 to 3E0"},
        BaseCase{"5FNotAJumperAddress", 0x5F, false, std::nullopt, "05F is none of them"},
        BaseCase{"HighAndWithinTheJumpers", 0x3E1, false, 0x3E0, "would give 3E0"},
        BaseCase{"Zero", 0x000, false, std::nullopt, "system board's range 000-0FF"},
        BaseCase{"E0", 0x0E0, false, std::nullopt, "ports 0E1 and 0E2, which lie in the system"},
        BaseCase{"LowestOutsideTheSystemBoard", 0x100, true, std::nullopt},
        BaseCase{"HighestJumperAddress", 0x3E0, true, std::nullopt},
        BaseCase{"300Free", 0x300, true, std::nullopt},
        BaseCase{"PrinterPortOnTheIndexAndDataPorts", 0x300, false, std::nullopt,
                 "range 300-303 that /proc/ioports gives to \"parport1\"", "",
                 "0000-0cf7 : PCI Bus 0000:00\n  0300-0303 : parport1\n"},
        BaseCase{"ClaimOnTheDataPortOnly", 0x300, false, std::nullopt, "\"ne2000\"", "",
                 "  0302-031f : ne2000\n"},
        BaseCase{"ClaimOnTheIndexPortOnly", 0x300, false, std::nullopt, "\"gameport\"", "",
                 "  0301-0301 : gameport\n"},
        // The card decodes only base + 1 and base + 2.
        BaseCase{"ClaimsBesideTheTwoPorts", 0x300, true, std::nullopt, "", "",
                 "  0300-0300 : gameport\n  0303-031f : ne2000\n"},
        BaseCase{"SerialClaimIsOnlyANote", 0x300, true, std::nullopt, "", "earlier setup",
                 "  0300-0307 : serial\n"},
        BaseCase{"SerialThenAnotherOwner", 0x300, false, std::nullopt, "\"parport1\"", "",
                 "  0300-0307 : serial\n  0300-0303 : parport1\n"},
        BaseCase{"BusWindowsAreNoClaim", 0x300, true, std::nullopt, "", "",
                 "0000-ffff : PCI Bus 0000:00\n  0000-0fff : PCI Bus 0000:01\n"},
        BaseCase{"ClaimsHiddenFromUsers", 0x300, true, std::nullopt, "",
                 "only to the administrator, so it is not known", kHiddenIoPorts},
        BaseCase{"NoIoPortsFile", 0x300, true, std::nullopt, "", "could not be read", "",
                 IoPortsFile::Missing},
        BaseCase{"FifoInsteadOfIoPorts", 0x300, true, std::nullopt, "", "could not be read", "",
                 IoPortsFile::Fifo},
        // Unknown claims do not lift the system board rule.
        BaseCase{"SystemBoardWithoutIoPorts", 0x0E0, false, std::nullopt, "system board", "", "",
                 IoPortsFile::Missing}),
    [](const testing::TestParamInfo<BaseCase> &info) { return info.param.name; });

// kIoPorts has sixteen lines, and each becomes one claim in file order, bus windows included;
// depth counts the two-space indents, so parport0 is index 10 at depth 1.
TEST(IoPortClaims, NestingAndOwnersAreRead) {
    TempFolder root;
    WriteText(root / "proc/ioports", kIoPorts);
    const IoPortClaims claims = ReadIoPortClaims(root.Path());
    ASSERT_TRUE(claims.known) << claims.unknownReason;
    ASSERT_EQ(claims.claims.size(), 16u);
    EXPECT_EQ(claims.claims[0].owner, "PCI Bus 0000:00");
    EXPECT_EQ(claims.claims[0].depth, 0);
    EXPECT_EQ(claims.claims[10].first, 0x378u);
    EXPECT_EQ(claims.claims[10].last, 0x37Au);
    EXPECT_EQ(claims.claims[10].owner, "parport0");
    EXPECT_EQ(claims.claims[10].depth, 1);

    // The depth-0 window 0000-0cf7 also spans 3F9-3FA, yet only serial is expected, so bus windows
    // are left out of the overlap.
    const std::vector<IoPortClaim> serial = ClaimsOverlapping(claims, 0x3F9, 0x3FA);
    ASSERT_EQ(serial.size(), 1u);
    EXPECT_EQ(serial[0].owner, "serial");
}

// flock belongs to the open file, so two CardLocks in one process conflict like two programs.
class CardLockTest : public testing::Test {
protected:
    // Every test gets its own temporary folder, so lock files never carry over from one test to
    // the next.
    TempFolder folder_;
    // Members are initialised in declaration order, so folder_ already exists when the lock path
    // is built from it.
    const std::string path_ = (folder_ / "card.txt.lock").string();
};

// The second argument to Take is how long to wait; a wait of 20 that ends Busy leaves Error empty,
// so Busy is an outcome and not a failure.
TEST_F(CardLockTest, SecondHolderIsBusyUntilTheFirstReleases) {
    CardLock first, second;
    ASSERT_EQ(first.Take(path_, 0), CardLock::Result::Taken) << first.Error();
    EXPECT_EQ(second.Take(path_, 20), CardLock::Result::Busy);
    EXPECT_EQ(second.Error(), "");
    first.Release();
    EXPECT_EQ(second.Take(path_, 20), CardLock::Result::Taken) << second.Error();
}

// Only the end of first's scope happens between the two Takes, so first's destructor is what frees
// the lock.
TEST_F(CardLockTest, EndingTheHolderReleasesTheLock) {
    CardLock second;
    {
        CardLock first;
        ASSERT_EQ(first.Take(path_, 0), CardLock::Result::Taken);
        EXPECT_EQ(second.Take(path_, 0), CardLock::Result::Busy);
    }
    EXPECT_EQ(second.Take(path_, 0), CardLock::Result::Taken);
}

// A lock file removed or replaced while a program waited for it: the waiter must lock
// the file the path names now, or it and the next program would both hold "the" lock.
TEST_F(CardLockTest, AWaiterLocksTheFileThePathNamesWhenItGetsIn) {
    CardLock first;
    ASSERT_EQ(first.Take(path_, 0), CardLock::Result::Taken) << first.Error();
    CardLock::Result waited = CardLock::Result::Failed;
    CardLock second;
    // waited is written by the thread and read only after join, so the two threads never touch it
    // at the same time.
    std::thread waiter([&] { waited = second.Take(path_, 2000); });
    // The pause gives the waiter time to begin waiting on the old file before it is unlinked and
    // released.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(unlink(path_.c_str()), 0);
    first.Release();
    waiter.join();
    ASSERT_EQ(waited, CardLock::Result::Taken) << second.Error();
    CardLock third;
    // A third holder opening the path now finds it Busy, which shows the waiter ended up holding
    // the file the path names after the unlink.
    EXPECT_EQ(third.Take(path_, 0), CardLock::Result::Busy)
        << "the waiter holds only the removed file";
}

// An empty path gives Taken to every holder, so two holders at once do not exclude each other.
TEST_F(CardLockTest, EmptyPathIsAlwaysTaken) {
    CardLock first, second;
    EXPECT_EQ(first.Take("", 0), CardLock::Result::Taken);
    EXPECT_EQ(second.Take("", 0), CardLock::Result::Taken);
}

// Each case's make builds something other than a regular file at the lock's path and returns that
// path.
TEST_F(CardLockTest, SomethingOtherThanAFileFailsWithoutWaiting) {
    struct Case {
        const char *name;
        std::function<fs::path()> make; // gives the lock's path
    };
    const Case cases[] = {
        {"folder",
         [this] {
             fs::create_directory(folder_ / "folder");
             return folder_ / "folder";
         }},
        {"FIFO",
         [this] {
             EXPECT_EQ(mkfifo((folder_ / "fifo").c_str(), 0644), 0);
             return folder_ / "fifo";
         }},
        {"symbolic link",
         [this] {
             WriteText(folder_ / "elsewhere", "");
             // The link's target is a regular file, yet the link is still expected to fail, so
             // Take does not follow it.
             fs::create_symlink(folder_ / "elsewhere", folder_ / "link");
             return folder_ / "link";
         }},
        {"path under a regular file",
         [this] {
             WriteText(folder_ / "plain", "");
             // A path through a regular file cannot be opened, because a file cannot contain
             // another one.
             return folder_ / "plain/card.lock";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.make();
        // A fresh lock for each case, so an error left from one case cannot show up in the next.
        CardLock lock;
        // A long wait: Failed must come at once, not after it.
        EXPECT_EQ(lock.Take(path.string(), 60 * 60 * 1000), CardLock::Result::Failed);
        EXPECT_TRUE(Contains(lock.Error(), path.string()));
    }
}

// Register i gets first + i, so Values(0x40) gives 0x40, 0x41 and so on; every register differs,
// which makes a dropped or swapped value show, and the cast wraps any sum past 0xFF.
ConfigRegisterValues Values(uint8_t first) {
    ConfigRegisterValues values{};
    for (int i = 0; i < kConfigRegisterCount; ++i)
        values[i] = static_cast<uint8_t>(first + i);
    return values;
}

// state_ is not created here; tests that call Begin on it show that Begin makes the folder itself.
class WriteJournalTest : public testing::Test {
protected:
    TempFolder folder_;
    const std::string state_ = (folder_ / "state/settings").string();
};

TEST_F(WriteJournalTest, AWriteThatStoppedIsFoundWithItsProgressAndValues) {
    const ConfigRegisterValues values = Values(0x40);
    {
        WriteJournal journal;
        std::string error;
        // Five Written calls and no Finish: the destructor leaves the journal in place, and that
        // is what FindInterruptedWrite later reports.
        ASSERT_TRUE(journal.Begin(state_, 0x300, values, error)) << error;
        for (int index = 1; index <= 5; ++index)
            journal.Written(index);
    } // ended without Finish, as by a crash

    const std::optional<InterruptedWrite> found = FindInterruptedWrite(state_, 0x300);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->controlBase, 0x300);
    EXPECT_EQ(found->lastWritten, 5);
    EXPECT_EQ(found->intended, values);
    EXPECT_TRUE(fs::exists(found->path));

    const std::string description = DescribeInterruptedWrite(*found);
    EXPECT_TRUE(Contains(description, "card at 300 stopped after register 5 of 13"));
    EXPECT_TRUE(Contains(description, "mix of old and new values"));
    EXPECT_TRUE(Contains(description, found->path));

    // Another card's base has its own journal.
    EXPECT_FALSE(FindInterruptedWrite(state_, 0x320));
}

// Begin alone records the intended values, so a journal with no Written call reads back as
// lastWritten 0.
TEST_F(WriteJournalTest, AWriteThatStoppedBeforeItsFirstRegisterIsFound) {
    {
        WriteJournal journal;
        std::string error;
        ASSERT_TRUE(journal.Begin(state_, 0x2E0, Values(0x20), error)) << error;
    }
    const std::optional<InterruptedWrite> found = FindInterruptedWrite(state_, 0x2E0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->lastWritten, 0);
    EXPECT_TRUE(Contains(DescribeInterruptedWrite(*found), "at 2E0 stopped before its first"));
}

// The real card's records lie in a folder every member may write: a link planted where a
// record goes is replaced, never followed, and a record another user left becomes the
// writer's own, so a root run never writes through someone else's file.
TEST_F(WriteJournalTest, RecordsReplaceAPlantedLinkAndAnotherUsersFile) {
    const fs::path victim = folder_ / "victim";
    WriteText(victim, "not the card's\n");
    fs::create_directories(state_);
    const std::string journalPath = state_ + "/write-journal-300.txt";
    const std::string writtenPath = state_ + "/written-300.conf";
    fs::create_symlink(victim, journalPath);
    fs::create_symlink(victim, writtenPath);
    {
        WriteJournal journal;
        std::string error;
        ASSERT_TRUE(journal.Begin(state_, 0x300, Values(0x40), error)) << error;
        EXPECT_FALSE(fs::is_symlink(journalPath));
        journal.Written(1);
    }
    std::string error;
    ASSERT_TRUE(SaveWrittenConfiguration(state_, 0x300, Values(0x40), error)) << error;
    EXPECT_FALSE(fs::is_symlink(writtenPath));
    EXPECT_EQ(ReadText(victim), "not the card's\n");

    // The checks above have already run when the skip happens, so a run without root still tests
    // the links.
    if (geteuid() != 0) GTEST_SKIP() << "giving a record to another user needs root";
    // 4321 is an arbitrary user and group that differ from the test's own.
    ASSERT_EQ(chown(journalPath.c_str(), 4321, 4321), 0);
    WriteJournal again;
    ASSERT_TRUE(again.Begin(state_, 0x300, Values(0x40), error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(journalPath.c_str(), &info), 0);
    // After the second Begin the journal belongs to the effective user again, so Begin replaced
    // the file instead of writing into it.
    EXPECT_EQ(info.st_uid, geteuid());
}

// After Finish the state folder is empty as well, because only SaveWrittenConfiguration writes the
// record of what was written.
TEST_F(WriteJournalTest, FinishLeavesNothingBehind) {
    WriteJournal journal;
    std::string error;
    ASSERT_TRUE(journal.Begin(state_, 0x300, Values(0x40), error)) << error;
    for (int index = 1; index <= kConfigRegisterCount; ++index)
        journal.Written(index);
    journal.Finish();
    EXPECT_FALSE(FindInterruptedWrite(state_, 0x300));
    EXPECT_TRUE(FilesIn(state_).empty());
}

// The state folder would lie under a regular file, so it cannot be made; the error names it, says
// the card was left alone, and nothing new appears beside plain.
TEST_F(WriteJournalTest, BeginRefusesAFolderThatCannotBeMadeAndCreatesNothing) {
    WriteText(folder_ / "plain", "a file, not a folder\n");
    const std::string state = (folder_ / "plain/settings").string();
    WriteJournal journal;
    std::string error;
    EXPECT_FALSE(journal.Begin(state, 0x300, Values(0x40), error));
    EXPECT_TRUE(Contains(error, "Nothing has been written to the card"));
    EXPECT_TRUE(Contains(error, "plain/settings"));
    EXPECT_EQ(ReadText(folder_ / "plain"), "a file, not a folder\n");
    EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{"plain"});
    EXPECT_FALSE(FindInterruptedWrite(state, 0x300));
}

// The journal's path is taken from a real Begin, so each case below only rewrites the contents of
// that same file.
TEST_F(WriteJournalTest, AJournalThatCannotBeReadStillCountsAsInterrupted) {
    // The journal's name, from a real one.
    std::string path;
    {
        WriteJournal journal;
        std::string error;
        ASSERT_TRUE(journal.Begin(state_, 0x300, Values(0x40), error)) << error;
    }
    path = FindInterruptedWrite(state_, 0x300)->path;

    struct Case {
        const char *name;
        std::string text;
        int lastWritten;
        bool intended;
    };
    // Traces: "intended" with three values, or with 0x105 as its thirteenth, gives no intended
    // values; "written 14" is rejected and leaves 0; "written 13" then "written 99" keeps 13; the
    // cut-off "wri" still leaves thirteen intended values from 60 to 05.
    const Case cases[] = {
        {"empty", "", 0, false},
        {"binary", std::string("\x01\xff\0garbage\n", 11), 0, false},
        {"too few values", "intended 60 61 62\nwritten 2\n", 2, false},
        {"value above a byte", "intended 60 61 62 63 64 65 66 67 04 03 0A 0B 105\n", 0, false},
        {"register beyond 13", "written 14\n", 0, false},
        {"register 13 then a wrong one", "written 13\nwritten 99\n", 13, false},
        {"cut inside a line", "base 300\nintended 60 61 62 63 64 65 66 67 04 03 0A 0B 05\nwri", 0,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, c.text);
        const std::optional<InterruptedWrite> found = FindInterruptedWrite(state_, 0x300);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->lastWritten, c.lastWritten);
        EXPECT_EQ(found->intended.has_value(), c.intended);
        // Whatever the journal's contents, its presence alone is enough for the description to
        // warn of mixed values.
        EXPECT_TRUE(Contains(DescribeInterruptedWrite(*found), "mix of old and new values"));
    }

    // Not even a file: still a journal that is there.
    fs::remove(path);
    // A folder under the journal's name still counts as an interrupted write, only with no
    // intended values.
    fs::create_directory(path);
    const std::optional<InterruptedWrite> folder = FindInterruptedWrite(state_, 0x300);
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder->intended);
}

// Runs body in a child process and collects what it writes to the pipe it is given, and how
// it ended. The child ends with _exit(0) if the body returns.
struct ChildRun {
    // The child's bytes in the order it wrote them, and the raw waitpid status, which the W*
    // macros decode.
    std::string output;
    int status = 0;
};

// If pipe fails the run comes back with empty output and status 0, so whatever the caller expects
// will fail.
ChildRun RunInChild(const std::function<void(int fd)> &body) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        NoCoreFiles();
        body(fds[1]);
        // _exit ends the child without running destructors or flushing the stdio buffers it
        // inherited, so it never carries on into the rest of the test program.
        _exit(0);
    }
    // The parent must close its own write end; otherwise read would never see end of file once the
    // child has gone.
    close(fds[1]);
    ChildRun run;
    char buffer[64];
    // read returns 0 only when no write end is left open, that is once the child has exited or
    // been killed; EINTR is retried and any other error stops the loop.
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        run.output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

// One byte per mark, retried on EINTR; write may be called inside a signal handler, so
// MarkingHandler can use it too.
void Mark(int fd, char marker) {
    while (write(fd, &marker, 1) < 0 && errno == EINTR) {
    }
}

// A handler receives only the signal number, so the pipe it marks has to be held in a global that
// the child sets.
int markerFd = -1;
void MarkingHandler(int) {
    Mark(markerFd, 'H');
}

enum class Previous { Default, Ignored, Handler };

class DeferredTerminationTest : public testing::TestWithParam<std::tuple<int, Previous>> {};

// Markers: 'P' inside the scope with the signal pending, 'H' from the program's own handler,
// 'E' after the scope.
TEST_P(DeferredTerminationTest, SignalWaitsForTheScopeThenGetsThePreviousHandling) {
    const auto [signal, previous] = GetParam();
    const ChildRun run = RunInChild([signal, previous](int fd) {
        markerFd = fd;
        std::signal(signal, previous == Previous::Default   ? SIG_DFL
                            : previous == Previous::Ignored ? SIG_IGN
                                                            : MarkingHandler);
        {
            // The scope opens after the disposition is set, so on leaving it that disposition is
            // the one the held signal meets.
            const DeferredTermination deferred;
            raise(signal);
            // '?' stands for any Pending value other than the raised signal, so a wrong value
            // shows up in the output.
            Mark(fd, deferred.Pending() == signal ? 'P' : '?');
        }
        Mark(fd, 'E');
    });
    switch (previous) {
    case Previous::Default:
        EXPECT_EQ(run.output, "P");
        ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
        EXPECT_EQ(WTERMSIG(run.status), signal);
        break;
    case Previous::Ignored:
        EXPECT_EQ(run.output, "PE");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        break;
    case Previous::Handler:
        EXPECT_EQ(run.output, "PHE");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        break;
    }
}

// Every signal that ends a program by default, can be caught and may come from outside:
// a user, a terminal, a supervisor or a resource limit.
const int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};

// The result becomes part of a test name, built from sigabbrev_np's abbreviation with SIG in front
// of it.
std::string SignalName(int signal) {
    if (signal == SIGRTMIN) return "SIGRTMIN";
    if (signal == SIGRTMAX) return "SIGRTMAX";
    return std::string("SIG") + sigabbrev_np(signal);
}

// Combine gives every signal with every previous disposition, 42 tests named like SIGTERMDefault.
INSTANTIATE_TEST_SUITE_P(Signals, DeferredTerminationTest,
                         testing::Combine(testing::ValuesIn(kEndingSignals),
                                          testing::Values(Previous::Default, Previous::Ignored,
                                                          Previous::Handler)),
                         [](const testing::TestParamInfo<std::tuple<int, Previous>> &info) {
                             const Previous previous = std::get<1>(info.param);
                             return SignalName(std::get<0>(info.param)) +
                                    (previous == Previous::Default   ? "Default"
                                     : previous == Previous::Ignored ? "Ignored"
                                                                     : "Handler");
                         });

// A real-time signal left at its default would end the program and waits like the others;
// one the program handles goes to its handler at once, with the data it carries.
TEST(DeferredTermination, RealTimeSignalsWaitOnlyWhenTheyWouldEndTheProgram) {
    for (const int signal : {SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(SignalName(signal));
        const ChildRun ending = RunInChild([signal](int fd) {
            std::signal(signal, SIG_DFL);
            {
                const DeferredTermination deferred;
                raise(signal);
                Mark(fd, deferred.Pending() == signal ? 'P' : '?');
            }
            Mark(fd, 'E');
        });
        EXPECT_EQ(ending.output, "P");
        EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == signal)
            << ending.status;

        // With a handler installed, the handler's 'H' is expected before the mark inside the
        // scope, and Pending stays 0.
        const ChildRun handled = RunInChild([signal](int fd) {
            markerFd = fd;
            std::signal(signal, MarkingHandler);
            {
                const DeferredTermination deferred;
                raise(signal);
                Mark(fd, deferred.Pending() == 0 ? 'N' : '?');
            }
            Mark(fd, 'E');
        });
        EXPECT_EQ(handled.output, "HNE");
        EXPECT_TRUE(WIFEXITED(handled.status) && WEXITSTATUS(handled.status) == 0)
            << handled.status;
    }
}

// A closed pipe makes a write fail during the scope instead of ending the program, and is
// raised by the next write after it as before.
TEST(DeferredTermination, BrokenPipeFailsTheWriteInsteadOfEndingTheProgram) {
    const ChildRun run = RunInChild([](int fd) {
        std::signal(SIGPIPE, SIG_DFL);
        int broken[2];
        // If the pipe cannot be made the child returns with no output, so the expected "FE" is not
        // met.
        if (pipe(broken) != 0) return;
        close(broken[0]);
        {
            const DeferredTermination deferred;
            // The read end is closed, so the write fails with EPIPE; inside the scope that failure
            // is expected to leave nothing pending.
            const bool failed = write(broken[1], "x", 1) < 0 && errno == EPIPE;
            Mark(fd, failed && deferred.Pending() == 0 ? 'F' : '?');
        }
        Mark(fd, 'E');
        (void)!write(broken[1], "x", 1);
        // The '!' is never expected: the second write, made after the scope, is meant to kill the
        // child with SIGPIPE first.
        Mark(fd, '!');
    });
    EXPECT_EQ(run.output, "FE");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), SIGPIPE);
}

// Faults of the program's own instructions and its own abort act at once, as before.
TEST(DeferredTermination, LeavesFaultsAndAbortToTheirOwnHandling) {
    // All seven are expected to kill the child before any mark, even though the scope is still
    // open when they are raised.
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
        SCOPED_TRACE(SignalName(signal));
        const ChildRun run = RunInChild([signal](int fd) {
            std::signal(signal, SIG_DFL);
            const DeferredTermination deferred;
            raise(signal);
            Mark(fd, '!');
        });
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << run.status;
    }
}

// Both signals are held, but Pending reports SIGTERM, the first raised, and SIGTERM is the one
// that ends the child.
TEST(DeferredTermination, TheFirstOfTwoSignalsIsTheOneRaised) {
    const ChildRun run = RunInChild([](int fd) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        {
            const DeferredTermination deferred;
            raise(SIGTERM);
            raise(SIGINT);
            Mark(fd, deferred.Pending() == SIGTERM ? 'P' : '?');
        }
        Mark(fd, 'E');
    });
    EXPECT_EQ(run.output, "P");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), SIGTERM);
}

} // namespace
