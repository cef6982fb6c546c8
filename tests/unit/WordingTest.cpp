// The core's sentences with their details filled in, in English or in the language a front
// end installed.

#include "base/Wording.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Wording, DetailsFillTheirGapsOnce) {
    const struct {
        const char *english;
        std::initializer_list<std::string_view> details;
        std::string worded;
    } cases[] = {
        {"ready as %1 (%2 at %3 irq %4)",
         {"/dev/ttyS4", "16550A", "0x300", "4"},
         "ready as /dev/ttyS4 (16550A at 0x300 irq 4)"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"the kernel has %1, not %2: %1", {"a", "b"}, "the kernel has a, not b: a"},
        // A detail is never read for gaps of its own.
        {"file %1 and %2", {"100%2", "x"}, "file 100%2 and x"},
        // Signs that are no gap of a given detail stay as they are.
        {"50% of %1, %3 and %", {"it"}, "50% of it, %3 and %"},
        {"no details", {}, "no details"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Worded(Phrase("Test", c.english), c.details), c.worded) << c.english;
}

TEST(Wording, AnInstalledTranslationWordsThePhraseUntilRemoved) {
    InstallPhraseTranslation([](const Phrase &phrase) {
        return std::string(phrase.context) == "Test" ? std::string("bereit als %1")
                                                     : std::string(phrase.english);
    });
    EXPECT_EQ(Worded(Phrase("Test", "ready as %1"), {"/dev/ttyS4"}), "bereit als /dev/ttyS4");
    EXPECT_EQ(Worded(Phrase("Other", "ready as %1"), {"/dev/ttyS4"}), "ready as /dev/ttyS4");
    InstallPhraseTranslation(nullptr);
    EXPECT_EQ(Worded(Phrase("Test", "ready as %1"), {"/dev/ttyS4"}), "ready as /dev/ttyS4");
}

} // namespace
