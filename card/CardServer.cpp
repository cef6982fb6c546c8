/*
 * Turns each request line into one answer line. Length and characters are checked before the verb
 * is split off and dispatched. Begin checks the control base against the system's port claims and
 * takes the card lock, and only then sets base_. From that point Refusal lets In and Out reach
 * that base's index and data ports; the driver probe port can be read at any time. End and
 * ClientGone share one teardown: end the back end's sequence, forget the base, release the lock.
 * So a client must begin before using the card's ports, and end or disconnect before beginning
 * again.
 */
#include "CardServer.h"

#include "ConfigRegisters.h"
#include "PortConfiguration.h"

namespace {

// Numbers may have up to eight hex digits, so any value above the 16-bit port space is refused
// here.
constexpr uint32_t kHighestPort = 0xFFFF;

// "word rest" -> word, and rest without the blank.
std::string_view FirstWord(std::string_view text, std::string_view &rest) {
    // With no blank, find gives npos: the whole text is the word and rest is empty. For example,
    // "out 301 01" gives "out" with rest "301 01".
    const size_t blank = text.find(' ');
    rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return text.substr(0, blank);
}

std::optional<uint32_t> Number(std::string_view text, uint32_t highest) {
    // Eight hex digits are the most a uint32_t holds. A shorter text such as "1FFFF" still fails
    // against `highest`.
    if (text.size() > 8) return std::nullopt;
    const std::optional<uint32_t> value = ParseHex(text);
    if (!value || *value > highest) return std::nullopt;
    return value;
}

// Answers are single lines: a reason never carries a newline to the client.
std::string OneLine(std::string text) {
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string Error(const std::string &why) {
    return "error " + OneLine(why);
}

} // namespace

CardServer::CardServer(PortBackend &ports, CardPlaces places)
    : ports_(ports)
    , places_(std::move(places)) {}

std::string CardServer::Answer(std::string_view request) {
    if (request.size() > kMaxRequestLength) return Error("malformed request: too long");
    // Only bytes from blank to tilde pass, so control characters and bytes above 7E are refused
    // before any parsing.
    for (char c : request)
        if (c < ' ' || c > '~') return Error("malformed request: not plain text");
    std::string_view argument;
    const std::string_view verb = FirstWord(request, argument);
    if (verb == "begin") return Begin(argument);
    // "end" and "problem" take no argument; "end x" falls through to the malformed answer.
    if (verb == "end" && argument.empty()) return End();
    if (verb == "in") return In(argument);
    if (verb == "out") return Out(argument);
    if (verb == "problem" && argument.empty()) return "ok " + OneLine(ports_.Problem());
    return Error("malformed request");
}

void CardServer::ClientGone() {
    // The back end's sequence is ended only when one is open; the lock is released either way.
    if (base_) ports_.EndSequence();
    base_.reset();
    lock_.Release();
}

std::string CardServer::Begin(std::string_view argument) {
    // A second begin is refused rather than restarted, so the lock is never taken twice.
    if (base_) return Error("a sequence is already open; end it first");
    const std::optional<uint32_t> base = Number(argument, kHighestPort);
    if (!base) return Error("malformed request: begin needs a hex control base");
    // The port claims are read afresh under places_.root at every begin.
    const ControlBaseVerdict verdict = CheckControlBase(*base, ReadIoPortClaims(places_.root));
    if (!verdict.allowed) return Error("refused " + verdict.refusal);
    // No waiting callback is passed, so Take just waits up to lockWaitMs.
    switch (lock_.Take(ports_.LockPath(), places_.lockWaitMs)) {
    case CardLock::Result::Taken:
        break;
    case CardLock::Result::Busy:
        return Error(std::string("busy ") + kCardBusyMessage);
    case CardLock::Result::Failed:
        return Error("failed " + lock_.Error());
    }
    ports_.Refresh();
    // The base is set only after the lock is held and the back end refreshed, so any earlier
    // refusal leaves the server outside a sequence.
    base_ = base;
    return "ok";
}

std::string CardServer::End() {
    if (!base_) return Error("no sequence is open");
    ClientGone();
    return "ok";
}

std::optional<std::string> CardServer::Refusal(uint32_t port, bool reading) const {
    if (reading && port == kDriverProbePort) return std::nullopt;
    const std::string name = "port " + ToHex(port, 3);
    if (!base_) return name + " is not served outside a sequence; begin one first";
    // For example, at base 300 only ports 301 and 302 pass.
    if (port != *base_ + kIndexPortOffset && port != *base_ + kDataPortOffset)
        return name + " is not a port of the card at " + ToHex(*base_, 3);
    return std::nullopt;
}

std::string CardServer::In(std::string_view argument) {
    const std::optional<uint32_t> port = Number(argument, kHighestPort);
    if (!port) return Error("malformed request: in needs a hex port");
    if (std::optional<std::string> refusal = Refusal(*port, true)) return Error(*refusal);
    return "ok " + ToHex(ports_.In(*port), 2);
}

std::string CardServer::Out(std::string_view argument) {
    std::string_view valueText;
    const std::optional<uint32_t> port = Number(FirstWord(argument, valueText), kHighestPort);
    const std::optional<uint32_t> value = Number(valueText, 0xFF);
    // Number would accept "00FF" as a byte; the size check limits the value to two hex digits.
    if (!port || !value || valueText.size() > 2)
        return Error("malformed request: out needs a hex port and a hex byte");
    if (std::optional<std::string> refusal = Refusal(*port, false)) return Error(*refusal);
    ports_.Out(*port, static_cast<uint8_t>(*value));
    return "ok";
}
