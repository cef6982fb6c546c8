#pragma once
// What the card is told about its eight serial ports: a base address for each of A to H,
// an IRQ for each of A to D and one IRQ that E to H share. The checks here are the ones
// both programs make before anything is written, and the configuration file that the
// command-line tool reads and writes is parsed and printed here.

#include "base/HexText.h"
#include "card/ConfigRegisters.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPortCount = 8;
// A, B, C and D have an IRQ each; E, F, G and H share the fifth.
inline constexpr int kIrqCount = 5;
inline constexpr uint32_t kLowestPortBase = 0x100;
inline constexpr uint32_t kHighestPortBase = 0x3F8;
inline constexpr uint32_t kPortBaseStep = 8;

struct PortConfiguration {
    std::array<uint16_t, kPortCount> bases{};
    std::array<uint8_t, kIrqCount> irqs{};
};

// 'A' to 'H'.
char PortLetter(int port);
// The same letter as text, for a message or a record.
std::string PortLetterText(int port);
// The IRQ that `port` (0 to 7) uses: its own for A to D, the shared one for E to H.
uint8_t PortIrq(const PortConfiguration &configuration, int port);
// As the messages name them: "port A" ... "port D", "ports E, F, G, & H".
std::string IrqOwner(int irq);

// A base the card can give a port: 0x100 to 0x3F8 in steps of 8.
bool IsPortBase(uint32_t base);
// An IRQ the card can give a port: 2-7, 10, 11, 12 or 15.
bool IsIrq(uint32_t irq);
// An IRQ as the lists show it: one hex digit ("A" for 10); empty for anything else.
std::string IrqText(uint32_t irq);
// "2" ... "F" as the lists show them (either case); nothing for anything else.
std::optional<uint8_t> ParseIrq(std::string_view text);

// Each port decodes 8 addresses from its base, so bases that are equal overlap. The first
// pair (in port order) that shares a base, as "ports A and C have the same base address".
std::optional<std::string> SharedBaseError(const std::array<uint16_t, kPortCount> &bases);

// One port as registers 1 to 13 hold it: what its two registers hold and what that means.
struct PortRegisters {
    int baseRegister = 0; // 1 to 8
    int irqRegister = 0;  // 9 to 13 (13 for each of E to H)
    uint8_t baseValue = 0;
    uint8_t irqValue = 0;
    uint32_t address = 0;         // baseValue * 8, a base the card can give or not
    std::optional<uint16_t> base; // the address, when it is a base the card can give
    std::optional<uint8_t> irq;   // irqValue, when it is an IRQ the card can give
};
PortRegisters DecodePort(const ConfigRegisterValues &registers, int port);

// Registers 1 to 13 for a configuration: bases / 8, then the five IRQs.
ConfigRegisterValues ToRegisterValues(const PortConfiguration &configuration);

// The configuration file and the command line's PORT=BASE[:IRQ] words share one syntax:
//     BASE = 300     the card's control base address (optional)
//     A = 300:4      base and IRQ of port A (A to D)
//     E = 320        base of port E (E to H)
//     EFGH = 5       the IRQ ports E to H share
// Hex as the program shows it, blanks around '=' allowed, '#' starts a comment.
struct ConfigurationSource {
    std::string name;               // the file, or "the command line"
    std::vector<std::string> items; // one line or word each
    bool numberedLines = true;      // errors say "line N" (file) or quote the word (arguments)
};
// What a source gives, item by item, remembering where each part came from.
struct PartialConfiguration {
    std::array<std::optional<uint16_t>, kPortCount> bases;
    std::array<std::optional<uint8_t>, kIrqCount> irqs;
    std::array<std::string, kPortCount> baseWhere;
    std::array<std::string, kIrqCount> irqWhere;
    // BASE = 300: the control base address the ports are for.
    std::optional<uint32_t> controlBase;
    std::string controlBaseWhere;
    bool Complete() const {
        for (const auto &base : bases)
            if (!base) return false;
        for (const auto &irq : irqs)
            if (!irq) return false;
        return true;
    }
};
struct ParsedConfiguration {
    std::optional<PortConfiguration> configuration; // when every port is there
    std::string error; // names the file and line, or the word, and what is wrong
    PartialConfiguration given;
    // Well formed, but some ports are left out: CompleteFromCard may fill them in.
    bool incomplete = false;
    std::string name; // of the source, fit for messages
};
ParsedConfiguration ParseConfiguration(const ConfigurationSource &source);
// An incomplete configuration with the ports it leaves out as the card's registers hold
// them; an error names a port the card holds no valid value for.
ParsedConfiguration CompleteFromCard(const ParsedConfiguration &parsed,
                                     const ConfigRegisterValues &onCard);
// The card's registers with the ports and IRQs `given` put in: what a configuration that
// leaves some out means for the card.
ConfigRegisterValues GivenOnTopOf(const PartialConfiguration &given,
                                  const ConfigRegisterValues &onCard);
// Splits a file's text into lines for ParseConfiguration; the last line may lack '\n'.
std::vector<std::string> SplitLines(std::string_view text);

// The configuration file for registers as read from the card at `controlBase`. A value
// that is not a base or IRQ the card can be given is written as a comment that says so,
// so the file must be edited before it can be written back.
std::string FormatConfiguration(uint16_t controlBase, const ConfigRegisterValues &registers);
// The configuration as settings-card's words: "A=300:4 B=308:3 ... H=338 EFGH=5".
std::string ConfigurationWords(const PortConfiguration &configuration);
