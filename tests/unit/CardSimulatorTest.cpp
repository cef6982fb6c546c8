#include "CardSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kIndexPort = 0x301;
constexpr uint32_t kDataPort = 0x302;

std::string ReadText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> FilesIn(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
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

TEST_F(CardSimulatorTest, InMemoryCardStartsWithDefaults) {
    CardSimulator card;
    EXPECT_EQ(card.Base(), 0x300u);
    EXPECT_TRUE(card.DriverPresent());
    EXPECT_FALSE(card.Malformed());
    EXPECT_EQ(card.Problem(), "");
    for (int index = 1; index <= 13; ++index) {
        SCOPED_TRACE(index);
        uint16_t expected = index <= 8 ? 0x60 + index - 1 : 0;
        EXPECT_EQ(ReadRegister(card, 0x300, index), expected);
        EXPECT_EQ(card.Register(index), expected);
    }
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
                     "\treg12\t=\tb\t\n"
                     "driver = present\n");
    CardSimulator card({.statePath = state.string()});
    ASSERT_FALSE(card.Malformed()) << card.Problem();
    EXPECT_EQ(card.Base(), 0x280u);
    EXPECT_EQ(ReadRegister(card, 0x280, 1), 0x7F);
    EXPECT_EQ(ReadRegister(card, 0x280, 12), 0x0B);
    EXPECT_EQ(ReadRegister(card, 0x280, 2), 0x61) << "keys not given keep their defaults";
    EXPECT_EQ(card.In(0x302), 0xFF) << "the default base no longer answers";

    WriteRegister(card, 0x280, 3, 0x10);
    std::string text = WithoutComments(ReadText(state));
    EXPECT_TRUE(text.starts_with("base = 280\n")) << text;
    EXPECT_NE(text.find("reg12 = 0B\n"), std::string::npos) << text;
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
        WriteText(state, std::string("base = ") + c.base + "\n");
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
    WriteText(state, "driver = missing\n");
    CardSimulator card(
        {.statePath = state.string(), .logPath = log.string(), .clock = [] { return 7; }});
    card.Out(0x301, 1);
    card.In(0x302);
    EXPECT_EQ(ReadText(log), "7 out 301 1\n7 in 302 AA55\n");
}

TEST_F(CardSimulatorTest, DriverMissingAnswersNothingAndSaysHowToFixIt) {
    fs::path state = folder_ / "card.txt";
    const std::string original = "driver = missing\nreg1 = 10\n";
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
    WriteText(state, "reg1 = 60\n");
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

TEST_F(CardSimulatorTest, UnreadableStateFileIsReportedAndLeftAlone) {
    fs::path state = folder_ / "card.txt";
    fs::create_directory(state); // a folder where the file should be
    testing::internal::CaptureStderr();
    CardSimulator card({.statePath = state.string()});
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(card.Malformed());
    EXPECT_NE(message.find(state.string()), std::string::npos) << message;
    EXPECT_NE(card.Problem().find(state.string()), std::string::npos) << card.Problem();
    WriteRegister(card, 0x300, 1, 0x20);
    EXPECT_EQ(card.In(kDataPort), kDriverMissing);
    EXPECT_TRUE(fs::is_directory(state));
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"card.txt"});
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

} // namespace
