#pragma once
// settings-card --json: one object on standard output for every command, whatever way it
// ends, in one schema (see settings-card(8), JSON OUTPUT):
//
//   {"version": 2, "command": "read", "host": "stack-7", "control_base": "0x300",
//    "exit_status": 0, "errors": [], "warnings": [], ...what the command found...}
//
// Each error and warning is {"code": "no_card", "message": "..."}: scripts match the code,
// which stays, never the message (see Reporter).
//
// Addresses are strings as the kernel writes them ("0x300"), IRQs numbers (10), what is
// not known null. Each command that deals with ports gives "ports": one object per port A
// to H with "port", "base", "irq" and "status". Diagnostics still go to standard error too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kJsonSchemaVersion = 2;

// JSON text for one value.
std::string JsonString(std::string_view text);
std::string JsonAddress(std::optional<uint32_t> address); // "0x300", or null
std::string JsonNumber(std::optional<long long> number);  // or null
std::string JsonBool(bool value);
std::string JsonArray(const std::vector<std::string> &items);

// Members in the order they are set; setting a member again replaces its value.
class JsonObject {
public:
    JsonObject &Set(std::string_view key, std::string json);
    std::string Text() const;
    const std::vector<std::pair<std::string, std::string>> &Members() const { return members_; }

private:
    std::vector<std::pair<std::string, std::string>> members_;
};
