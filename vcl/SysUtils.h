#pragma once
// Text and error helpers without any display: exceptions, hexadecimal text.

#include "vcl/Types.h"
#include <exception>
#include <optional>

// Base of every error the program raises; the application's error handler shows Message.
class Exception : public std::exception {
public:
    explicit Exception(String message);
    const String &Message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.c_str(); }

private:
    String FMessage;
    std::string FUtf8;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EListError : public Exception {
public:
    using Exception::Exception;
};

class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// One or more of 0-9, A-F, a-f and nothing else, with a value that fits in 32 bits
// (leading zeros allowed). No blanks, sign or prefix.
std::optional<uint32_t> TryReadHex(const String &text);

// Upper-case digits without prefix, zero-padded to at least `digits`.
String HexText(uint32_t value, int digits);

// Rounds to the nearest integer, halves to the even neighbour (4.5 -> 4, 9.5 -> 10).
int Round(double value);

// The text without leading and trailing blanks and control characters.
String Trim(const String &text);
