/*
 * Encodes and decodes the serve line protocol for both ends. RequestLine writes the forms that
 * ParseRequest reads back. The answer builders make "ok" and "error" lines, and ParseAnswer,
 * ParseByteAnswer and ParseBeginAnswer read them. kStartKinds is the one table that maps begin
 * outcomes to words in both directions, so BeginAnswer and ParseBeginAnswer cannot drift apart.
 * Parsing is strict: a line with unknown words, extra arguments or out-of-range numbers is
 * malformed.
 */
#include "serve/ServeProtocol.h"

#include "base/HexText.h"

namespace {

// The highest port that in or out may name; begin's base is not bound by it.
constexpr uint32_t kHighestPort = 0xFFFF;

// "word rest" -> word, and rest without the blank.
std::string_view FirstWord(std::string_view text, std::string_view &rest) {
    // With no blank the whole text is the word and rest is empty, e.g. "end" gives "end" and "".
    // "out 301 01" gives "out" and "301 01".
    const size_t blank = text.find(' ');
    rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return text.substr(0, blank);
}

std::optional<uint32_t> Number(std::string_view text, uint32_t highest) {
    // Eight hex digits are the most a uint32_t needs, so longer text is refused before ParseHex
    // sees it.
    if (text.size() > 8) return std::nullopt;
    const std::optional<uint32_t> value = ParseHex(text);
    if (!value || *value > highest) return std::nullopt;
    return value;
}

ParsedRequest Malformed(std::string why) {
    // "too long" gives "malformed request: too long"; an empty reason gives plain "malformed
    // request".
    return {std::nullopt, "malformed request" + (why.empty() ? "" : ": " + why)};
}

// The kinds of a begin that did not begin, as the answer names them.
constexpr std::pair<SessionStart::Status, std::string_view> kStartKinds[] = {
    {SessionStart::Status::Busy, "busy"},
    {SessionStart::Status::Refused, "refused"},
    {SessionStart::Status::Failed, "failed"},
};

} // namespace

std::string RequestLine(const ServeRequest &request) {
    switch (request.verb) {
    case ServeRequest::Verb::Begin:
        return "begin " + ToHex(request.number, 1);
    case ServeRequest::Verb::End:
        return "end";
    case ServeRequest::Verb::In:
        return "in " + ToHex(request.number, 1);
    case ServeRequest::Verb::Out:
        return "out " + ToHex(request.number, 1) + " " + ToHex(request.value, 1);
    case ServeRequest::Verb::Problem:
        return "problem";
    }
    // Reached only for a verb value outside the enum's listed ones.
    return {};
}

ParsedRequest ParseRequest(std::string_view line) {
    if (line.size() > kMaxRequestLength) return Malformed("too long");
    // Bytes above '~' are caught by one test or the other, whichever way char is signed.
    for (char c : line)
        if (c < ' ' || c > '~') return Malformed("not plain text");
    std::string_view argument;
    const std::string_view verb = FirstWord(line, argument);
    if (verb == "begin") {
        // Any address a user may type: the session refuses one the jumpers cannot set, with
        // the reason, as it refuses every other.
        const std::optional<uint32_t> base = Number(argument, UINT32_MAX);
        if (!base) return Malformed("begin needs a hex control base");
        return {ServeRequest{ServeRequest::Verb::Begin, *base}, {}};
    }
    if (verb == "in") {
        const std::optional<uint32_t> port = Number(argument, kHighestPort);
        if (!port) return Malformed("in needs a hex port");
        return {ServeRequest{ServeRequest::Verb::In, *port}, {}};
    }
    if (verb == "out") {
        std::string_view valueText;
        // For "out 301 01" the port comes from "301", and valueText is "01".
        const std::optional<uint32_t> port = Number(FirstWord(argument, valueText), kHighestPort);
        const std::optional<uint32_t> value = Number(valueText, 0xFF);
        // Three digits such as "001" fit 0xFF but are refused, so the byte has at most two digits.
        if (!port || !value || valueText.size() > 2)
            return Malformed("out needs a hex port and a hex byte");
        return {ServeRequest{ServeRequest::Verb::Out, *port, static_cast<uint8_t>(*value)}, {}};
    }
    // end and problem take no argument: "end now" is malformed.
    if (verb == "end" && argument.empty()) return {ServeRequest{ServeRequest::Verb::End}, {}};
    if (verb == "problem" && argument.empty())
        return {ServeRequest{ServeRequest::Verb::Problem}, {}};
    return Malformed({});
}

std::string OkAnswer() {
    return "ok";
}

std::string TextAnswer(std::string_view text) {
    std::string answer = "ok " + std::string(text);
    // A problem's text may run over lines; the answer is one.
    for (char &c : answer)
        if (c == '\n' || c == '\r') c = ' ';
    return answer;
}

// The value is 16 bits wide and ParseByteAnswer accepts up to FFFF, so a value above FF from the
// session reaches the client intact.
std::string ByteAnswer(uint16_t value) {
    return "ok " + ToHex(value, 2);
}

std::string ErrorAnswer(std::string_view why) {
    std::string answer = "error " + std::string(why);
    for (char &c : answer)
        if (c == '\n' || c == '\r') c = ' ';
    return answer;
}

std::string BeginAnswer(const SessionStart &start) {
    // Each status the table lists becomes "error KIND MESSAGE", e.g. Busy gives "error busy "
    // followed by the session's message.
    for (const auto &[status, kind] : kStartKinds)
        if (start.status == status) return ErrorAnswer(std::string(kind) + " " + start.message);
    return OkAnswer();
}

ServeAnswer ParseAnswer(std::string_view line) {
    if (line == "ok") return {true, {}};
    // "ok " with nothing after it is a success with empty text, as TextAnswer gives for an empty
    // problem.
    if (line.starts_with("ok ")) return {true, std::string(line.substr(3))};
    if (line.starts_with("error ")) return {false, std::string(line.substr(6))};
    // Only the first 40 characters of a line not understood are quoted back.
    return {false, "an answer that is not understood: " + std::string(line.substr(0, 40))};
}

std::optional<uint16_t> ParseByteAnswer(std::string_view line) {
    const ServeAnswer answer = ParseAnswer(line);
    if (!answer.ok) return std::nullopt;
    const std::optional<uint32_t> value = Number(answer.text, 0xFFFF);
    if (!value) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

SessionStart ParseBeginAnswer(std::string_view line) {
    const ServeAnswer answer = ParseAnswer(line);
    // Success gives a default-built SessionStart.
    if (answer.ok) return {};
    std::string_view message;
    const std::string_view kind = FirstWord(answer.text, message);
    for (const auto &[status, name] : kStartKinds)
        if (kind == name) return {status, std::string(message)};
    // An error whose first word names no kind, such as "error malformed request", counts as Failed
    // and keeps the whole reason.
    return {SessionStart::Status::Failed, answer.text};
}
