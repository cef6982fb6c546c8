// The port configuration as both programs take it: hex and IRQ texts, the configuration
// file and command-line words, and the file written from registers read off the card.

#include "CardTestFiles.h"
#include "card/PortConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

using card_test::BeginsWith;
using card_test::Contains;

// Ports A-H at 300 ... 338, IRQs 4, 3, A, B and 5 for E-H.
const ConfigRegisterValues kExampleRegisters{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                             0x67, 0x04, 0x03, 0x0A, 0x0B, 0x05};

// Joins the text's lines into one file-form source under the given name; the tests below expect
// its errors to begin with that name and, for one item, a line number, as in "ports.txt:3: ".
ParsedConfiguration ParseFile(const std::string &text, const std::string &name = "ports.txt") {
    return ParseConfiguration({name, SplitLines(text), true});
}

// Hands each word over as one item of a source called "the command line"; errors about one item
// quote the word itself, since there is no line number to give.
ParsedConfiguration ParseWords(const std::vector<std::string> &words) {
    return ParseConfiguration({"the command line", words, false});
}

// Up to eight significant hex digits are taken, however many zeros lead them: "0FFFFFFFF" is nine
// characters but gives FFFFFFFF, while "100000000" needs a ninth significant digit and is refused.
// No sign, prefix or space is taken.
TEST(ParseHex, AcceptsHexDigitsOnlyWithinThirtyTwoBits) {
    struct Case {
        const char *text;
        std::optional<uint32_t> value;
    };
    const Case cases[] = {
        {"300", 0x300},
        {"3f8", 0x3F8},
        {"aBc", 0xABC},
        {"0", 0},
        {"000000000300", 0x300}, // leading zeros are not significant
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"0FFFFFFFF", 0xFFFFFFFFu},
        {"100000000", std::nullopt}, // nine significant digits
        {"FFFFFFFFF", std::nullopt},
        {"", std::nullopt},
        {"0x300", std::nullopt}, // the edit boxes take no prefix
        {"0X300", std::nullopt},
        {"30G", std::nullopt},
        {" 300", std::nullopt},
        {"300 ", std::nullopt},
        {"-1", std::nullopt},
        {"+300", std::nullopt},
    };
    // One test runs every case, so the trace names the text that failed.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ParseHex(c.text), c.value);
    }
}

// The width is a minimum: 0xE0 at width 3 is padded to "0E0", but 0x1000 at width 3 still keeps
// all four digits.
TEST(ToHex, UpperCasePaddedButNeverCut) {
    EXPECT_EQ(ToHex(0x3f8, 3), "3F8");
    EXPECT_EQ(ToHex(0xE0, 3), "0E0");
    EXPECT_EQ(ToHex(0, 3), "000");
    EXPECT_EQ(ToHex(10, 1), "A");
    EXPECT_EQ(ToHex(0x1000, 3), "1000");
    EXPECT_EQ(ToHex(0xFFFFFFFFu, 2), "FFFFFFFF");
}

// Every number from 0 to 16 is tried, so each value next to a valid IRQ is checked as well, and 16
// is the first that would need two digits.
TEST(IrqTexts, OneHexDigitForEachIrqTheCardCanGive) {
    const std::vector<uint32_t> irqs{2, 3, 4, 5, 6, 7, 10, 11, 12, 15};
    for (uint32_t irq = 0; irq <= 16; ++irq) {
        SCOPED_TRACE(irq);
        const bool valid = std::find(irqs.begin(), irqs.end(), irq) != irqs.end();
        EXPECT_EQ(IsIrq(irq), valid);
        EXPECT_EQ(IrqText(irq), valid ? ToHex(irq, 1) : "");
        if (!valid) continue;
        std::string lower = IrqText(irq);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_EQ(ParseIrq(IrqText(irq)), irq);
        EXPECT_EQ(ParseIrq(lower), irq);
    }
    struct Case {
        const char *text;
        std::optional<uint8_t> irq;
    };
    // Only a single hex digit is an IRQ: "0A" and "02" are refused though their values are valid,
    // "10" is neither 16 nor decimal 10, and D and E are digits that name no IRQ the card can
    // give.
    const Case cases[] = {
        {"a", 10}, {"c", 12}, {"f", 15},  {"F", 15},   {"9", {}},  {"1", {}},
        {"0", {}}, {"D", {}}, {"E", {}},  {"10", {}},  {"0A", {}}, {"02", {}},
        {"", {}},  {"G", {}}, {" 5", {}}, {"0x5", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ParseIrq(c.text), c.irq);
    }
}

// 104 is in range but no multiple of 8; F8 and 400 are multiples just outside it; 1300 tests that
// nothing above 3F8 slips through.
TEST(IsPortBase, MultiplesOfEightFrom100To3F8) {
    for (uint32_t base : {0x100u, 0x108u, 0x300u, 0x3F8u})
        EXPECT_TRUE(IsPortBase(base)) << ToHex(base, 3);
    for (uint32_t base : {0u, 0xF8u, 0x0FFu, 0x104u, 0x3F9u, 0x3FFu, 0x400u, 0x1300u})
        EXPECT_FALSE(IsPortBase(base)) << ToHex(base, 3);
}

// A final newline ends the last line without adding an empty one, yet a lone newline is itself one
// empty line. Blank lines stay so that the parser's line numbers match the file's.
TEST(SplitLines, LastLineMayLackItsNewline) {
    struct Case {
        const char *name;
        const char *text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"one without newline", "A = 300", {"A = 300"}},
        {"one with newline", "A = 300\n", {"A = 300"}},
        {"lone newline", "\n", {""}},
        {"blank lines kept for numbering", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"CR stays for the parser to trim", "a\r\nb\r\n", {"a\r", "b\r"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitLines(c.text), c.lines);
    }
}

// Each form the file may take appears here at least once: comments on their own line and after an
// item, blank and space-only lines, tabs, lower-case keys and IRQ digits, spaces around "=" and
// ":", CRLF endings and no final newline.
TEST(ParseConfiguration, ExampleFileWithCommentsBlankLinesAndCrlf) {
    const std::string text = "# Port resources of the eight-port card\r\n"
                             "\r\n"
                             "A = 300:4\r\n"
                             "B=308:3   # modem\r\n"
                             "  c = 310 : a\r\n"
                             "\tD =318:B\t\r\n"
                             "   \r\n"
                             "# E to H share one IRQ\r\n"
                             "E = 320\r\n"
                             "F = 328\r\n"
                             "G = 330\r\n"
                             "H = 338\r\n"
                             "efgh = 5"; // no newline at the end
    const ParsedConfiguration parsed = ParseFile(text);
    ASSERT_TRUE(parsed.configuration) << parsed.error;
    EXPECT_EQ(parsed.error, "");
    // Registers 1 to 8 hold each base divided by 8, so 300 becomes 60 and 338 becomes 67;
    // registers 9 to 12 hold the IRQs of A to D and register 13 the one IRQ of E to H.
    EXPECT_EQ(ToRegisterValues(*parsed.configuration), kExampleRegisters);
}

// The same items as words must give the same registers as the file.
TEST(ParseConfiguration, CommandLineWordsTakeTheSameSyntax) {
    const ParsedConfiguration parsed = ParseWords(
        {"A=300:4", "B=308:3", "C=310:A", "D=318:B", "E=320", "F=328", "G=330", "H=338", "EFGH=5"});
    ASSERT_TRUE(parsed.configuration) << parsed.error;
    EXPECT_EQ(ToRegisterValues(*parsed.configuration), kExampleRegisters);
}

// One item of a correct configuration replaced (or one added, or one left out); the error
// must name where, in the file and on the command line alike.
struct BadItem {
    // Also the suffix of the test's name.
    const char *name;
    const char *replaces; // the item's key in the correct configuration; "" adds an item
    const char *item;     // nullptr leaves the item out
    bool located;         // the error is about that item, not the configuration as a whole
    const char *what;     // words from the error
};

// Each bad item is checked twice, once in a file and once as command-line words.
class BadConfigurationItem : public testing::TestWithParam<BadItem> {};

// Line 1 a comment, line 2 blank: the items of A to H and EFGH are on lines 3 to 11.
const std::vector<std::pair<std::string, std::string>> kGoodItems{
    {"A", "A=300:4"}, {"B", "B=308:3"}, {"C", "C=310:A"}, {"D", "D=318:B"},  {"E", "E=320"},
    {"F", "F=328"},   {"G", "G=330"},   {"H", "H=338"},   {"EFGH", "EFGH=5"}};
// Matches the two header lines written below, "# ports" and a blank line.
constexpr int kFirstItemLine = 3;

TEST_P(BadConfigurationItem, IsRefusedNamingTheLineOrTheWord) {
    const BadItem &bad = GetParam();
    std::vector<std::string> words;
    int line = 0;
    for (const auto &[key, item] : kGoodItems) {
        if (key != bad.replaces) {
            words.push_back(item);
        } else if (bad.item) {
            line = kFirstItemLine + static_cast<int>(words.size());
            words.push_back(bad.item);
        }
    }
    if (std::string(bad.replaces).empty()) {
        line = kFirstItemLine + static_cast<int>(words.size());
        words.push_back(bad.item);
    }

    // The file is built from the same words, so both sources see the same items in the same order.
    std::string file = "# ports\n\n";
    for (const std::string &word : words)
        file += word + "\n";
    const ParsedConfiguration fromFile = ParseFile(file, "/etc/card.conf");
    EXPECT_FALSE(fromFile.configuration);
    // Errors about one item carry its line; the others carry the file name alone.
    EXPECT_TRUE(BeginsWith(fromFile.error, bad.located
                                               ? "/etc/card.conf:" + std::to_string(line) + ": "
                                               : std::string("/etc/card.conf: ")));
    EXPECT_TRUE(Contains(fromFile.error, bad.what));

    const ParsedConfiguration fromWords = ParseWords(words);
    EXPECT_FALSE(fromWords.configuration);
    // On the command line the word itself locates the error.
    EXPECT_TRUE(BeginsWith(fromWords.error, bad.located ? "In \"" + std::string(bad.item) +
                                                              "\" on the command line: "
                                                        : std::string("the command line: ")));
    EXPECT_TRUE(Contains(fromWords.error, bad.what));
}

// The messages quote the refused text right after these rules, as the test below checks.
const char kBaseRule[] = "must be a hex multiple of 8 from 100 to 3F8, not ";
const char kIrqRule[] = "must be one of 2, 3, 4, 5, 6, 7, A, B, C, F, not ";

// Each case's name field becomes its test's name.
INSTANTIATE_TEST_SUITE_P(
    Items, BadConfigurationItem,
    testing::Values(
        BadItem{"BaseNotHex", "A", "A=30G:4", true, "port A must be a hex"},
        BadItem{"BasePrefixAlone", "A", "A=0x:4", true, "\"0x\""},
        BadItem{"BasePrefixTwice", "A", "A=0x0x300:4", true, "\"0x0x300\""},
        BadItem{"BaseBelow100", "B", "B=0FF:3", true, "\"0FF\""},
        BadItem{"BaseNotMultipleOf8", "C", "C=3F9:A", true, "\"3F9\""},
        BadItem{"BaseAbove3F8", "D", "D=400:B", true, "\"400\""},
        BadItem{"BaseEmpty", "E", "E=", true, "port E must be a hex"},
        BadItem{"Irq9", "A", "A=300:9", true, "the IRQ of port A must be one"},
        BadItem{"Irq1", "B", "B=308:1", true, "\"1\""},
        BadItem{"Irq10Decimal", "C", "C=310:10", true, "\"10\""},
        BadItem{"Irq0", "D", "D=318:0", true, "\"0\""},
        BadItem{"IrqEmpty", "A", "A=300:", true, "the IRQ of port A must be one"},
        BadItem{"SharedIrq9", "EFGH", "EFGH=9", true, "the IRQ of ports E to H must be one"},
        BadItem{"IrqAfterSharedPort", "E", "E=320:5", true, "ports E to H share one IRQ"},
        BadItem{"UnknownPort", "H", "I=338", true, "unknown port \"I\""},
        BadItem{"TwoLettersAsPort", "H", "AB=338", true, "unknown port \"AB\""},
        BadItem{"NoEquals", "A", "A 300:4", true, "expected PORT=BASE[:IRQ]"},
        BadItem{"PortTwice", "", "A=340:4", true, "port A is given twice"},
        BadItem{"SharedIrqTwice", "", "EFGH=7", true, "ports E to H is given twice"},
        BadItem{"MissingPort", "G", nullptr, false, "no base address for port G"},
        BadItem{"MissingIrq", "A", "A=300", false, "no IRQ for port A"},
        BadItem{"MissingSharedIrq", "EFGH", nullptr, false, "no IRQ for ports E, F, G, & H"},
        BadItem{"SameBase", "H", "H=300", false, "ports A and H have the same base address"}),
    [](const testing::TestParamInfo<BadItem> &info) { return info.param.name; });

TEST(ParseConfiguration, TheFirstOfTwoEntriesIsNamedWhereItWas) {
    const ParsedConfiguration parsed = ParseFile("A=300:4\n# again\nA=340:4\n", "card.conf");
    EXPECT_TRUE(BeginsWith(parsed.error, "card.conf:3: "));
    EXPECT_TRUE(Contains(parsed.error, "(first card.conf line 1)"));

    const ParsedConfiguration words = ParseWords({"A=300:4", "A=340:4"});
    EXPECT_TRUE(Contains(words.error, "(first \"A=300:4\")"));
}

TEST(ParseConfiguration, ABaseOrIrqRuleIsQuotedInItsMessage) {
    EXPECT_TRUE(Contains(ParseWords({"A=3F9:4"}).error, std::string(kBaseRule) + "\"3F9\""));
    EXPECT_TRUE(Contains(ParseWords({"A=300:9"}).error, std::string(kIrqRule) + "\"9\""));
}

// A file formatted from registers must parse back to exactly those registers.
TEST(FormatConfiguration, ParsesBackToTheSameRegisters) {
    struct Case {
        const char *name;
        ConfigRegisterValues registers;
    };
    const Case cases[] = {
        {"example", kExampleRegisters},
        {"lowest and highest bases, every IRQ form",
         {0x20, 0x7F, 0x40, 0x41, 0x7E, 0x21, 0x50, 0x51, 0x02, 0x0F, 0x0C, 0x07, 0x06}},
        {"bases out of port order",
         {0x67, 0x66, 0x65, 0x64, 0x63, 0x62, 0x61, 0x60, 5, 5, 5, 5, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = FormatConfiguration(0x300, c.registers);
        const ParsedConfiguration parsed = ParseFile(text);
        ASSERT_TRUE(parsed.configuration) << parsed.error << "\n" << text;
        EXPECT_EQ(ToRegisterValues(*parsed.configuration), c.registers);
    }
}

// Registers that hold nothing the card can be given: the file written from them says so
// where it is wrong, and is refused until edited.
TEST(FormatConfiguration, RegistersWithoutAValidBaseOrIrqGiveAFileThatIsRefused) {
    // Register numbers here are 1-based, as in the notes the file carries.
    struct Case {
        const char *name;
        ConfigRegisterValues registers;
        int line;         // of the formatted file, where the note is
        const char *note; // on that line
        const char *errorStart;
        const char *error;
    };
    // Registers 9 onward are cleared, so no port has an IRQ while every base stays valid.
    ConfigRegisterValues blank = kExampleRegisters;
    for (int irq = 8; irq < kConfigRegisterCount; ++irq)
        blank[irq] = 0;
    // Takes the 1-based number used in the notes, so changed(6, 0x1F) sets index 5, port F, whose
    // base would be F8.
    auto changed = [](int registerNumber, uint8_t value) {
        ConfigRegisterValues registers = kExampleRegisters;
        registers[registerNumber - 1] = value;
        return registers;
    };
    // Three comment lines and BASE, then A to H on lines 5 to 12 and EFGH on 13.
    const Case cases[] = {
        {"blank card without IRQs", blank, 5, "register 9 holds 00, which is no IRQ",
         "f.conf: ", "no IRQ for port A"},
        {"register 1 zero", changed(1, 0x00), 5, "register 1 holds 00, which is no base",
         "f.conf:5: ", "port A must be a hex multiple of 8 from 100 to 3F8, not \"000\""},
        {"register 1 beyond the bases", changed(1, 0x80), 5,
         "register 1 holds 80, which is no base", "f.conf:5: ", "not \"400\""},
        {"register 6 in the system board range", changed(6, 0x1F), 10,
         "register 6 holds 1F, which is no base", "f.conf:10: ", "port F must be a hex"},
        {"register 8 all ones", changed(8, 0xFF), 12, "register 8 holds FF, which is no base",
         "f.conf:12: ", "not \"7F8\""},
        {"register 11 not an IRQ", changed(11, 0x09), 7, "register 11 holds 09, which is no IRQ",
         "f.conf: ", "no IRQ for port C"},
        {"register 13 not an IRQ", changed(13, 0x00), 13, "register 13 holds 00, which is no IRQ",
         "f.conf: ", "no IRQ for ports E, F, G, & H"},
        {"register 13 above 15", changed(13, 0x85), 13, "register 13 holds 85",
         "f.conf: ", "no IRQ for ports E, F, G, & H"},
    };
    // A bad base gives an error located at that port's line, quoting the base the register stands
    // for, such as "7F8" for FF; a bad IRQ gives an error about the whole file, naming the ports
    // left without an IRQ.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = FormatConfiguration(0x300, c.registers);
        const std::vector<std::string> lines = SplitLines(text);
        // Checked first, so that a short file fails here instead of indexing past the end.
        ASSERT_GE(lines.size(), static_cast<size_t>(c.line)) << text;
        EXPECT_TRUE(Contains(lines[c.line - 1], c.note)) << text;

        const ParsedConfiguration parsed = ParseFile(text, "f.conf");
        EXPECT_FALSE(parsed.configuration) << text;
        EXPECT_TRUE(BeginsWith(parsed.error, c.errorStart));
        EXPECT_TRUE(Contains(parsed.error, c.error));
    }
}

// Index 3 is register 4, port D, given B's value 61, so both land on base 308. The error is about
// the whole file and names the two ports in port order.
TEST(FormatConfiguration, TwoPortsOnOneBaseAreRefusedWhenReadBack) {
    ConfigRegisterValues registers = kExampleRegisters;
    registers[3] = registers[1]; // D on B's base
    const ParsedConfiguration parsed = ParseFile(FormatConfiguration(0x300, registers), "f.conf");
    EXPECT_FALSE(parsed.configuration);
    EXPECT_EQ(parsed.error, "f.conf: ports B and D have the same base address.");
}

} // namespace
