/*
 * Turns each request line into one answer on the local session. The line is parsed first. Begin
 * and end are then checked against whether the session has an open base. In and out pass through
 * Refusal before any port is touched. ClientGone ends a sequence that a vanished client left open.
 */
#include "serve/CardServer.h"

#include "base/HexText.h"
#include "card/ConfigRegisters.h"
#include "serve/ServeProtocol.h"

CardServer::CardServer(LocalCardSession &session)
    : session_(session) {}

std::string CardServer::Answer(std::string_view line) {
    const ParsedRequest parsed = ParseRequest(line);
    if (!parsed.request) return ErrorAnswer(parsed.error);
    const ServeRequest &request = *parsed.request;
    switch (request.verb) {
    case ServeRequest::Verb::Begin:
        // A second begin inside a sequence is refused; the open session is left as it is.
        if (InSequence()) return ErrorAnswer(kSessionAlreadyOpen);
        return BeginAnswer(session_.Begin(request.number));
    case ServeRequest::Verb::End:
        if (!InSequence()) return ErrorAnswer("no sequence is open");
        session_.End();
        return OkAnswer();
    case ServeRequest::Verb::In:
        if (const std::optional<std::string> refusal = Refusal(request.number, true))
            return ErrorAnswer(*refusal);
        return ByteAnswer(session_.In(request.number));
    case ServeRequest::Verb::Out:
        if (const std::optional<std::string> refusal = Refusal(request.number, false))
            return ErrorAnswer(*refusal);
        session_.Out(request.number, request.value);
        return OkAnswer();
    case ServeRequest::Verb::Problem:
        return TextAnswer(session_.Problem());
    }
    // Reached only for a verb value outside the enum's listed ones.
    return ErrorAnswer("malformed request");
}

void CardServer::ClientGone() {
    if (InSequence()) session_.End();
}

std::optional<std::string> CardServer::Refusal(uint32_t port, bool reading) const {
    // Only reading the probe port skips every check; writing it goes through the same rules as any
    // port.
    if (reading && port == kDriverProbePort) return std::nullopt;
    // The session keeps a sequence to its card's ports; outside one, nothing is served here.
    if (!InSequence())
        return "port " + ToHex(port, 3) + " is not served outside a sequence; begin one first";
    // Inside a sequence the session alone decides which of its ports may be read or written.
    return session_.PortRefusal(port, reading);
}
