#include "base/MessageText.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (overlong forms,
// surrogates and code points past U+10FFFF are not), 0 when there is none; its code
// point in `codePoint`.
size_t Utf8Sequence(std::string_view text, uint32_t &codePoint) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    return length;
}

bool Shown(uint32_t codePoint) {
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) return false;
    // Marks and overrides that reorder the text around them, and separators that break it.
    if (codePoint == 0x200E || codePoint == 0x200F || codePoint == 0x2028 || codePoint == 0x2029 ||
        (codePoint >= 0x202A && codePoint <= 0x202E) ||
        (codePoint >= 0x2066 && codePoint <= 0x2069))
        return false;
    return true;
}

void AppendEscaped(std::string &out, std::string_view bytes) {
    for (const char c : bytes) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<uint8_t>(c));
        out += escaped;
    }
}

} // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        uint32_t codePoint = static_cast<uint8_t>(text[0]);
        const size_t length = codePoint < 0x80 ? 1 : Utf8Sequence(text, codePoint);
        if (length == 0) {
            // Not UTF-8: this byte alone, and the next one is looked at afresh.
            AppendEscaped(out, text.substr(0, 1));
            text.remove_prefix(1);
            continue;
        }
        if (Shown(codePoint))
            out += text.substr(0, length);
        else
            AppendEscaped(out, text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

std::string ShellWord(const std::string &word) {
    if (!word.empty() &&
        word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                               "/._-+:,=@%") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return Printable(quoted + "'");
}

std::string Escaped(std::string_view text) {
    std::string marked;
    for (char c : text) {
        if (c == '\\' || c == '"') marked += '\\';
        marked += c;
    }
    return Printable(marked);
}

std::string Quoted(std::string_view text) {
    return "\"" + Printable(text) + "\"";
}
