/*
 * Parses /proc/ioports into claims and judges whether a control base may be used. CheckControlBase
 * refuses a base that no jumper setting gives, and a base whose index and data ports fall in the
 * system board's range. It also refuses a base that overlaps a claim other than a serial one.
 * Overlaps with serial claims, and claims that are unknown, add notes without refusing. Claims
 * whose owner begins with "PCI Bus" are not counted as overlaps, so a base inside a bus window is
 * judged by the claims nested in it.
 */
#include "card/ControlBase.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "base/Wording.h"
#include "card/ConfigRegisters.h"
#include "card/PortConfiguration.h"

#include <string_view>

namespace {

bool IsBusWindow(const IoPortClaim &claim) {
    // rfind from position 0 is a prefix test.
    return claim.owner.rfind("PCI Bus", 0) == 0;
}

std::string Range(uint32_t first, uint32_t last) {
    return ToHex(first, 3) + "-" + ToHex(last, 3);
}

} // namespace

bool IsSerialPortClaim(const IoPortClaim &claim) {
    return claim.owner == "serial";
}

IoPortClaims ReadIoPortClaims(const std::string &root) {
    IoPortClaims result;
    const std::string path = JoinRoot(root, "proc/ioports");
    std::string text, error;
    if (!ReadSmallFile(path, text, error)) {
        result.unknownReason =
            Worded(Phrase("ControlBase", "The I/O port claims could not be read (%1)"), {error});
        return result;
    }
    bool anyAddress = false;
    for (const std::string &line : SplitLines(text)) {
        // "  03f8-03ff : serial": two blanks per level of nesting.
        const size_t start = line.find_first_not_of(' ');
        const size_t dash = line.find('-');
        const size_t colon = line.find(" : ");
        if (start == std::string::npos || dash == std::string::npos || colon == std::string::npos ||
            dash > colon)
            continue;
        const std::optional<uint32_t> first = ParseHex(line.substr(start, dash - start));
        const std::optional<uint32_t> last = ParseHex(line.substr(dash + 1, colon - dash - 1));
        // Lines with unparsable or reversed ranges are skipped rather than failing the whole read.
        if (!first || !last || *last < *first) continue;
        anyAddress = anyAddress || *last != 0;
        result.claims.push_back(
            {*first, *last, line.substr(colon + 3), static_cast<int>(start / 2)});
    }
    // If every claim reads 0-0, the kernel hid the addresses, so the claims are dropped as
    // unknown. An empty file still counts as known with no claims.
    if (!anyAddress && !result.claims.empty()) {
        result.claims.clear();
        result.unknownReason = Worded(Phrase(
            "ControlBase", "The kernel shows the I/O port claims only to the administrator"));
        return result;
    }
    result.known = true;
    return result;
}

std::vector<IoPortClaim> ClaimsOverlapping(const IoPortClaims &claims, uint32_t first,
                                           uint32_t last) {
    std::vector<IoPortClaim> overlapping;
    for (const IoPortClaim &claim : claims.claims)
        if (!IsBusWindow(claim) && claim.first <= last && first <= claim.last)
            overlapping.push_back(claim);
    return overlapping;
}

ControlBaseVerdict CheckControlBase(uint32_t base, const IoPortClaims &claims) {
    ControlBaseVerdict verdict;
    const std::string baseText = ToHex(base, 3);
    // Any bit set outside kJumperAddressMask means no jumper setting gives this base.
    if ((base & ~kJumperAddressMask) != 0) {
        // The address the jumpers would give is offered only where it may be used itself.
        const uint32_t jumpers = base & kJumperAddressMask;
        // The jumper address is suggested only when its data port lies above the system board's
        // range, so the suggestion would pass that check itself.
        if (jumpers + kDataPortOffset > kSystemBoardLastPort) verdict.jumperAddress = jumpers;
        verdict.refusal =
            "The card's jumpers A5 to A9 set only multiples of 20, and its registers may use "
            "those from 100 to 3E0. " +
            (verdict.jumperAddress
                 ? "Jumpers set for " + baseText + " would give " + ToHex(jumpers, 3) +
                       "; use the address the jumpers on the card are set to."
                 : baseText + " is none of them; set the card's jumpers to an address from 100 "
                              "to 3E0.");
        return verdict;
    }
    const uint32_t indexPort = base + kIndexPortOffset;
    const uint32_t dataPort = base + kDataPortOffset;
    const std::string ports = ToHex(indexPort, 3) + " and " + ToHex(dataPort, 3);
    // Testing the data port, the higher of the two, covers the index port too.
    if (dataPort <= kSystemBoardLastPort) {
        verdict.refusal = "The card's registers at " + baseText + " would use ports " + ports +
                          ", which lie in the system board's range " +
                          Range(0, kSystemBoardLastPort) +
                          " (timers, DMA, interrupt and keyboard controllers). Set the card's "
                          "jumpers to an address from 100 to 3E0.";
        return verdict;
    }
    // Unknown claims only add a note: with no claims to overlap, the base is then allowed.
    if (!claims.known) {
        verdict.notes.push_back(
            Worded(Phrase("ControlBase",
                          "%1, so it is not known whether another device uses ports %2 and %3."),
                   {claims.unknownReason, ToHex(indexPort, 3), ToHex(dataPort, 3)}));
    }
    for (const IoPortClaim &claim : ClaimsOverlapping(claims, indexPort, dataPort)) {
        const std::string where = "the range " + Range(claim.first, claim.last) +
                                  " that /proc/ioports gives to " + Quoted(claim.owner);
        if (IsSerialPortClaim(claim)) {
            verdict.notes.push_back(
                Worded(Phrase("ControlBase",
                              "Ports %1 and %2 lie in the range %3 that /proc/ioports gives to "
                              "%4: serial ports of this card from an earlier setup, if the card "
                              "is the only serial device there."),
                       {ToHex(indexPort, 3), ToHex(dataPort, 3), Range(claim.first, claim.last),
                        Quoted(claim.owner)}));
            continue;
        }
        verdict.refusal = "The card's registers at " + baseText + " would use ports " + ports +
                          ", which lie in " + where +
                          ". Writing there would disturb that device; set the card's jumpers to "
                          "a free address.";
        // A refusal drops any serial notes gathered before it, so the refusal stands alone.
        verdict.notes.clear();
        return verdict;
    }
    // Reached only when no claim other than a serial claim or a bus window overlaps the two ports.
    verdict.allowed = true;
    return verdict;
}
