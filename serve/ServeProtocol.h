#pragma once
// The port requests settings-card serves to the GUI over a pipe, one line each way:
//
//     begin 300      begin a session at control base 300 (the card's lock, its base checked)
//     out 301 01     write 01 to port 301
//     in 302         read port 302
//     end            end the session
//     problem        why the ports cannot be reached, if they cannot
//
// answered "ok", "ok VALUE" or "error WHY"; a begin that did not begin answers
// "error busy WHY", "error refused WHY" or "error failed WHY". Numbers are hex. Both ends
// encode and decode through this file only.

#include "card/CardSession.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A request line longer than this is refused unread.
inline constexpr size_t kMaxRequestLength = 64;

struct ServeRequest {
    enum class Verb { Begin, End, In, Out, Problem };
    Verb verb = Verb::Problem;
    uint32_t number = 0; // the control base of Begin, the port of In and Out
    uint8_t value = 0;   // the byte of Out
};

// The line for `request`, without its newline.
std::string RequestLine(const ServeRequest &request);

struct ParsedRequest {
    std::optional<ServeRequest> request;
    std::string error; // why the line is no request, when it is not
};
ParsedRequest ParseRequest(std::string_view line);

// Answers, without their newline. A reason never carries a newline to the client.
std::string OkAnswer();
// "ok TEXT", for problem; "ok " when there is none.
std::string TextAnswer(std::string_view text);
std::string ByteAnswer(uint16_t value);
std::string ErrorAnswer(std::string_view why);
std::string BeginAnswer(const SessionStart &start);

struct ServeAnswer {
    bool ok = false;
    std::string text; // the value after "ok ", or the reason after "error "
};
ServeAnswer ParseAnswer(std::string_view line);
// The byte of an "ok VALUE" answer to in; nothing for any other answer.
std::optional<uint16_t> ParseByteAnswer(std::string_view line);
// The answer to begin.
SessionStart ParseBeginAnswer(std::string_view line);
