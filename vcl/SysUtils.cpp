#include "SysUtils.h"

#include <cmath>

Exception::Exception(String message)
    : FMessage(std::move(message))
    , FUtf8(FMessage.toStdString()) {}

std::optional<uint32_t> TryReadHex(const String &text) {
    if (text.isEmpty()) return std::nullopt;
    uint64_t value = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

String HexText(uint32_t value, int digits) {
    return String::number(value, 16).toUpper().rightJustified(digits, u'0');
}

String Trim(const String &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

int Round(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<int>(whole);
}
