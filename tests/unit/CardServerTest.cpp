// The port requests settings-card serves to the GUI: what is answered, what is refused
// without a port operation, and the card's lock between begin and end. Then the GUI's side,
// against the real built tool: round trips, refusals and a child that dies.

#include "CardServer.h"
#include "CardLock.h"
#include "CardSimulator.h"
#include "CardTestFiles.h"
#include "RecordingPorts.h"
#include "ServedPorts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TestFolder = card_test::TempFolder;

class CardServerTest : public testing::Test {
protected:
    // A machine whose parallel port sits at 340, in a folder of the test's own.
    static CardPlaces Places(const TestFolder &folder) {
        fs::create_directories(folder / "root/proc");
        std::ofstream(folder / "root/proc/ioports")
            << "0000-0cf7 : PCI Bus 0000:00\n  0060-0060 : keyboard\n  0340-035f : parport0\n";
        return {(folder / "root").string(), (folder / "state").string(), 20};
    }

    TestFolder folder;
    CardPlaces places = Places(folder);
    // The simulated card, in a state file so that it has a lock; every port operation is
    // logged.
    RecordedCard card{CardSimulator::Options{(folder / "card.txt").string()}};
    CardServer server{card, places};
};

TEST_F(CardServerTest, ServesTheProbeAndTheCardsPortsAndNothingElse) {
    struct Step {
        const char *request;
        const char *answer; // the whole answer, or its start when it ends in '*'
        bool touchesPorts;
    };
    const Step steps[] = {
        {"in 61", "ok 20", true},
        {"out 61 00", "error port 061 is not served outside a sequence*", false},
        {"in 302", "error port 302 is not served outside a sequence*", false},
        {"out 301 01", "error port 301 is not served outside a sequence*", false},
        {"end", "error no sequence is open", false},
        {"begin cf7", "error refused *Actual: 0E0*", false},
        {"begin 5F", "error refused *Actual: 040*", false},
        {"begin 0", "error refused *system board*", false},
        {"begin 340", "error refused *parport0*", false},
        {"begin 300", "ok", false},
        {"begin 300", "error a sequence is already open*", false},
        {"out 301 01", "ok", true},
        {"in 302", "ok 60", true},
        {"out cf9 06", "error port CF9 is not a port of the card at 300", false},
        {"in 64", "error port 064 is not a port of the card at 300", false},
        {"out 303 00", "error port 303 is not a port of the card at 300", false},
        {"out 702 00", "error port 702 is not a port of the card at 300", false},
        {"out 302 100", "error malformed request*", false},
        {"out 302", "error malformed request*", false},
        {"out 302 1 2", "error malformed request*", false},
        {"in", "error malformed request*", false},
        {"in 10000", "error malformed request*", false},
        {"in -1", "error malformed request*", false},
        {"IN 302", "error malformed request", false},
        {"in\t302", "error malformed request: not plain text", false},
        {"\x01\xff\x7f", "error malformed request: not plain text", false},
        {"", "error malformed request", false},
        {"in 61", "ok 20", true},
        {"problem", "ok ", false},
        {"end", "ok", false},
        {"in 302", "error port 302 is not served outside a sequence*", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.request);
        const size_t before = card.Log.size();
        const std::string answer = server.Answer(step.request);
        std::string expected = step.answer;
        if (expected.back() == '*') {
            expected.pop_back();
            const size_t star = expected.find('*');
            EXPECT_EQ(answer.rfind(expected.substr(0, star), 0), 0u) << answer;
            if (star != std::string::npos) {
                EXPECT_NE(answer.find(expected.substr(star + 1)), std::string::npos) << answer;
            }
        } else {
            EXPECT_EQ(answer, expected);
        }
        EXPECT_EQ(card.Log.size() > before, step.touchesPorts);
    }
}

TEST_F(CardServerTest, OverlongRequestIsRefusedUnread) {
    EXPECT_EQ(server.Answer("begin 300"), "ok");
    const size_t before = card.Log.size();
    EXPECT_EQ(server.Answer("out 301 01" + std::string(1 << 20, ' ')),
              "error malformed request: too long");
    EXPECT_EQ(card.Log.size(), before);
}

TEST_F(CardServerTest, BeginHoldsTheCardsLockUntilEndOrTheClientGoes) {
    CardLock otherProgram;
    ASSERT_EQ(server.Answer("begin 300"), "ok");
    EXPECT_EQ(otherProgram.Take(card.LockPath(), 0), CardLock::Result::Busy);
    ASSERT_EQ(server.Answer("end"), "ok");
    EXPECT_EQ(otherProgram.Take(card.LockPath(), 0), CardLock::Result::Taken);

    // While another program holds it, begin waits a little and then says the card is busy.
    EXPECT_EQ(server.Answer("begin 300").rfind("error busy Another program is using", 0), 0u);
    EXPECT_FALSE(server.InSequence());
    otherProgram.Release();

    ASSERT_EQ(server.Answer("begin 300"), "ok");
    server.ClientGone();
    EXPECT_FALSE(server.InSequence());
    EXPECT_EQ(otherProgram.Take(card.LockPath(), 0), CardLock::Result::Taken);
}

// The GUI's side of the channel, against the settings-card this build made.
class ServedPortsTest : public testing::Test {
protected:
    ServedPortsTest() {
        setenv("ORVANT_PORTIO", "sim", 1);
        setenv("ORVANT_SIM_CARD", (folder / "card.txt").c_str(), 1);
        unsetenv("ORVANT_SIM_LOG");
    }
    ~ServedPortsTest() override {
        unsetenv("ORVANT_PORTIO");
        unsetenv("ORVANT_SIM_CARD");
    }

    TestFolder folder;
    ServedPorts ports{SETTINGS_CARD_TOOL};
};

TEST_F(ServedPortsTest, RoundTripsReachTheSimulatedCard) {
    EXPECT_EQ(ports.Child(), -1) << "started at the first port operation, not before";
    EXPECT_EQ(ports.In(0x61), 0x20);
    EXPECT_GT(ports.Child(), 0);
    ASSERT_EQ(ports.BeginSequence(0x300).status, SequenceStart::Status::Begun);
    ports.Out(0x301, 2);
    EXPECT_EQ(ports.In(0x302), 0x61);
    ports.Out(0x302, 0x7F);
    ports.EndSequence();
    EXPECT_EQ(ports.Problem(), "");
    EXPECT_TRUE(CardSimulator(CardSimulator::Options{(folder / "card.txt").string()}).Register(2) ==
                0x7F);
}

TEST_F(ServedPortsTest, RefusalsAreProblemsNeverAnswers) {
    EXPECT_EQ(ports.BeginSequence(0xCF7).status, SequenceStart::Status::Refused);
    ASSERT_EQ(ports.BeginSequence(0x300).status, SequenceStart::Status::Begun);
    ports.Out(0xCF9, 0x06);
    EXPECT_NE(ports.Problem().find("port CF9 is not a port of the card at 300"), std::string::npos)
        << ports.Problem();
    EXPECT_EQ(ports.In(0x2F8), kDriverMissing);
    ports.EndSequence();
}

TEST_F(ServedPortsTest, ChildThatDiesIsAMissingDriverWithTheReason) {
    ASSERT_EQ(ports.In(0x61), 0x20);
    kill(ports.Child(), SIGKILL);
    EXPECT_EQ(ports.In(0x61), kDriverMissing);
    EXPECT_NE(ports.Problem().find("settings-card"), std::string::npos) << ports.Problem();
    // The next sequence starts a new child.
    EXPECT_EQ(ports.BeginSequence(0x300).status, SequenceStart::Status::Begun);
    EXPECT_EQ(ports.Problem(), "");
    ports.EndSequence();
}

TEST(ServedPortsMissingTool, IsAMissingDriverThatSaysWhereItLooked) {
    ServedPorts ports("/nonexistent/settings-card");
    EXPECT_EQ(ports.In(0x61), kDriverMissing);
    EXPECT_NE(ports.Problem().find("/nonexistent/settings-card"), std::string::npos);
}

// The package lets only the group run the tool; a user outside it is told how to join.
TEST(ServedPortsMissingTool, ToolTheUserMayNotRunNamesTheGroup) {
    TestFolder folder;
    const fs::path tool = folder / "settings-card";
    std::ofstream(tool) << "#!/bin/sh\n";
    fs::permissions(tool, fs::perms::owner_read | fs::perms::owner_write); // no one may run it
    ServedPorts ports(tool.string());
    EXPECT_EQ(ports.In(0x61), kDriverMissing);
    EXPECT_NE(ports.Problem().find("sudo adduser $USER settings-card"), std::string::npos)
        << ports.Problem();
}

} // namespace
