// Text from files and the command line as messages show it: nothing in it may reach the
// terminal as a control sequence, and what a reader can read stays as it was.

#include "base/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char *name;
    std::string text;
    std::string shown;
};

TEST(MessageText, ControlsAndBytesThatAreNotUtf8BecomeHex) {
    const Case cases[] = {
        {"plain", "/dev/ttyS4 port 0x300 irq 4", "/dev/ttyS4 port 0x300 irq 4"},
        {"window_title", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"clear_screen", "a\x1B[2J\x1B[Hb", "a\\x1B[2J\\x1B[Hb"},
        {"carriage_return", "ok\rfake", "ok\\x0Dfake"},
        {"newline", "one\ntwo", "one\\x0Atwo"},
        {"bell", "\a", "\\x07"},
        {"tab", "A\t= 300", "A\\x09= 300"},
        {"nul", std::string("a\0b", 3), "a\\x00b"},
        {"delete", "x\x7Fy", "x\\x7Fy"},
        {"umlaut",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"euro_and_emoji", "\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"latin1_byte",
         "Gr\xFC\xDF"
         "e",
         "Gr\\xFC\\xDFe"},
        // U+009B is the one-byte CSI of the C1 set, which some terminals act on.
        {"c1_csi",
         "\xC2\x9B"
         "31m",
         "\\xC2\\x9B31m"},
        {"right_to_left_override",
         "abc\xE2\x80\xAE"
         "fed",
         "abc\\xE2\\x80\\xAEfed"},
        {"lone_continuation", "\x80x", "\\x80x"},
        {"cut_short_at_the_end", "ok\xE2\x82", "ok\\xE2\\x82"},
        {"overlong_slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past_u10ffff", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printable(c.text), c.shown);
        EXPECT_EQ(Quoted(c.text), "\"" + c.shown + "\"");
    }
}

} // namespace
