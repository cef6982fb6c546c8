#pragma once
// Hexadecimal text as the card's addresses and registers are written everywhere: read when
// it is one or more of 0-9, A-F, a-f and nothing else, with a value that fits 32 bits;
// written in upper case without a prefix, or as the kernel's tools write an address.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::optional<uint32_t> ParseHex(std::string_view text);
// An address as people and the kernel's tools write it: hex text, with or without a
// leading "0x" or "0X" ("300", "0x300").
std::optional<uint32_t> ParseHexAddress(std::string_view text);
// One digit of hex text: 0 to 15, or nothing for any other character.
std::optional<uint8_t> HexDigit(char c);
// Upper case, no prefix, padded with zeros to at least `digits`: "2E8", "0F".
std::string ToHex(uint32_t value, int digits);
// As setserial and sysfs write an address: "0x3f8".
std::string HexAddress(uint32_t value);
