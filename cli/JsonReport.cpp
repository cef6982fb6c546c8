/*
 * Builds JSON text by hand from already formed pieces. Each value helper returns finished JSON
 * text, and JsonObject stores its member values as that text. Only keys are quoted, when Text
 * joins the members. A member set again keeps its first place.
 */
#include "cli/JsonReport.h"

#include "base/MessageText.h"

#include <cstdio>

std::string JsonString(std::string_view text) {
    // Printable first: text from files and the kernel may hold bytes that are no UTF-8.
    const std::string printable = Printable(text);
    std::string json = "\"";
    for (const char c : printable) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonAddress(std::optional<uint32_t> address) {
    char text[16];
    if (!address) return "null";
    // Sixteen bytes hold the longest result, "0xffffffff" with its quotes, plus the terminating
    // NUL.
    std::snprintf(text, sizeof text, "\"0x%x\"", *address);
    return text;
}

std::string JsonNumber(std::optional<long long> number) {
    return number ? std::to_string(*number) : "null";
}

std::string JsonBool(bool value) {
    return value ? "true" : "false";
}

std::string JsonArray(const std::vector<std::string> &items) {
    std::string json = "[";
    for (const std::string &item : items)
        json += (json.size() > 1 ? ", " : "") + item;
    return json + "]";
}

JsonObject &JsonObject::Set(std::string_view key, std::string json) {
    // A linear search by key, so a repeated key replaces the value where the key first appeared
    // rather than moving it to the end.
    for (auto &[name, value] : members_)
        if (name == key) {
            value = std::move(json);
            return *this;
        }
    members_.emplace_back(key, std::move(json));
    return *this;
}

std::string JsonObject::Text() const {
    std::string json = "{";
    for (const auto &[name, value] : members_)
        json += (json.size() > 1 ? ", " : "") + JsonString(name) + ": " + value;
    return json + "}";
}
