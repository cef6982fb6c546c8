/*
 * Keeps the display-free helpers. The exception stores its message both as text and as UTF-8 for
 * what(), hex goes through the base routines, and Trim and Round work directly on characters and
 * doubles.
 */
#include "vcl/SysUtils.h"

#include "base/HexText.h"

#include <cmath>

Exception::Exception(String message)
    : FMessage(std::move(message))
    , FUtf8(FMessage.toStdString()) {}

std::optional<uint32_t> TryReadHex(const String &text) {
    // Anything but ASCII hex digits is refused, so the UTF-8 of other characters is too.
    return ParseHex(text.toStdString());
}

String HexText(uint32_t value, int digits) {
    return QString::fromStdString(ToHex(value, digits));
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
    // Exact halves go to the even neighbour: 2.5 has whole 2 (even) and stays 2, and 3.5 has whole
    // 3 and becomes 4. -2.5 has whole -3, and fmod gives -1, so it becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<int>(whole);
}
