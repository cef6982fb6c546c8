/*
 * Reads and writes hexadecimal text of 32-bit values. HexDigit maps one character. ParseHex folds
 * the digits into a value and fails on the first non-digit or on overflow. ParseHexAddress strips
 * one optional "0x" before calling ParseHex. The two writers format with snprintf.
 */
#include "base/HexText.h"

#include <cstdio>

std::optional<uint8_t> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

std::optional<uint32_t> ParseHex(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        const std::optional<uint8_t> digit = HexDigit(c);
        if (!digit) return std::nullopt;
        value = value * 16 + *digit;
        // The value is held in 64 bits so that overflow shows before it wraps: "100000000" reaches
        // 0x100000000 here and fails.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> ParseHexAddress(std::string_view text) {
    // Only when more follows the prefix: "0x" alone reaches ParseHex whole and fails on 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    return ParseHex(text);
}

std::string ToHex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string HexAddress(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}
