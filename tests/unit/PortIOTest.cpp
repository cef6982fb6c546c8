/*
 * Tests how port calls reach a card back end: InstallCardSession swaps the one installed session
 * and hands back the one it replaced, OutPortB and InPortB go through CurrentCardSession, and
 * PortsFromEnvironment picks a hardware, simulator or failing back end from environment variables.
 * A fixture empties the session slot, clears three variables and makes a private folder before
 * each test, then restores all of them afterwards. With the slot empty, the first port call
 * installs whatever the environment names, which one test relies on.
 */
#include "drivers/PortIO.h"
#include "RecordingPorts.h"
#include "card/CardSession.h"
#include "drivers/CardSimulator.h"
#include "drivers/HardwarePorts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test starts with no session installed and its own environment; both are put back.
class PortIOTest : public testing::Test {
protected:
    // Values are saved in kVariables order, with nullopt for unset ones, so TearDown can restore
    // them by index; clearing them gives every test the default choice unless it sets one.
    void SetUp() override {
        for (const char *name : kVariables) {
            const char *value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        // Emptying the slot lets a test see both an install returning nullptr and the first-use
        // path that builds a session from the environment.
        previous_ = InstallCardSession(nullptr);
        // The process id and test name keep parallel runs and different tests apart; removing
        // first clears anything left by an earlier run that died before TearDown.
        folder_ = fs::temp_directory_path() /
                  ("port-io-test-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Reinstalling the saved session drops whatever the test left installed and restores the
        // state from before SetUp.
        InstallCardSession(std::move(previous_));
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
        fs::remove_all(folder_);
    }

    // Order here fixes the indexes of saved_; all three are cleared for each test.
    static constexpr const char *kVariables[] = {"ORVANT_PORTIO", "ORVANT_SIM_CARD",
                                                 "ORVANT_SIM_LOG"};
    std::vector<std::optional<std::string>> saved_;
    std::unique_ptr<CardSession> previous_;
    fs::path folder_;
};

// SetUp left the slot empty, so the first install must return nullptr; the recording ports answer
// every read with 0x5A and log each call in order.
TEST_F(PortIOTest, PortCallsGoToTheInstalledSession) {
    RecordingPorts recording;
    recording.Answer = 0x5A;
    auto owned = std::make_unique<LocalCardSession>(recording, CardSite{}, CardPlaces{});
    LocalCardSession *session = owned.get();
    EXPECT_EQ(InstallCardSession(std::move(owned)), nullptr);
    EXPECT_EQ(&CurrentCardSession(), session);

    OutPortB(0x301, 7);
    EXPECT_EQ(InPortB(0x302), 0x5A);
    // A read is logged with the value it returned, so the In entry carries 0x5A.
    EXPECT_EQ(recording.Log, (std::vector<PortOperation>{{PortOperation::Out, 0x301, 7},
                                                         {PortOperation::In, 0x302, 0x5A}}));

    // Taking the session back out, into a variable declared after `recording`, destroys it before
    // the ports it was built with go out of scope.
    auto replaced = InstallCardSession(nullptr);
    EXPECT_EQ(replaced.get(), session);
}

// No session is installed, so OutPortB builds one from the environment; "sim" must give a
// LocalCardSession over a CardSimulator.
TEST_F(PortIOTest, FirstUseInstallsWhatTheEnvironmentNames) {
    setenv("ORVANT_PORTIO", "sim", 1);
    OutPortB(0x301, 1);
    EXPECT_EQ(InPortB(0x302), 0x60) << "the in-memory simulated card";
    auto *session = dynamic_cast<LocalCardSession *>(&CurrentCardSession());
    ASSERT_NE(session, nullptr);
    EXPECT_NE(dynamic_cast<CardSimulator *>(&session->Ports()), nullptr);
}

// The state file's values are read as hex: "reg1 = 42" must come back as 0x42 from Register(1).
// The same simulator object must also be the one kept in a file, and its lock path must be the
// site's.
TEST_F(PortIOTest, SimulatorTakesItsFilesFromTheEnvironment) {
    fs::path state = folder_ / "card.txt";
    fs::path log = folder_ / "ports.log";
    std::ofstream(state) << "reg1 = 42\nreg2 = 61\nreg3 = 62\nreg4 = 63\nreg5 = 64\nreg6 = 65\n"
                            "reg7 = 66\nreg8 = 67\nreg9 = 0\nreg10 = 0\nreg11 = 0\nreg12 = 0\n"
                            "reg13 = 0\n";
    setenv("ORVANT_PORTIO", "sim", 1);
    setenv("ORVANT_SIM_CARD", state.c_str(), 1);
    setenv("ORVANT_SIM_LOG", log.c_str(), 1);

    const EnvironmentPorts chosen = PortsFromEnvironment();
    auto *card = dynamic_cast<CardSimulator *>(chosen.ports.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(chosen.keptInFile, card);
    EXPECT_EQ(chosen.site.lockPath, card->LockPath());
    EXPECT_EQ(card->Register(1), 0x42);
    card->Out(0x301, 1);
    // A single Out must already have written to the log file named in the environment.
    EXPECT_TRUE(fs::file_size(log) > 0);
}

TEST_F(PortIOTest, HardwareIsTheDefault) {
    // The cast gives the list the type const char *, so a null pointer can stand for "unset" next
    // to the strings.
    for (const char *value : {static_cast<const char *>(nullptr), "hw", ""}) {
        SCOPED_TRACE(value ? value : "unset");
        if (value)
            setenv("ORVANT_PORTIO", value, 1);
        else
            unsetenv("ORVANT_PORTIO");
        const EnvironmentPorts chosen = PortsFromEnvironment();
        EXPECT_NE(dynamic_cast<HardwarePorts *>(chosen.ports.get()), nullptr);
        // Every hardware choice uses this fixed lock path.
        EXPECT_EQ(chosen.site.lockPath, "/run/settings-card/card.lock");
    }
}

TEST_F(PortIOTest, UnknownChoiceIsReportedAndActsAsMissingDriver) {
    // Matching is exact and case-sensitive: a longer name, upper case and a leading space are all
    // refused.
    for (const char *value : {"simulator", "HW", " sim"}) {
        SCOPED_TRACE(value);
        setenv("ORVANT_PORTIO", value, 1);
        // Capture covers only PortsFromEnvironment, so the quoted value must come from that call.
        testing::internal::CaptureStderr();
        auto backend = PortsFromEnvironment().ports;
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(std::string("\"") + value + "\""), std::string::npos) << message;
        std::string problem = backend->Problem();
        EXPECT_NE(problem.find("ORVANT_PORTIO"), std::string::npos) << problem;
        EXPECT_NE(problem.find("\"hw\""), std::string::npos) << problem;
        EXPECT_NE(problem.find("\"sim\""), std::string::npos) << problem;
        // The refused choice still yields a usable back end whose reads return kDriverMissing and
        // whose Problem names the variable and both accepted values.
        EXPECT_EQ(backend->In(0x302), kDriverMissing);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// A port beyond FFFF is a caller's mistake: it must not be asked for, nor make the
// ports that do exist look unreachable. Touches no real port.
TEST(HardwarePortsTest, PortsAboveFFFFAreRefusedWithoutAskingForAccess) {
    // A fresh HardwarePorts is used and no port below 0x10000 is touched, so an empty Problem
    // afterwards shows the refused calls recorded nothing.
    HardwarePorts ports;
    EXPECT_EQ(ports.In(0x10000), kDriverMissing);
    ports.Out(0x10301, 1);
    EXPECT_EQ(ports.Problem(), "");
}
#endif

} // namespace
