#include "drivers/CardSimulator.h"
#include "CardTestFiles.h"
#include "KilledWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kIndexPort = 0x301;
constexpr uint32_t kDataPort = 0x302;

using card_test::FilesIn;
using card_test::ReadText;
using card_test::WriteText;

// A complete state file for a fresh card, one key a line, with some values changed; a key
// changed to "" is left out.
std::string StateText(const std::map<std::string, std::string> &changes = {}) {
    std::vector<std::pair<std::string, std::string>> lines = {{"base", "300"},
                                                              {"driver", "present"}};
    for (int i = 1; i <= 13; ++i) {
        lines.emplace_back("reg" + std::to_string(i), i <= 8 ? "6" + std::to_string(i - 1) : "00");
    }
    std::string text;
    for (const auto &[key, value] : lines) {
        auto change = changes.find(key);
        const std::string &kept = change == changes.end() ? value : change->second;
        if (!kept.empty()) text += key + " = " + kept + "\n";
    }
    return text;
}

// The text behind a comment line that brings it to size bytes.
std::string Padded(const std::string &text, size_t size) {
    return "#" + std::string(size - text.size() - 2, '-') + "\n" + text;
}

// The file as the simulator writes it, without its comment header.
std::string WithoutComments(const std::string &text) {
    std::istringstream in(text);
    std::string line, kept;
    while (std::getline(in, line)) {
        if (!line.starts_with("#")) kept += line + "\n";
    }
    return kept;
}

void WriteRegister(CardSimulator &card, uint32_t base, int index, uint8_t value) {
    card.Out(base + 1, static_cast<uint8_t>(index));
    card.Out(base + 2, value);
}

uint16_t ReadRegister(CardSimulator &card, uint32_t base, int index) {
    card.Out(base + 1, static_cast<uint8_t>(index));
    return card.In(base + 2);
}

class CardSimulatorTest : public testing::Test {
protected:
    void SetUp() override {
        // Parameterised test names hold a '/', which must not become a subfolder.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder_ = fs::temp_directory_path() /
                  ("card-simulator-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// Without a state file: a fresh card at 300 with its driver, that forgets when it ends.
TEST_F(CardSimulatorTest, InMemoryCardAnswersAsAFreshCardAt300) {
    CardSimulator card;
    EXPECT_NE(card.In(kDriverProbePort), kDriverMissing);
    EXPECT_EQ(card.Problem(), "");
    EXPECT_EQ(card.LockPath(), "") << "no file that another program could share";
    for (int index = 1; index <= 13; ++index) {
        SCOPED_TRACE(index);
        uint16_t expected = index <= 8 ? 0x60 + index - 1 : 0;
        EXPECT_EQ(ReadRegister(card, 0x300, index), expected);
        EXPECT_EQ(card.Register(index), expected);
    }
    for (uint32_t base : {0x280u, 0x320u}) {
        SCOPED_TRACE(testing::Message() << "base " << std::hex << base);
        EXPECT_EQ(ReadRegister(card, base, 1), 0xFF) << "only 300 answers";
    }

    WriteRegister(card, 0x300, 1, 0x42);
    EXPECT_EQ(ReadRegister(card, 0x300, 1), 0x42);
    CardSimulator next;
    EXPECT_EQ(ReadRegister(next, 0x300, 1), 0x60);
}

TEST_F(CardSimulatorTest, RegisterWritesSurviveARestart) {
    // The parent folders do not exist yet: the first write creates them.
    fs::path state = folder_ / "state" / "settings" / "card.txt";
    {
        CardSimulator card({.statePath = state.string()});
        EXPECT_EQ(card.Problem(), "");
        EXPECT_FALSE(fs::exists(state)) << "nothing is written before a register write";
        WriteRegister(card, 0x300, 1, 0x3F);
        WriteRegister(card, 0x300, 9, 0x45);
        WriteRegister(card, 0x300, 13, 0xA);
    }
    std::string text = ReadText(state);
    EXPECT_TRUE(text.starts_with("#")) << text;
    EXPECT_EQ(WithoutComments(text), "base = 300\n"
                                     "driver = present\n"
                                     "reg1 = 3F\n"
                                     "reg2 = 61\n"
                                     "reg3 = 62\n"
                                     "reg4 = 63\n"
                                     "reg5 = 64\n"
                                     "reg6 = 65\n"
                                     "reg7 = 66\n"
                                     "reg8 = 67\n"
                                     "reg9 = 45\n"
                                     "reg10 = 00\n"
                                     "reg11 = 00\n"
                                     "reg12 = 00\n"
                                     "reg13 = 0A\n");

    CardSimulator again({.statePath = state.string()});
    EXPECT_FALSE(again.Malformed()) << again.Problem();
    EXPECT_EQ(ReadRegister(again, 0x300, 1), 0x3F);
    EXPECT_EQ(ReadRegister(again, 0x300, 9), 0x45);
    EXPECT_EQ(ReadRegister(again, 0x300, 13), 0x0A);
    EXPECT_EQ(ReadRegister(again, 0x300, 2), 0x61);
}

TEST_F(CardSimulatorTest, ReadsAHandWrittenFileAndKeepsItsBase) {
    fs::path state = folder_ / "card.txt";
    WriteText(state, "# prepared by hand\n"
                     "\n"
                     "  base=0x280   # another address\n"
                     "reg1 = 0x7f\n"
                     "\treg12\t=\tb\t\n" +
                         StateText({{"base", ""}, {"reg1", ""}, {"reg12", ""}}));
    CardSimulator card({.statePath = state.string()});
    ASSERT_FALSE(card.Malformed()) << card.Problem();
    EXPECT_EQ(card.Base(), 0x280u);
    EXPECT_EQ(ReadRegister(card, 0x280, 1), 0x7F);
    EXPECT_EQ(ReadRegister(card, 0x280, 12), 0x0B);
    EXPECT_EQ(ReadRegister(card, 0x280, 2), 0x61);
    EXPECT_EQ(card.In(0x302), 0xFF) << "the default base no longer answers";

    WriteRegister(card, 0x280, 3, 0x10);
    std::string text = WithoutComments(ReadText(state));
    EXPECT_TRUE(text.starts_with("base = 280\n")) << text;
    EXPECT_NE(text.find("reg12 = 0B\n"), std::string::npos) << text;
}

TEST_F(CardSimulatorTest, BaseAndDriverMayBeLeftOut) {
    fs::path state = folder_ / "card.txt";
    WriteText(state, StateText({{"base", ""}, {"driver", ""}, {"reg2", "1F"}}));
    CardSimulator card({.statePath = state.string()});
    ASSERT_FALSE(card.Malformed()) << card.Problem();
    EXPECT_EQ(card.Base(), 0x300u);
    EXPECT_TRUE(card.DriverPresent());
    EXPECT_EQ(ReadRegister(card, 0x300, 2), 0x1F);
}

TEST_F(CardSimulatorTest, AFileOfExactly64KiBIsRead) {
    fs::path state = folder_ / "card.txt";
    WriteText(state, Padded(StateText({{"reg1", "3F"}}), 64 * 1024));
    CardSimulator card({.statePath = state.string()});
    ASSERT_FALSE(card.Malformed()) << card.Problem();
    EXPECT_EQ(card.Register(1), 0x3F);
}

TEST_F(CardSimulatorTest, DecodesOnlyTheLowTenAddressBits) {
    CardSimulator card;
    struct Case {
        uint32_t indexPort, dataPort;
    };
    for (Case c :
         {Case{0x301, 0x302}, Case{0x701, 0x702}, Case{0x1301, 0x1302}, Case{0xFF01, 0xFF02}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.indexPort);
        card.Out(c.indexPort, 2);
        EXPECT_EQ(card.In(c.indexPort), 2);
        EXPECT_EQ(card.In(c.dataPort), 0x61);
    }
    card.Out(0x301, 5);
    for (uint32_t port : {0x300u, 0x303u, 0x2F8u, 0x3F8u, 0x80u, 0x401u, 0x10301u}) {
        SCOPED_TRACE(testing::Message() << std::hex << port);
        card.Out(port, 0x42);
        EXPECT_NE(card.In(port) & 0xFF, 0x42);
    }
    EXPECT_EQ(card.In(0x300), 0xFF);
    EXPECT_EQ(card.In(0x3F8), 0xFF);
    EXPECT_EQ(card.In(0x10301), kDriverMissing) << "no port above FFFF exists";
    EXPECT_EQ(card.Register(5), 0x64) << "writes elsewhere must not reach the card";
}

TEST_F(CardSimulatorTest, BaseIsTakenModulo400AndPortsWrapAround) {
    struct Case {
        const char *base;
        uint32_t indexPort, dataPort;
    };
    for (Case c :
         {Case{"700", 0x301, 0x302}, Case{"3FF", 0x000, 0x001}, Case{"3FE", 0x3FF, 0x400}}) {
        SCOPED_TRACE(c.base);
        fs::path state = folder_ / (std::string(c.base) + ".txt");
        WriteText(state, StateText({{"base", c.base}}));
        CardSimulator card({.statePath = state.string()});
        card.Out(c.indexPort, 3);
        EXPECT_EQ(card.In(c.indexPort), 3);
        EXPECT_EQ(card.In(c.dataPort), 0x62);
    }
}

TEST_F(CardSimulatorTest, IndexAboveFifteenSelectsNothing) {
    fs::path state = folder_ / "card.txt";
    CardSimulator card({.statePath = state.string()});
    card.Out(kIndexPort, 16);
    EXPECT_EQ(card.In(kIndexPort), 16);
    EXPECT_EQ(card.In(kDataPort), 0xFF);
    card.Out(kDataPort, 0x12);
    EXPECT_FALSE(fs::exists(state)) << "a dropped write saves nothing";
    for (int index = 0; index < CardSimulator::kRegisterCount; ++index) {
        EXPECT_NE(card.Register(index), 0x12) << index;
    }
    // 14 and 15 exist even though they mean nothing.
    WriteRegister(card, 0x300, 15, 0x5A);
    EXPECT_EQ(ReadRegister(card, 0x300, 15), 0x5A);
}

TEST_F(CardSimulatorTest, Port61IsAnOrdinaryByte) {
    CardSimulator card;
    EXPECT_EQ(card.In(0x61), 0x20);
    card.Out(0x61, 0x03);
    EXPECT_EQ(card.In(0x61), 0x03);
}

TEST_F(CardSimulatorTest, LogsEveryPortOperationWithTheClock) {
    fs::path log = folder_ / "logs" / "ports.log";
    fs::create_directories(log.parent_path());
    WriteText(log, "earlier run\n");
    uint64_t now = 12;
    CardSimulator card({.logPath = log.string(), .clock = [&now] { return now; }});
    card.Out(0x301, 1);
    card.In(0x302);
    now = 15;
    card.In(0x61);
    card.Out(0x2F8, 0xAB);
    now = 1234567;
    card.In(0x2F8);
    // Read while the simulator still runs: other processes follow the log live.
    EXPECT_EQ(ReadText(log), "earlier run\n"
                             "12 out 301 1\n"
                             "12 in 302 60\n"
                             "15 in 61 20\n"
                             "15 out 2F8 AB\n"
                             "1234567 in 2F8 FF\n");
}

TEST_F(CardSimulatorTest, LogRecordsWhatAMissingDriverGives) {
    fs::path state = folder_ / "card.txt";
    fs::path log = folder_ / "ports.log";
    WriteText(state, StateText({{"driver", "missing"}}));
    CardSimulator card(
        {.statePath = state.string(), .logPath = log.string(), .clock = [] { return 7; }});
    card.Out(0x301, 1);
    card.In(0x302);
    EXPECT_EQ(ReadText(log), "7 out 301 1\n7 in 302 AA55\n");
}

TEST_F(CardSimulatorTest, DriverMissingAnswersNothingAndSaysHowToFixIt) {
    fs::path state = folder_ / "card.txt";
    const std::string original = StateText({{"driver", "missing"}, {"reg1", "10"}});
    WriteText(state, original);
    CardSimulator card({.statePath = state.string()});
    EXPECT_FALSE(card.DriverPresent());
    EXPECT_FALSE(card.Malformed());
    for (uint32_t port : {kIndexPort, kDataPort, 0x61u, 0x2F8u}) {
        EXPECT_EQ(card.In(port), kDriverMissing) << std::hex << port;
    }
    WriteRegister(card, 0x300, 1, 0x20);
    EXPECT_EQ(ReadText(state), original);
    EXPECT_NE(card.Problem().find(state.string()), std::string::npos) << card.Problem();
    EXPECT_NE(card.Problem().find("driver = present"), std::string::npos) << card.Problem();
}

TEST_F(CardSimulatorTest, RewriteLeavesOnlyTheStateFileWithItsPermissions) {
    fs::path state = folder_ / "card.txt";
    WriteText(state, StateText());
    ASSERT_EQ(chmod(state.c_str(), 0640), 0);
    CardSimulator card({.statePath = state.string()});
    for (int value = 0; value < 5; ++value)
        WriteRegister(card, 0x300, 2, value);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"card.txt"});
    struct stat info;
    ASSERT_EQ(stat(state.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_NE(ReadText(state).find("reg2 = 04\n"), std::string::npos);
}

struct MalformedCase {
    const char *name;
    const char *text;
    int line;
    const char *mentions; // what the message must point at
};

void PrintTo(const MalformedCase &c, std::ostream *out) {
    *out << c.name;
}

class MalformedStateFileTest : public CardSimulatorTest,
                               public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedStateFileTest, IsReportedNeverOverwrittenAndAnswersNothing) {
    const MalformedCase &c = GetParam();
    fs::path state = folder_ / "card.txt";
    WriteText(state, c.text);

    testing::internal::CaptureStderr();
    CardSimulator card({.statePath = state.string()});
    std::string message = testing::internal::GetCapturedStderr();

    std::string line = "line " + std::to_string(c.line) + ":";
    EXPECT_TRUE(card.Malformed());
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    for (const std::string &text : {message, card.Problem()}) {
        EXPECT_NE(text.find(state.string()), std::string::npos) << text;
        EXPECT_NE(text.find(line), std::string::npos) << text;
        EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
    }

    WriteRegister(card, 0x300, 1, 0x20);
    card.Out(0x61, 0x01);
    for (uint32_t port : {kIndexPort, kDataPort, 0x61u}) {
        EXPECT_EQ(card.In(port), kDriverMissing) << std::hex << port;
    }
    EXPECT_EQ(ReadText(state), c.text);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"card.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedStateFileTest,
    testing::Values(MalformedCase{"UnknownKey", "base = 300\nspeed = 9600\n", 2, "speed"},
                    MalformedCase{"RegisterBeyond13", "reg14 = 00\n", 1, "reg14"},
                    MalformedCase{"BadHex", "reg1 = 6G\n", 1, "6G"},
                    MalformedCase{"EmptyValue", "reg4 =   # later\n", 1, "reg4"},
                    MalformedCase{"ByteOutOfRange", "\n\nreg2 = 100\n", 3, "100"},
                    MalformedCase{"BaseOutOfRange", "base = 0x10000\n", 1, "0x10000"},
                    MalformedCase{"NegativeValue", "reg3 = -1\n", 1, "-1"},
                    MalformedCase{"NoEquals", "# comment\nreg1 60\n", 2, "reg1 60"},
                    MalformedCase{"DuplicateKey", "reg1 = 60\nreg5 = 1\nreg1 = 61\n", 3, "reg1"},
                    MalformedCase{"UnknownDriverState", "driver = gone\n", 1, "gone"},
                    MalformedCase{"ErrorAfterGoodLines", "base = 300\r\nreg1 = 60\r\nx\r\n", 3,
                                  "\"x\""}),
    [](const testing::TestParamInfo<MalformedCase> &info) { return info.param.name; });

// Files the simulator must not read as a card, each refused with the reason and left as it
// was: not a regular file (reading a FIFO would hang, a device never end, a folder be
// replaced), too large, or incomplete where a missing line would read as a default.
struct RefusedCase {
    const char *name;
    std::function<fs::path(const fs::path &folder)> make; // gives the state file's path
    const char *mentions;
};

void PrintTo(const RefusedCase &c, std::ostream *out) {
    *out << c.name;
}

class RefusedStateFileTest : public CardSimulatorTest,
                             public testing::WithParamInterface<RefusedCase> {};

// What can be compared before and after: the kind of file and a regular file's text.
std::string Snapshot(const fs::path &path) {
    auto type = fs::symlink_status(path).type();
    return std::to_string(static_cast<int>(type)) +
           (type == fs::file_type::regular ? ":" + ReadText(path) : "");
}

TEST_P(RefusedStateFileTest, MakesTheDriverMissingAndIsLeftAsItWas) {
    const RefusedCase &c = GetParam();
    fs::path state = c.make(folder_);
    const std::string before = Snapshot(state);
    const auto filesBefore = FilesIn(folder_);

    testing::internal::CaptureStderr();
    CardSimulator card({.statePath = state.string()});
    std::string message = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(card.Malformed());
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    for (const std::string &text : {message, card.Problem()}) {
        EXPECT_NE(text.find(state.string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
    }
    WriteRegister(card, 0x300, 1, 0x20);
    EXPECT_EQ(card.In(kDataPort), kDriverMissing);
    card.Refresh();
    EXPECT_TRUE(card.Malformed()) << "and again at the next sequence";
    EXPECT_EQ(Snapshot(state), before);
    EXPECT_EQ(FilesIn(folder_), filesBefore);
}

fs::path Make(const fs::path &folder, const std::string &text) {
    WriteText(folder / "card.txt", text);
    return folder / "card.txt";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStateFileTest,
    testing::Values(
        RefusedCase{"Fifo",
                    [](const fs::path &folder) {
                        EXPECT_EQ(mkfifo((folder / "card.txt").c_str(), 0644), 0);
                        return folder / "card.txt";
                    },
                    "FIFO"},
        RefusedCase{"Device", [](const fs::path &) { return fs::path("/dev/null"); }, "device"},
        RefusedCase{"Folder",
                    [](const fs::path &folder) {
                        fs::create_directory(folder / "card.txt");
                        return folder / "card.txt";
                    },
                    "folder"},
        RefusedCase{
            "Oversized",
            [](const fs::path &folder) { return Make(folder, Padded(StateText(), 64 * 1024 + 1)); },
            "64 KiB"},
        RefusedCase{"CutShortInItsLastValue",
                    [](const fs::path &folder) {
                        std::string text = StateText({{"reg13", "0A"}});
                        return Make(folder, text.substr(0, text.size() - 2)); // "reg13 = 0"
                    },
                    "newline"},
        RefusedCase{"WithoutReg13",
                    [](const fs::path &folder) {
                        return Make(folder, StateText({{"reg13", ""}}));
                    },
                    "reg13"},
        RefusedCase{"Empty", [](const fs::path &folder) { return Make(folder, ""); }, "empty"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

TEST_F(CardSimulatorTest, FollowsASymbolicLinkAndKeepsIt) {
    fs::path target = folder_ / "real" / "store.txt";
    fs::path link = folder_ / "card.txt";
    fs::create_directory(target.parent_path());
    WriteText(target, StateText({{"reg1", "3F"}}));
    fs::create_symlink("real/store.txt", link);
    struct stat before;
    ASSERT_EQ(stat(target.c_str(), &before), 0);

    CardSimulator card({.statePath = link.string()});
    ASSERT_FALSE(card.Malformed()) << card.Problem();
    EXPECT_EQ(ReadRegister(card, 0x300, 1), 0x3F);
    WriteRegister(card, 0x300, 2, 0x11);

    EXPECT_EQ(card.Problem(), "");
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/store.txt");
    EXPECT_NE(ReadText(target).find("reg2 = 11\n"), std::string::npos) << ReadText(target);
    struct stat after;
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a rename, not rewritten in place";
    EXPECT_EQ(FilesIn(target.parent_path()), std::vector<std::string>{"store.txt"});
}

TEST_F(CardSimulatorTest, LockFileSitsBesideTheResolvedStateFile) {
    EXPECT_EQ(CardSimulator().LockPath(), "");

    fs::path state = folder_ / "card.txt";
    WriteText(state, StateText());
    fs::create_symlink(state, folder_ / "absolute-link");
    fs::create_symlink("card.txt", folder_ / "relative-link");
    const std::string expected = fs::canonical(state).string() + ".lock";
    for (const fs::path &path : {state, folder_ / "absolute-link", folder_ / "relative-link"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CardSimulator({.statePath = path.string()}).LockPath(), expected);
    }

    // A link to a card not made yet names the same lock before and after the first save.
    fs::create_symlink("later.txt", folder_ / "later-link");
    CardSimulator later({.statePath = (folder_ / "later-link").string()});
    const std::string lock = later.LockPath();
    EXPECT_EQ(lock, (fs::canonical(folder_) / "later.txt.lock").string());
    WriteRegister(later, 0x300, 1, 0x2A);
    EXPECT_TRUE(fs::is_regular_file(folder_ / "later.txt"));
    EXPECT_EQ(later.LockPath(), lock);
}

TEST_F(CardSimulatorTest, RefreshSeesWhatAnotherProgramWrote) {
    fs::path state = folder_ / "card.txt";
    WriteText(state, StateText());
    CardSimulator first({.statePath = state.string()});
    CardSimulator second({.statePath = state.string()});

    WriteRegister(first, 0x300, 3, 0x33);
    second.Refresh();
    EXPECT_EQ(ReadRegister(second, 0x300, 3), 0x33);
    WriteRegister(second, 0x300, 9, 0x04);
    first.Refresh();
    EXPECT_EQ(first.Register(9), 0x04);
    EXPECT_EQ(first.Register(3), 0x33);
}

TEST_F(CardSimulatorTest, RefreshFollowsTheFileIntoAndOutOfTrouble) {
    fs::path state = folder_ / "card.txt";
    WriteText(state, StateText());
    CardSimulator card({.statePath = state.string()});

    WriteText(state, StateText({{"reg13", ""}}));
    testing::internal::CaptureStderr();
    card.Refresh();
    card.Refresh();
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(card.Malformed());
    EXPECT_EQ(card.In(kDataPort), kDriverMissing);
    EXPECT_NE(card.Problem().find("reg13"), std::string::npos) << card.Problem();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "once, not per sequence";

    WriteText(state, StateText({{"reg1", "2A"}}));
    card.Refresh();
    EXPECT_FALSE(card.Malformed());
    EXPECT_EQ(card.Problem(), "");
    EXPECT_EQ(ReadRegister(card, 0x300, 1), 0x2A);

    fs::remove(state);
    card.Refresh();
    EXPECT_EQ(card.Register(1), 0x60) << "a deleted file gives a fresh card";
    EXPECT_EQ(card.Problem(), "");
}

TEST_F(CardSimulatorTest, RefreshRemovesOnlyTemporaryFilesASaveLeftBehind) {
    fs::path state = folder_ / "card.txt";
    WriteText(state, StateText());
    // Names of earlier versions, and one of a writer that is gone (no process number is
    // that high).
    const std::vector<std::string> leftovers = {"card.txt.Ab12Cd", "card.txt.x9Y8z7",
                                                ".card.txt.settings-tmp-99999999-3"};
    // Other lengths, a character mkostemp never picks, another file's, no dot.
    const std::vector<std::string> lookAlikes = {
        "card.txt.bak",    "card.txt.lock",    "card.txt.Ab12C", "card.txt.Ab12Cd7",
        "card.txt.Ab-2Cd", "other.txt.Ab12Cd", "card.txtxAb12Cd"};
    for (const auto &names : {leftovers, lookAlikes}) {
        for (const std::string &name : names) {
            WriteText(folder_ / name, "x\n");
        }
    }
    fs::create_directory(folder_ / "card.txt.Qw34Er"); // the right name, but a folder
    const std::vector<std::string> before = FilesIn(folder_);
    std::vector<std::string> expected;
    std::copy_if(before.begin(), before.end(), std::back_inserter(expected),
                 [&](const std::string &name) {
                     return std::find(leftovers.begin(), leftovers.end(), name) == leftovers.end();
                 });

    CardSimulator card({.statePath = state.string()});
    EXPECT_EQ(FilesIn(folder_), before) << "without the lock another program may be mid-save";
    card.Refresh();
    EXPECT_EQ(FilesIn(folder_), expected);
}

// A program killed while it saves leaves a state file the next one can use, and the next
// save leaves nothing else beside it.
TEST_F(CardSimulatorTest, KilledMidSaveLeavesAWholeStateFile) {
    const fs::path state = folder_ / "card.txt";
    WriteText(state, StateText());
    card_test::KillWriterRepeatedly(
        200, std::chrono::microseconds(2000),
        [&](int i) {
            // Made by each child at its first write; the test's own process never makes it.
            static CardSimulator card({.statePath = state.string()});
            WriteRegister(card, 0x300, 1 + i % 13, static_cast<uint8_t>(i));
            if (!card.Problem().empty()) _exit(2);
        },
        [&](int round) {
            CardSimulator next({.statePath = state.string()});
            EXPECT_FALSE(next.Malformed()) << "round " << round << ": " << next.Problem();
            WriteRegister(next, 0x300, 1, 0x60);
            EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"card.txt"}) << round;
        });
}

// Ways a save can fail after the card was read; the folder is mended between checks.
struct SaveFailureCase {
    const char *name;
    std::function<void(const fs::path &folder)> breakFolder, mendFolder;
    const char *reason;
    bool bitesRoot;
};

void PrintTo(const SaveFailureCase &c, std::ostream *out) {
    *out << c.name;
}

class SaveFailureTest : public CardSimulatorTest,
                        public testing::WithParamInterface<SaveFailureCase> {};

TEST_P(SaveFailureTest, IsReportedUntilRefreshOrASaveThatWorks) {
    const SaveFailureCase &c = GetParam();
    if (!c.bitesRoot && geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    fs::path folder = folder_ / "state";
    fs::path state = folder / "card.txt";
    fs::create_directory(folder);
    WriteText(state, StateText());
    CardSimulator card({.statePath = state.string()});
    const std::string expected = "Cannot save the simulated card's state to " + state.string() +
                                 ": " + c.reason + ". The card's registers were not kept.";

    c.breakFolder(folder);
    testing::internal::CaptureStderr();
    WriteRegister(card, 0x300, 1, 0x2A);
    WriteRegister(card, 0x300, 2, 0x2B);
    std::string message = testing::internal::GetCapturedStderr();
    c.mendFolder(folder);
    EXPECT_EQ(card.Problem(), expected);
    EXPECT_EQ(message, expected + "\n") << "once, not at every write";
    EXPECT_EQ(ReadRegister(card, 0x300, 1), 0x2A) << "the card itself took the write";
    EXPECT_EQ(ReadText(state), StateText());
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"card.txt"});

    WriteRegister(card, 0x300, 3, 0x2C);
    EXPECT_EQ(card.Problem(), "");
    EXPECT_NE(ReadText(state).find("reg1 = 2A\n"), std::string::npos) << ReadText(state);

    c.breakFolder(folder);
    testing::internal::CaptureStderr();
    WriteRegister(card, 0x300, 4, 0x2D);
    testing::internal::GetCapturedStderr();
    c.mendFolder(folder);
    EXPECT_EQ(card.Problem(), expected);
    card.Refresh();
    EXPECT_EQ(card.Problem(), "");
    EXPECT_EQ(card.Register(4), 0x63) << "re-read from the file, which never had it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailureTest,
    testing::Values(SaveFailureCase{"ReadOnlyFolder",
                                    [](const fs::path &folder) { chmod(folder.c_str(), 0555); },
                                    [](const fs::path &folder) { chmod(folder.c_str(), 0755); },
                                    "Permission denied", false},
                    SaveFailureCase{"FolderReplacedByAFile",
                                    [](const fs::path &folder) {
                                        fs::rename(folder, folder.string() + ".away");
                                        WriteText(folder, "");
                                    },
                                    [](const fs::path &folder) {
                                        fs::remove(folder);
                                        fs::rename(folder.string() + ".away", folder);
                                    },
                                    "Not a directory", true}),
    [](const testing::TestParamInfo<SaveFailureCase> &info) { return info.param.name; });

TEST_F(CardSimulatorTest, LogIsRefusedWhenItIsAFifoOrTheStateFile) {
    struct Case {
        const char *name;
        std::function<fs::path(const fs::path &folder, const fs::path &state)> make;
        const char *mentions;
    };
    const Case cases[] = {
        {"Fifo",
         [](const fs::path &folder, const fs::path &) {
             EXPECT_EQ(mkfifo((folder / "ports.log").c_str(), 0644), 0);
             return folder / "ports.log";
         },
         "FIFO"},
        {"StateFile", [](const fs::path &, const fs::path &state) { return state; }, "state file"},
        {"StateFileNotMadeYet",
         [](const fs::path &, const fs::path &state) {
             fs::remove(state);
             return state;
         },
         "state file"},
        {"LinkToStateFile",
         [](const fs::path &folder, const fs::path &state) {
             fs::create_symlink(state, folder / "ports.log");
             return folder / "ports.log";
         },
         "state file"},
        {"HardLinkToStateFile",
         [](const fs::path &folder, const fs::path &state) {
             fs::create_hard_link(state, folder / "ports.log");
             return folder / "ports.log";
         },
         "state file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = folder_ / c.name;
        fs::create_directory(folder);
        fs::path state = folder / "card.txt";
        WriteText(state, StateText());
        fs::path log = c.make(folder, state);
        const std::string logBefore = Snapshot(log), stateBefore = Snapshot(state);

        testing::internal::CaptureStderr();
        CardSimulator card({.statePath = state.string(), .logPath = log.string()});
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(log.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        EXPECT_NE(message.find("Logging is off"), std::string::npos) << message;
        EXPECT_EQ(Snapshot(log), logBefore);
        EXPECT_EQ(Snapshot(state), stateBefore);

        card.In(0x61);
        WriteRegister(card, 0x300, 5, 0x5A);
        EXPECT_EQ(card.Problem(), "");
        CardSimulator again({.statePath = state.string()});
        EXPECT_FALSE(again.Malformed()) << again.Problem();
        EXPECT_EQ(again.Register(5), 0x5A);
    }
}

} // namespace
