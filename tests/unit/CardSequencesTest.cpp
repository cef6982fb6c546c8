// Reading and writing the card as both programs do, against the card simulator, a small
// /proc tree, a state folder of the test's own and a fake clock: no sleeping.

#include "card/CardSequences.h"
#include "CardTestFiles.h"
#include "RecordingPorts.h"
#include "card/AuditLog.h"
#include "card/CardLock.h"
#include "card/CardSession.h"
#include "card/PortConfiguration.h"
#include "drivers/CardSimulator.h"
#include "drivers/HardwarePorts.h"
#include "workflow/CardWorkflow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace card_test;

constexpr uint32_t kBase = 0x300;
constexpr uint32_t kIndexPort = kBase + 1;
constexpr uint32_t kDataPort = kBase + 2;

// Ports A-H at 200 ... 238, IRQs 3, 4, 5, 7 and A: unlike a fresh simulated card in every
// register.
const ConfigRegisterValues kValues{0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
                                   0x47, 0x03, 0x04, 0x05, 0x07, 0x0A};

// Waits take no time: a wait asked for advances the clock by all of it.
struct FakeClock {
    uint32_t now = 1000;
    RegisterPacing Pacing() {
        return {[this] { return now; }, {}, [this](uint32_t maxWaitMs) { now += maxWaitMs; }};
    }
};

// A complete state file for the simulator.
std::string StateText(const char *driver, const ConfigRegisterValues &registers) {
    std::string text = "base = 300\ndriver = " + std::string(driver) + "\n";
    for (int i = 1; i <= kConfigRegisterCount; ++i)
        text += "reg" + std::to_string(i) + " = " + ToHex(registers[i - 1], 2) + "\n";
    return text;
}

ConfigRegisterValues Registers(const CardSimulator &card) {
    ConfigRegisterValues registers{};
    for (int i = 1; i <= kConfigRegisterCount; ++i)
        registers[i - 1] = card.Register(i);
    return registers;
}

ConfigRegisterValues FreshCard() {
    CardSimulator card;
    return Registers(card);
}

// root/proc/ioports with nothing at 300, the journals in root/state, the simulated card's
// file in root/card.
class CardSequencesTest : public testing::Test {
protected:
    void SetUp() override {
        WriteText(root_ / "proc/ioports", "0000-0cf7 : PCI Bus 0000:00\n"
                                          "  0060-0060 : keyboard\n"
                                          "  03f8-03ff : serial\n"
                                          "0cf8-0cff : PCI conf1\n");
        places_.root = root_.Path().string();
        places_.stateFolder = (root_ / "state").string();
        places_.lockWaitMs = 20;
        // The writes' audit lines go nowhere: the records folder holds the card's alone.
        previousSink_ = ReplaceAuditSink([](const std::string &) {});
    }
    void TearDown() override { ReplaceAuditSink(previousSink_); }

    CardSimulator::Options Stored() const { return {statePath_.string()}; }
    // This program's session on `card`, through `ports` in front of it.
    LocalCardSession Session(PortBackend &ports, CardSimulator &card) const {
        return LocalCardSession(ports, card.Site(), places_, &card);
    }

    // Reading and writing at `base` both stop with `status` and `message` before touching
    // a port.
    void ExpectBothStopBeforeTheCard(RecordingPorts &ports, CardSimulator &card, uint32_t base,
                                     CardStatus status, const std::string &message) {
        LocalCardSession session = Session(ports, card);
        const CardReading reading = ReadCard(session, base, kConfigRegisterCount);
        EXPECT_EQ(reading.status, status);
        EXPECT_EQ(reading.message, message);
        const CardWriting writing = WriteCard(session, base, kValues, clock_.Pacing());
        EXPECT_EQ(writing.status, status);
        EXPECT_EQ(writing.message, message);
        EXPECT_TRUE(ports.Log.empty());
        EXPECT_FALSE(session.OpenBase());
    }

    bool JournalLeft() const {
        return FindInterruptedWrite(places_.stateFolder, kBase).has_value();
    }

    TempFolder root_;
    CardPlaces places_;
    AuditSink previousSink_;
    const fs::path statePath_ = root_ / "card/state.txt";
    FakeClock clock_;
};

TEST_F(CardSequencesTest, ReadGivesTheRegistersAsked) {
    CardSimulator card;
    RecordingPorts ports(card);
    for (int i = 1; i <= kConfigRegisterCount; ++i) {
        card.Out(kIndexPort, static_cast<uint8_t>(i));
        card.Out(kDataPort, kValues[i - 1]);
    }
    for (int count : {0, 8, 13, 16}) {
        SCOPED_TRACE(count);
        ports.Log.clear();
        LocalCardSession session = Session(ports, card);
        const CardReading reading = ReadCard(session, kBase, count);
        ASSERT_EQ(reading.status, CardStatus::Done) << reading.message;
        EXPECT_EQ(reading.message, "");
        EXPECT_FALSE(reading.interrupted);
        const int read = std::min(count, kConfigRegisterCount);
        for (int i = 1; i <= kConfigRegisterCount; ++i)
            EXPECT_EQ(reading.registers[i - 1], i <= read ? kValues[i - 1] : 0) << "register " << i;
        // A read selects registers and never writes one.
        EXPECT_EQ(ports.Count(PortOperation::Out, kIndexPort), read);
        EXPECT_EQ(ports.Count(PortOperation::Out, kDataPort), 0);
        EXPECT_EQ(ports.Count(PortOperation::In, kDataPort), read);
    }
}

TEST_F(CardSequencesTest, RefusedBaseTouchesNoPort) {
    WriteText(root_ / "proc/ioports", "  0320-0323 : parport1\n");
    for (uint32_t base : {0xCF8u, 0x301u, 0x0E0u, 0x000u, 0x320u}) {
        SCOPED_TRACE(ToHex(base, 3));
        CardSimulator card(Stored());
        RecordingPorts ports(card);
        const std::string refusal = CheckControlBase(base, ReadIoPortClaims(places_.root)).refusal;
        ASSERT_NE(refusal, "");

        ExpectBothStopBeforeTheCard(ports, card, base, CardStatus::Refused, refusal);
        EXPECT_FALSE(fs::exists(statePath_));
        EXPECT_FALSE(FindInterruptedWrite(places_.stateFolder, static_cast<uint16_t>(base)));
    }
}

TEST_F(CardSequencesTest, CardLockedByAnotherProgramIsBusyAndUntouched) {
    WriteText(statePath_, StateText("present", FreshCard()));
    CardSimulator card(Stored());
    RecordingPorts ports(card);
    CardLock other;
    ASSERT_EQ(other.Take(card.LockPath(), 0), CardLock::Result::Taken) << other.Error();
    // The other program is saving the card meanwhile.
    WriteText(statePath_, StateText("present", kValues));
    const std::string before = ReadText(statePath_);

    // Not even re-read: another program may be half-way through saving it.
    ExpectBothStopBeforeTheCard(ports, card, kBase, CardStatus::Busy, kCardBusyMessage);
    EXPECT_EQ(Registers(card), FreshCard());
    EXPECT_EQ(ReadText(statePath_), before);
    EXPECT_FALSE(JournalLeft());

    other.Release();
    LocalCardSession session = Session(ports, card);
    EXPECT_EQ(ReadCard(session, kBase, kConfigRegisterCount).status, CardStatus::Done);
}

TEST_F(CardSequencesTest, LockThatCannotBeTakenFailsTouchingNoPort) {
    CardSimulator card(Stored());
    RecordingPorts ports(card);
    LocalCardSession session = Session(ports, card);
    fs::create_directories(card.LockPath());
    WriteText(statePath_, StateText("present", kValues));
    const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
    EXPECT_EQ(writing.status, CardStatus::Failed);
    EXPECT_TRUE(Contains(writing.message, card.LockPath()));
    EXPECT_TRUE(ports.Log.empty());
    EXPECT_EQ(Registers(card), FreshCard()) << "re-read without the lock";
    EXPECT_FALSE(JournalLeft());
}

TEST_F(CardSequencesTest, UnreachableCardIsReportedWithTheReasonAndNothingWritten) {
    struct Case {
        const char *name;
        std::string state;
        const char *reason;
    };
    const Case cases[] = {
        {"driver missing", StateText("missing", FreshCard()), "driver = missing"},
        {"state file cut short", "base = 300\nreg1 = 60\n", "lacks reg2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(statePath_, c.state);
        CardSimulator card(Stored());
        RecordingPorts ports(card);
        LocalCardSession session = Session(ports, card);

        const CardReading reading = ReadCard(session, kBase, kConfigRegisterCount);
        EXPECT_EQ(reading.status, CardStatus::DriverMissing);
        EXPECT_TRUE(Contains(reading.message, c.reason));
        const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
        EXPECT_EQ(writing.status, CardStatus::DriverMissing);
        EXPECT_TRUE(Contains(writing.message, c.reason));

        EXPECT_EQ(ports.Count(PortOperation::Out), 0);
        EXPECT_EQ(ReadText(statePath_), c.state);
        EXPECT_FALSE(JournalLeft());
    }
}

TEST_F(CardSequencesTest, WriteKeepsAJournalWhileWritingAndLeavesNoneWhenDone) {
    CardSimulator card(Stored());
    RecordingPorts ports(card);
    LocalCardSession session = Session(ports, card);
    // Each register goes out only once the journal records the ones before it.
    int dataWrites = 0;
    ports.OnOut = [&](uint32_t port, uint8_t) {
        if (port != kDataPort) return;
        const std::optional<InterruptedWrite> journal =
            FindInterruptedWrite(places_.stateFolder, kBase);
        ASSERT_TRUE(journal) << "data write " << dataWrites + 1 << " without a journal";
        EXPECT_EQ(journal->intended, kValues);
        EXPECT_EQ(journal->lastWritten, dataWrites);
        ++dataWrites;
    };

    const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
    ASSERT_EQ(writing.status, CardStatus::Done) << writing.message;
    EXPECT_EQ(writing.message, "");
    EXPECT_TRUE(writing.differing.empty());
    EXPECT_FALSE(writing.interrupted);
    EXPECT_EQ(dataWrites, kConfigRegisterCount);
    EXPECT_EQ(Registers(card), kValues);
    EXPECT_FALSE(JournalLeft());
    // Only the record of what was written, for the check after the restart.
    EXPECT_EQ(FilesIn(places_.stateFolder).size(), 1u);
    const std::optional<PortConfiguration> written =
        LoadWrittenConfiguration(places_.stateFolder, kBase);
    ASSERT_TRUE(written);
    EXPECT_EQ(ToRegisterValues(*written), kValues);

    // And kept: a card started afresh on the file holds the values.
    CardSimulator restarted(Stored());
    EXPECT_EQ(Registers(restarted), kValues);
}

TEST_F(CardSequencesTest, JournalThatCannotBeKeptStopsTheWriteBeforeAnyRegister) {
    WriteText(root_ / "plain", "");
    places_.stateFolder = (root_ / "plain/state").string();
    CardSimulator card;
    RecordingPorts ports(card);
    LocalCardSession session = Session(ports, card);
    const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
    EXPECT_EQ(writing.status, CardStatus::Failed);
    EXPECT_TRUE(Contains(writing.message, "Nothing has been written to the card"));
    EXPECT_EQ(ports.Count(PortOperation::Out), 0);
    EXPECT_EQ(Registers(card), FreshCard());
}

TEST_F(CardSequencesTest, WriteTheSimulatedCardCouldNotSaveIsNeverDone) {
    CardSimulator card(Stored());
    RecordingPorts ports(card);
    LocalCardSession session = Session(ports, card);
    // The card's folder becomes a plain file once the write has begun; the lock file's
    // open handle keeps the lock.
    bool replaced = false;
    ports.OnOut = [&](uint32_t port, uint8_t) {
        if (port != kDataPort || replaced) return;
        fs::remove_all(statePath_.parent_path());
        WriteText(statePath_.parent_path(), "not a folder\n");
        replaced = true;
    };
    const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
    EXPECT_EQ(writing.status, CardStatus::Failed);
    EXPECT_TRUE(Contains(writing.message, "Cannot save the simulated card's state"));
    EXPECT_TRUE(Contains(writing.message, "were not kept"));
    EXPECT_TRUE(FindInterruptedWrite(places_.stateFolder, kBase))
        << "the card may hold some of the values: the next read must say so";
}

TEST_F(CardSequencesTest, WriteToAReadOnlyCardFolderIsNeverDone) {
    if (geteuid() == 0) GTEST_SKIP() << "the administrator may write into read-only folders";
    {
        // The state and lock files exist before the folder is closed.
        CardSimulator card(Stored());
        RecordingPorts ports(card);
        LocalCardSession session = Session(ports, card);
        ASSERT_EQ(WriteCard(session, kBase, FreshCard(), clock_.Pacing()).status, CardStatus::Done);
    }
    fs::permissions(statePath_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    CardSimulator card(Stored());
    RecordingPorts ports(card);
    LocalCardSession session = Session(ports, card);
    const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
    EXPECT_EQ(writing.status, CardStatus::Failed);
    EXPECT_TRUE(Contains(writing.message, "Cannot save the simulated card's state"));
    EXPECT_TRUE(Contains(writing.message, std::strerror(EACCES)));
}

TEST_F(CardSequencesTest, RegisterTheCardDidNotKeepIsReportedAsDiffering) {
    for (uint8_t dropped : {1, 3, 8}) {
        SCOPED_TRACE(static_cast<int>(dropped));
        CardSimulator card;
        RecordingPorts ports(card);
        LocalCardSession session = Session(ports, card);
        ports.DroppedRegister = dropped;
        const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
        EXPECT_EQ(writing.status, CardStatus::Differs);
        EXPECT_EQ(writing.differing, std::vector<int>{dropped});
        EXPECT_EQ(ports.Count(PortOperation::Out, kDataPort), kConfigRegisterCount);
        EXPECT_FALSE(JournalLeft());
    }
}

TEST_F(CardSequencesTest, EarlierInterruptedWriteIsReported) {
    const ConfigRegisterValues earlier = FreshCard();
    {
        WriteJournal journal;
        std::string error;
        ASSERT_TRUE(journal.Begin(places_.stateFolder, kBase, earlier, error)) << error;
        for (int index = 1; index <= 4; ++index)
            journal.Written(index);
    }
    CardSimulator card;
    RecordingPorts ports(card);
    LocalCardSession session = Session(ports, card);

    // A read reports it and leaves it: the card still holds the mix.
    const CardReading reading = ReadCard(session, kBase, kConfigRegisterCount);
    EXPECT_EQ(reading.status, CardStatus::Done);
    ASSERT_TRUE(reading.interrupted);
    EXPECT_EQ(reading.interrupted->lastWritten, 4);
    EXPECT_TRUE(JournalLeft());

    // A whole write reports it and ends it.
    const CardWriting writing = WriteCard(session, kBase, kValues, clock_.Pacing());
    EXPECT_EQ(writing.status, CardStatus::Done) << writing.message;
    ASSERT_TRUE(writing.interrupted);
    EXPECT_EQ(writing.interrupted->lastWritten, 4);
    EXPECT_EQ(writing.interrupted->intended, earlier);
    EXPECT_FALSE(JournalLeft());
}

TEST_F(CardSequencesTest, SecondProgramOnTheSameCardSeesTheFirstOnesWrite) {
    CardSimulator first(Stored());
    CardSimulator second(Stored()); // loaded before the first one writes
    LocalCardSession firstSession(first, places_);
    LocalCardSession secondSession(second, places_);
    ASSERT_EQ(WriteCard(firstSession, kBase, kValues, clock_.Pacing()).status, CardStatus::Done);

    const CardReading reading = ReadCard(secondSession, kBase, kConfigRegisterCount);
    ASSERT_EQ(reading.status, CardStatus::Done) << reading.message;
    EXPECT_EQ(reading.registers, kValues);

    // And back: the first one's copy is as stale by now.
    const ConfigRegisterValues fresh = FreshCard();
    ASSERT_EQ(WriteCard(secondSession, kBase, fresh, clock_.Pacing()).status, CardStatus::Done);
    EXPECT_EQ(ReadCard(firstSession, kBase, kConfigRegisterCount).registers, fresh);
}

// A termination signal half-way through the registers ends the program only after the last.
TEST_F(CardSequencesTest, TerminationDuringAWriteWaitsForAllRegisters) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::signal(SIGTERM, SIG_DFL);
        CardSimulator card(Stored());
        RecordingPorts ports(card);
        ports.OnOut = [&](uint32_t port, uint8_t) {
            if (port != kDataPort) return;
            const char marker = 'w';
            while (write(fds[1], &marker, 1) < 0 && errno == EINTR) {
            }
            if (ports.Count(PortOperation::Out, kDataPort) == 3) raise(SIGTERM);
        };
        LocalCardSession session = Session(ports, card);
        WriteCard(session, kBase, kValues, clock_.Pacing());
        const char after = 'R';
        while (write(fds[1], &after, 1) < 0 && errno == EINTR) {
        }
        _exit(0);
    }
    close(fds[1]);
    std::string output;
    char buffer[64];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    EXPECT_EQ(output, std::string(kConfigRegisterCount, 'w'));
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    CardSimulator card(Stored());
    EXPECT_EQ(Registers(card), kValues);
    EXPECT_FALSE(JournalLeft());
    // What the check after the restart goes by was kept before the signal ended it all.
    const std::optional<PortConfiguration> written =
        LoadWrittenConfiguration(places_.stateFolder, kBase);
    ASSERT_TRUE(written);
    EXPECT_EQ(ToRegisterValues(*written), kValues);
}

// Where each card's records go: the real card's are shared by everyone who may use it, a
// simulated card's lie beside its state file, named after it, and a card kept in memory
// has the user's state folder.
TEST(CardRecordsPlace, FollowsTheCardTheBackEndReaches) {
    TempFolder folder;
    const std::string state = (folder / "card.txt").string();
    CardSimulator stored(CardSimulator::Options{state});
    CardSimulator inMemory(CardSimulator::Options{});
    HardwarePorts real;
    const CardPlaces places;
    const LocalCardSession storedSession(stored, places);
    const LocalCardSession realSession(real, HardwarePorts::Site(), places);
    const std::string simulated = storedSession.Records().Path("written-300.conf");
    EXPECT_EQ(simulated, state + ".written-300.conf");
    EXPECT_EQ(realSession.Records().Path("write-journal-300.txt"),
              "/var/lib/settings-card/write-journal-300.txt");
    EXPECT_EQ(LocalCardSession(inMemory, places).Records().Path("x"), DefaultStateFolder() + "/x");
    CardPlaces own;
    own.stateFolder = (folder / "records").string();
    EXPECT_EQ(LocalCardSession(real, HardwarePorts::Site(), own).Records().Path("x"),
              own.stateFolder + "/x");

    // A simulated write keeps its records there, and never the real card's.
    WriteJournal journal;
    std::string error;
    ASSERT_TRUE(journal.Begin(storedSession.Records(), 0x300, ConfigRegisterValues{}, error))
        << error;
    EXPECT_TRUE(fs::exists(state + ".write-journal-300.txt"));
    journal.Finish();
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{});
}

// settings-card's own session keeps a sequence to the driver probe and its card's index and
// data ports, as the serve channel does: another port is refused untouched, and says so.
TEST_F(CardSequencesTest, SessionRefusesPortsOutsideItsCardDuringASequence) {
    CardSimulator card;
    RecordingPorts ports(card);
    LocalCardSession session = Session(ports, card);
    ASSERT_EQ(session.Begin(kBase).status, SessionStart::Status::Begun);
    session.Out(0xCF9, 0x06);
    EXPECT_EQ(session.In(0x2F8), kDriverMissing);
    EXPECT_EQ(session.Problem(), "port 2F8 is not a port of the card at 300");
    session.Out(kIndexPort, 1);
    EXPECT_EQ(session.In(kDataPort), 0x60);
    EXPECT_NE(session.In(kDriverProbePort), kDriverMissing);
    EXPECT_EQ(ports.Log.size(), 3u) << "only the card's ports and the probe were touched";
    session.End();
    EXPECT_EQ(session.Problem(), "");

    // A sequence that wanders off is no success, and the card is left alone.
    RecordingPorts wandering(card);
    LocalCardSession strayed = Session(wandering, card);
    wandering.OnOut = [&strayed](uint32_t port, uint8_t) {
        if (port == kDataPort) strayed.Out(0x64, 0xFE); // the keyboard controller's reset
    };
    const CardWriting writing = WriteCard(strayed, kBase, kValues, clock_.Pacing());
    EXPECT_EQ(writing.status, CardStatus::Failed);
    EXPECT_EQ(writing.message, "port 064 is not a port of the card at 300");
    EXPECT_EQ(wandering.Count(PortOperation::Out, 0x64), 0);
}

// A write that would change nothing is told apart from one that would: the card must hold
// every register, and no unfinished write may be pending (writing again clears it).
TEST(CardWorkflow, AlreadyHeldOnlyWhenEveryRegisterMatchesAndNothingIsPending) {
    CardReading current;
    current.registers = kValues;
    EXPECT_TRUE(AlreadyHeld(current, kValues));

    ConfigRegisterValues otherIrq = kValues;
    otherIrq[12] = 0x0B; // register 13, the IRQ of E to H
    EXPECT_FALSE(AlreadyHeld(current, otherIrq));

    CardReading pending = current;
    pending.interrupted = InterruptedWrite{0x300, 5, kValues, "journal"};
    EXPECT_FALSE(AlreadyHeld(pending, kValues));

    CardReading busy = current;
    busy.status = CardStatus::Busy;
    EXPECT_FALSE(AlreadyHeld(busy, kValues));
}

TEST_F(CardSequencesTest, ReadOfAnOpenBusSaysNoCardAnswers) {
    // The simulated card answers at 300 only; 340 is free on the test's machine.
    CardSimulator card;
    LocalCardSession session(card, places_);
    EXPECT_FALSE(ReadPortResources(session, kBase, kConfigRegisterCount).noCardAnswers);
    const PortsReading nobody = ReadPortResources(session, 0x340, kConfigRegisterCount);
    EXPECT_EQ(nobody.status, CardStatus::Done);
    EXPECT_TRUE(nobody.noCardAnswers);
}

} // namespace
