/*
 * Reads and writes the card's port configuration: a base for each of ports A to H, an IRQ for each
 * of A to D, one IRQ shared by E to H, and an optional control base. ParseConfiguration feeds each
 * item, from a file (numbered lines, # comments) or from words, to ApplyItem, which fills a
 * PartialConfiguration and stops at the first error; Completed then builds the full
 * PortConfiguration or says what is missing. When only omissions stand in the way,
 * CompleteFromCard fills the gaps from the card's registers through DecodePort. The registers hold
 * one base per port followed by the IRQ slots, the layout ToRegisterValues, GivenOnTopOf and
 * FormatConfiguration share.
 */
#include "card/PortConfiguration.h"

#include "base/MessageText.h"
#include "base/Wording.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The only IRQ lines IsIrq and ParseIrq accept, so 8, 9, 13 and 14 are refused.
constexpr uint8_t kIrqs[] = {2, 3, 4, 5, 6, 7, 10, 11, 12, 15};
// Index into the IRQ arrays: slots 0 to 3 belong to A to D and slot 4 to E, F, G and H together,
// so any port index at or beyond it maps to this slot.
constexpr int kSharedIrq = 4; // E to H
constexpr std::string_view kSharedIrqKey = "EFGH";
constexpr std::string_view kControlBaseKey = "BASE";

// Text of blanks only gives an empty view; otherwise both ends are stripped, which also drops the
// '\r' of CRLF lines.
std::string_view Trim(std::string_view text) {
    const char *blanks = " \t\r\f\v\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// toupper takes the character as unsigned char, as a negative char is not allowed there; this lets
// keys such as "efgh" or "base" match.
std::string Upper(std::string_view text) {
    std::string result(text);
    for (char &c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Applies one "KEY = VALUE" item; the reason when it cannot be taken.
std::optional<std::string> ApplyItem(std::string_view item, const std::string &where,
                                     PartialConfiguration &partial) {
    // Only the first '=' splits key from value; any later one stays in the value and fails the hex
    // parse.
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos)
        return "expected PORT=BASE[:IRQ] or EFGH=IRQ, found " + Quoted(item);
    const std::string key = Upper(Trim(item.substr(0, equals)));
    const std::string_view value = Trim(item.substr(equals + 1));

    if (key == kControlBaseKey) {
        const std::optional<uint32_t> base = ParseHexAddress(value);
        // 0xFFFF is the top of the x86 I/O port space; only the hex form and this range are
        // checked here.
        if (!base || *base > 0xFFFF)
            return "the control base address must be hexadecimal, such as 300, not " +
                   Quoted(value);
        // A repeated key is refused rather than letting the later one win, and the message cites
        // where the first came from.
        if (partial.controlBase)
            return "the control base address is given twice (first " + partial.controlBaseWhere +
                   ")";
        partial.controlBase = base;
        partial.controlBaseWhere = where;
        return std::nullopt;
    }

    if (key == kSharedIrqKey) {
        const std::optional<uint8_t> irq = ParseIrq(value);
        if (!irq)
            return "the IRQ of ports E to H must be one of 2, 3, 4, 5, 6, 7, A, B, C, F, not " +
                   Quoted(value);
        if (partial.irqs[kSharedIrq])
            return "the IRQ of ports E to H is given twice (first " + partial.irqWhere[kSharedIrq] +
                   ")";
        partial.irqs[kSharedIrq] = irq;
        partial.irqWhere[kSharedIrq] = where;
        return std::nullopt;
    }
    // After upper-casing, any other key must be one letter A to H, so "a" works while "AB" or "I"
    // do not.
    if (key.size() != 1 || key[0] < 'A' || key[0] > 'H')
        return "unknown port " + Quoted(Trim(item.substr(0, equals))) +
               " (the ports are A to H, and EFGH for the IRQ that E to H share)";

    const int port = key[0] - 'A';
    const size_t colon = value.find(':');
    // With no colon, substr(0, npos) takes the whole value as the base text.
    const std::string_view baseText = Trim(value.substr(0, colon));
    const std::optional<uint32_t> base = ParseHexAddress(baseText);
    if (!base || !IsPortBase(*base))
        return "the base address of port " + key + " must be a hex multiple of 8 from " +
               ToHex(kLowestPortBase, 3) + " to " + ToHex(kHighestPortBase, 3) + ", not " +
               Quoted(baseText);
    if (partial.bases[port])
        return "port " + key + " is given twice (first " + partial.baseWhere[port] + ")";
    // The base is kept before its IRQ is checked; any error below still ends ParseConfiguration,
    // so a base left over from a failing item is never used.
    partial.bases[port] = static_cast<uint16_t>(*base);
    partial.baseWhere[port] = where;

    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view irqText = Trim(value.substr(colon + 1));
    // E to H have no IRQ of their own, so an IRQ after their base is refused with a hint to give
    // it as EFGH.
    if (port >= kSharedIrq)
        return "ports E to H share one IRQ: give it as EFGH=" + Printable(irqText) +
               " instead of after the base of port " + key;
    const std::optional<uint8_t> irq = ParseIrq(irqText);
    if (!irq)
        return "the IRQ of port " + key + " must be one of 2, 3, 4, 5, 6, 7, A, B, C, F, not " +
               Quoted(irqText);
    partial.irqs[port] = irq;
    partial.irqWhere[port] = where;
    return std::nullopt;
}

} // namespace

char PortLetter(int port) {
    return static_cast<char>('A' + port);
}

std::string PortLetterText(int port) {
    return std::string(1, PortLetter(port));
}

uint8_t PortIrq(const PortConfiguration &configuration, int port) {
    // Port 6 (G) reads slot min(6, 4) = 4, the shared IRQ; port 2 (C) reads its own slot 2.
    return configuration.irqs[std::min(port, kSharedIrq)];
}

// Takes an IRQ slot, not a port: slot 4 names E to H together.
std::string IrqOwner(int irq) {
    if (irq == kSharedIrq) return Worded(Phrase("PortConfiguration", "ports E, F, G, & H"));
    return Worded(Phrase("PortConfiguration", "port %1"), {PortLetterText(irq)});
}

bool IsPortBase(uint32_t base) {
    // In range and on the kPortBaseStep grid, matching base registers that hold base /
    // kPortBaseStep.
    return base >= kLowestPortBase && base <= kHighestPortBase && base % kPortBaseStep == 0;
}

bool IsIrq(uint32_t irq) {
    for (uint8_t candidate : kIrqs)
        if (irq == candidate) return true;
    return false;
}

std::string IrqText(uint32_t irq) {
    return IsIrq(irq) ? ToHex(irq, 1) : std::string();
}

std::optional<uint8_t> ParseIrq(std::string_view text) {
    // Exactly one hex digit: "A" gives 10 and "F" 15, while "10" is refused for its length; the
    // digit must also be in kIrqs.
    const std::optional<uint32_t> value = text.size() == 1 ? ParseHex(text) : std::nullopt;
    if (!value || !IsIrq(*value)) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

std::optional<std::string> SharedBaseError(const std::array<uint16_t, kPortCount> &bases) {
    // Compares base / kPortBaseStep, the register values, which for bases on the grid is plain
    // equality; the first clashing pair in letter order is named.
    for (int first = 0; first < kPortCount; ++first)
        for (int second = first + 1; second < kPortCount; ++second)
            if (bases[first] / kPortBaseStep == bases[second] / kPortBaseStep)
                return Worded(
                    Phrase("PortConfiguration", "ports %1 and %2 have the same base address"),
                    {PortLetterText(first), PortLetterText(second)});
    return std::nullopt;
}

PortRegisters DecodePort(const ConfigRegisterValues &registers, int port) {
    PortRegisters decoded;
    // Register numbers are 1-based as the user sees them, hence the -1 when indexing. Ports 4 to 7
    // all get register kPortCount + 5, the shared IRQ; base and irq are filled only when valid,
    // address and the raw values always.
    decoded.baseRegister = port + 1;
    decoded.irqRegister = kPortCount + std::min(port, kSharedIrq) + 1;
    decoded.baseValue = registers[decoded.baseRegister - 1];
    decoded.irqValue = registers[decoded.irqRegister - 1];
    decoded.address = decoded.baseValue * kPortBaseStep;
    if (IsPortBase(decoded.address)) decoded.base = static_cast<uint16_t>(decoded.address);
    if (IsIrq(decoded.irqValue)) decoded.irq = decoded.irqValue;
    return decoded;
}

ConfigRegisterValues GivenOnTopOf(const PartialConfiguration &given,
                                  const ConfigRegisterValues &onCard) {
    // Starts from the card's bytes and overwrites only what was given, so left-out ports keep
    // whatever the card holds, even invalid values.
    ConfigRegisterValues values = onCard;
    for (int port = 0; port < kPortCount; ++port)
        if (given.bases[port])
            values[port] = static_cast<uint8_t>(*given.bases[port] / kPortBaseStep);
    for (int irq = 0; irq < kIrqCount; ++irq)
        if (given.irqs[irq]) values[kPortCount + irq] = *given.irqs[irq];
    return values;
}

ConfigRegisterValues ToRegisterValues(const PortConfiguration &configuration) {
    // Bases go in as base / kPortBaseStep, followed by the IRQ numbers unchanged, one per slot.
    ConfigRegisterValues values{};
    for (int port = 0; port < kPortCount; ++port)
        values[port] = static_cast<uint8_t>(configuration.bases[port] / kPortBaseStep);
    for (int irq = 0; irq < kIrqCount; ++irq)
        values[kPortCount + irq] = configuration.irqs[irq];
    return values;
}

std::vector<std::string> SplitLines(std::string_view text) {
    // Empty text gives no lines and a final newline adds no empty one; "a\n\nb" gives "a", "" and
    // "b".
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

namespace {

// The whole configuration from what was given, the ports left out taken from `onCard`.
ParsedConfiguration Completed(ParsedConfiguration parsed, const std::string &name,
                              const std::optional<ConfigRegisterValues> &onCard) {
    const PartialConfiguration &given = parsed.given;
    // Bases first, then IRQs, then the shared-base check; the first failure sets error and returns
    // with no configuration.
    PortConfiguration configuration;
    for (int port = 0; port < kPortCount; ++port) {
        if (given.bases[port]) {
            configuration.bases[port] = *given.bases[port];
            continue;
        }
        const std::optional<PortRegisters> held =
            onCard ? std::optional(DecodePort(*onCard, port)) : std::nullopt;
        // Without onCard, any gap is an error; with it, a gap is an error only when the card's
        // register holds no valid base.
        if (!held || !held->base) {
            // Left out, a port keeps what the card holds: say that it holds nothing.
            parsed.error = held ? name + ": port " + PortLetter(port) +
                                      " is left out, and the card's register " +
                                      std::to_string(held->baseRegister) + " holds " +
                                      ToHex(held->baseValue, 2) + ", which is no base: give port " +
                                      PortLetter(port) + " its base."
                                : name + ": no base address for port " + PortLetter(port) + ".";
            return parsed;
        }
        configuration.bases[port] = *held->base;
    }
    for (int irq = 0; irq < kIrqCount; ++irq) {
        if (given.irqs[irq]) {
            configuration.irqs[irq] = *given.irqs[irq];
            continue;
        }
        // The IRQ of A to D is their own; E's is the one E to H share.
        const std::optional<PortRegisters> held =
            onCard ? std::optional(DecodePort(*onCard, irq)) : std::nullopt;
        if (!held || !held->irq) {
            const std::string hint = irq == kSharedIrq ? " (give it as EFGH=IRQ)"
                                                       : " (give it after the base, as " +
                                                             PortLetterText(irq) + "=BASE:IRQ)";
            parsed.error = held ? name + ": the IRQ of " + IrqOwner(irq) +
                                      " is left out, and the card's register " +
                                      std::to_string(held->irqRegister) + " holds " +
                                      ToHex(held->irqValue, 2) + ", which is no IRQ" + hint + "."
                                : name + ": no IRQ for " + IrqOwner(irq) + hint + ".";
            return parsed;
        }
        configuration.irqs[irq] = *held->irq;
    }
    // Checked only once every gap is filled, since a base taken from the card may equal a given
    // one.
    if (std::optional<std::string> shared = SharedBaseError(configuration.bases)) {
        parsed.error = name + ": " + *shared + ".";
        return parsed;
    }
    parsed.configuration = configuration;
    // CompleteFromCard passes in a result still carrying the earlier missing-part error, so it is
    // cleared on success.
    parsed.error.clear();
    return parsed;
}

} // namespace

ParsedConfiguration ParseConfiguration(const ConfigurationSource &source) {
    // A file's name may come from the command line.
    const std::string name = Printable(source.name);
    ParsedConfiguration parsed;
    parsed.name = name;
    for (size_t i = 0; i < source.items.size(); ++i) {
        std::string_view item = source.items[i];
        // Only file lines have # comments; a word from the command line keeps any '#'.
        if (source.numberedLines) item = item.substr(0, item.find('#'));
        item = Trim(item);
        if (item.empty()) continue;
        // where is quoted in duplicate messages: the file and line, or the item as given.
        const std::string where = source.numberedLines ? name + " line " + std::to_string(i + 1)
                                                       : Quoted(source.items[i]);
        if (std::optional<std::string> error = ApplyItem(item, where, parsed.given)) {
            parsed.error = (source.numberedLines ? name + ":" + std::to_string(i + 1)
                                                 : "In " + where + " on " + name) +
                           ": " + *error + ".";
            return parsed;
        }
    }
    // Without card values this succeeds only when everything was given; the error for the first
    // gap is kept for a caller that cannot read the card.
    parsed = Completed(std::move(parsed), name, std::nullopt);
    // Set only when no configuration came out and the given items are not Complete();
    // CompleteFromCard acts on nothing else.
    parsed.incomplete = !parsed.configuration && !parsed.given.Complete();
    return parsed;
}

ParsedConfiguration CompleteFromCard(const ParsedConfiguration &parsed,
                                     const ConfigRegisterValues &onCard) {
    // Results that already have a configuration, or failed for another reason, come back
    // unchanged.
    if (parsed.configuration || !parsed.incomplete) return parsed;
    ParsedConfiguration completed = Completed(parsed, parsed.name, onCard);
    // Cleared even when the card's values cannot fill the gap; error then names the register at
    // fault.
    completed.incomplete = false;
    return completed;
}

// Writes the configuration in the item syntax ApplyItem reads: PORT=BASE:IRQ for A to D, PORT=BASE
// for E to H, then EFGH=IRQ.
std::string ConfigurationWords(const PortConfiguration &configuration) {
    std::string words;
    for (int port = 0; port < kPortCount; ++port) {
        words += std::string(port ? " " : "") + PortLetter(port) + "=" +
                 ToHex(configuration.bases[port], 3);
        if (port < kSharedIrq) words += ":" + IrqText(configuration.irqs[port]);
    }
    return words + " EFGH=" + IrqText(configuration.irqs[kSharedIrq]);
}

// Produces a file ParseConfiguration reads back with numbered lines. A register holding no valid
// base is still written as its address with a # note, which the parser strips, so the line fails
// until the user chooses a base.
std::string FormatConfiguration(uint16_t controlBase, const ConfigRegisterValues &registers) {
    std::string text = "# Port resources of the card at control base address " +
                       ToHex(controlBase, 3) +
                       ".\n"
                       "# PORT = BASE:IRQ for A to D, PORT = BASE for E to H, and the IRQ that E "
                       "to H share\n"
                       "# as EFGH = IRQ. Hexadecimal: bases 100 to 3F8 in steps of 8, IRQs 2-7, "
                       "A, B, C, F.\n"
                       "BASE = " +
                       ToHex(controlBase, 3) + "\n";
    for (int port = 0; port < kPortCount; ++port) {
        const PortRegisters held = DecodePort(registers, port);
        const bool ownIrq = port < kSharedIrq;
        std::string line = PortLetterText(port) + " = " + ToHex(held.address, 3);
        // An invalid IRQ for A to D is left off, so the line reads back as a base with its IRQ
        // left out.
        if (ownIrq && held.irq) line += ":" + IrqText(*held.irq);
        if (!held.base) {
            line += "    # register " + std::to_string(held.baseRegister) + " holds " +
                    ToHex(held.baseValue, 2) + ", which is no base: choose one";
        } else if (ownIrq && !held.irq) {
            line += "    # register " + std::to_string(held.irqRegister) + " holds " +
                    ToHex(held.irqValue, 2) + ", which is no IRQ: add :IRQ";
        }
        text += line + "\n";
    }
    const PortRegisters shared = DecodePort(registers, kSharedIrq);
    // When the shared IRQ is invalid the whole EFGH line is commented out, so reading the file
    // back reports it as left out rather than as a bad value.
    if (shared.irq)
        text += "EFGH = " + IrqText(*shared.irq) + "\n";
    else
        text += "# EFGH = ?    register " + std::to_string(shared.irqRegister) + " holds " +
                ToHex(shared.irqValue, 2) + ", which is no IRQ: choose one\n";
    return text;
}
